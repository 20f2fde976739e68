#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class CPhoto;
class IconPickButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct vrkPOI_C;

// One placemark of the open trip: name, icon and description (applied on OK through the track
// commands' "objectProperty"), the time and position of the point it stands for, and its photos
// as 120 x 90 thumbnails, attached and detached at once through the photo commands.
class CPlacemarkPropDlg : public QDialog {
  Q_OBJECT

 public:
  // The photo files to attach, none for Cancel; by default the file dialog.
  using PickFiles = std::function<QStringList(QWidget* parent, const QString& filter)>;

  static constexpr int kTileWidth = 120;
  static constexpr int kTileHeight = 90;
  static const char* const kPhotoFilter;

  explicit CPlacemarkPropDlg(vrkPOI_C* poi, QWidget* parent = nullptr);

  void SetPickFiles(PickFiles pick) { m_pickFiles = std::move(pick); }

  // The shown texts of a point: "-" for a missing time or altitude (-5000 and below).
  static QString TimeText(bool hasTime, uint32_t high, uint32_t low, int32_t displayBiasMinutes);
  static QString AltitudeText(double metres, int32_t distanceUnit);
  // The text of the placemark's first "Description" field; empty without one.
  static QString DescriptionOf(const vrkPOI_C* poi);

  QLineEdit* NameEdit() const { return m_name; }
  IconPickButton* IconButton() const { return m_icon; }
  QLabel* TimeLabel() const { return m_time; }
  QLabel* LatitudeLabel() const { return m_latitude; }
  QLabel* LongitudeLabel() const { return m_longitude; }
  QLabel* AltitudeLabel() const { return m_altitude; }
  QListWidget* PhotoList() const { return m_photos; }
  QPushButton* AttachButton() const { return m_attach; }
  QPushButton* DetachButton() const { return m_detach; }
  QPlainTextEdit* DescriptionEdit() const { return m_description; }

  void accept() override;
  void OnAttach();
  void OnDetach();
  void FillPhotos();

 private:
  void Load();
  void UpdateDetach();

  vrkPOI_C* m_poi;
  PickFiles m_pickFiles;
  QLineEdit* m_name;
  IconPickButton* m_icon;
  QLabel* m_time;
  QLabel* m_latitude;
  QLabel* m_longitude;
  QLabel* m_altitude;
  QListWidget* m_photos;
  QPushButton* m_attach;
  QPushButton* m_detach;
  QPlainTextEdit* m_description;
};

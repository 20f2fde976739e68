#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class IconPickButton;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct vrkPOI_C;

// "Destination Properties": name, icon, category, rating, brief, description, tags and an optional
// schedule of one destination, with its position shown in degrees. OK checks the name (1 to 15
// characters below U+0100) and the brief (characters below U+0100) before anything is stored, then
// stores what changed and tells the project hub (code 12 {0, POI}) when anything did, or always in
// new mode. Focusing the tag field shows the tag selector under the dialog while tags are in use.
class CDestinationProgDlg : public QDialog {
  Q_OBJECT

 public:
  // Shows a refusal; by default a message box.
  using Tell = std::function<void(const QString& text)>;
  // Makes the tag selector bound to the tag field, a tool window owned by the dialog.
  using TagSelectorFactory = std::function<QWidget*(QLineEdit* tagField, QDialog* owner)>;

  static constexpr int kMaxNameLength = 15;

  CDestinationProgDlg(vrkPOI_C* poi, bool newMode, QWidget* parent = nullptr, Tell tell = {});
  ~CDestinationProgDlg() override;

  // The program's tag selector, set once by the program; without one no selector shows.
  static void SetTagSelectorFactory(TagSelectorFactory factory);
  // The position text: degrees, minutes, seconds and hemisphere for LatLongUnit 0, else signed
  // decimal degrees; kind 2 latitude, 1 longitude.
  static QString PositionText(double degrees, int32_t kind, int32_t latLongUnit);

  void accept() override;

  QLineEdit* NameEdit() const { return m_name; }
  IconPickButton* IconButton() const { return m_icon; }
  QComboBox* CategoryBox() const { return m_category; }
  QComboBox* RatingBox() const { return m_rating; }
  QLineEdit* BriefEdit() const { return m_brief; }
  QPlainTextEdit* DescriptionEdit() const { return m_description; }
  QLineEdit* TagEdit() const { return m_tags; }
  QCheckBox* ScheduleBox() const { return m_scheduleBox; }
  QDateTimeEdit* ScheduleEdit() const { return m_schedule; }
  QLabel* LatitudeLabel() const { return m_latitude; }
  QLabel* LongitudeLabel() const { return m_longitude; }
  QWidget* TagSelector() const { return m_tagSelector; }
  int32_t GetListenerId() const { return m_listenerId; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void SetTexts();
  void ShowTagSelector();
  void Refuse(QLineEdit* field);

  vrkPOI_C* m_poi;
  bool m_newMode;
  Tell m_tell;
  int32_t m_listenerId = 0;
  QLineEdit* m_name;
  IconPickButton* m_icon;
  QComboBox* m_category;
  QComboBox* m_rating;
  QLineEdit* m_brief;
  QPlainTextEdit* m_description;
  QLineEdit* m_tags;
  QCheckBox* m_scheduleBox;
  QDateTimeEdit* m_schedule;
  QLabel* m_latitude;
  QLabel* m_longitude;
  // Name, category, rating, brief, description, tags, latitude and longitude captions.
  QLabel* m_labels[8] = {};
  class QGroupBox* m_gpsBox;
  class QPushButton* m_ok;
  class QPushButton* m_cancel;
  QWidget* m_tagSelector = nullptr;
};

#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Lap Point Type Setting": the type of a new lap point (start and finish, start, finish) and its
// position, shown in degrees-minutes-seconds or decimal degrees by the "LatLongUnit" setting;
// switching the format converts the typed texts. OK is refused, with the field marked, while a
// text holds no coordinate of its axis.
class CLapPointTypeSettingDlg : public QDialog {
 public:
  CLapPointTypeSettingDlg(double latitude, double longitude, QWidget* parent = nullptr);

  // Valid after OK: 0 start and finish, 1 start, 2 finish; degrees read from the edits.
  int32_t GetPointType() const { return m_type; }
  double GetLatitude() const { return m_latitude; }
  double GetLongitude() const { return m_longitude; }

  void OnPointType(int32_t type);
  void OnFormat(bool dms);
  void ReloadTexts();

  QRadioButton* typeRadio(int32_t type) const { return m_types[type]; }
  QRadioButton* dmsRadio() const { return m_dms; }
  QRadioButton* degreesRadio() const { return m_degrees; }
  QLineEdit* latitudeEdit() const { return m_latEdit; }
  QLineEdit* longitudeEdit() const { return m_lonEdit; }
  QPushButton* okButton() const { return m_ok; }

 protected:
  void accept() override;

 private:
  void UpdateControls();
  void FormatCoordinates();
  // Reads both edits into the stored position; false, marking each edit that holds no
  // coordinate, when one cannot be read.
  bool ReadCoordinates();

  QLabel* m_typeLabel;
  QRadioButton* m_types[3];
  QRadioButton* m_dms;
  QRadioButton* m_degrees;
  QLineEdit* m_latEdit;
  QLineEdit* m_lonEdit;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  int32_t m_type = 0;
  double m_latitude;
  double m_longitude;
};

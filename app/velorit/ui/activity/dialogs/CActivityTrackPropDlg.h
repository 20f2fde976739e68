#pragma once

#include <QColor>
#include <QDialog>

#include <vector>

#include "CTimeZoneList.h"

class CSportTrack;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Track Properties": name, owner, sport type, time zone with daylight saving, weather, attendees,
// start and end place, note and the line's colour and width of one activity. OK writes every field
// back and tells the views (302); an empty name keeps the dialog open. Without an activity every
// input is disabled and OK does nothing.
class CActivityTrackPropDlg : public QDialog {
 public:
  // The colour a line shows before the activity's own is read.
  static constexpr QRgb kDefaultColor = 0xFF0E7EFF;

  explicit CActivityTrackPropDlg(CSportTrack* track, QWidget* parent = nullptr);

  void SetTexts();
  void LoadFields();
  void EnableFields();
  void accept() override;
  // Runs the bound equipment dialog for the activity.
  void OnEquipment();
  void SetColor(const QColor& color);

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* UserList() const { return m_user; }
  QComboBox* SportTypeList() const { return m_sportType; }
  QComboBox* TimeZoneList() const { return m_timeZone; }
  QCheckBox* DaylightBox() const { return m_daylight; }
  QComboBox* WidthList() const { return m_width; }
  QPushButton* ColorButton() const { return m_colorButton; }
  QPushButton* EquipmentButton() const { return m_equipment; }
  QColor Color() const { return m_color; }
  static const CTimeZoneList& Zones() { return CTimeZoneList::Loaded(); }

 private:
  void PickColor();

  CSportTrack* m_track;
  QLineEdit* m_name;
  QComboBox* m_user;
  QComboBox* m_sportType;
  QComboBox* m_timeZone;
  QCheckBox* m_daylight;
  QLineEdit* m_weather;
  QLineEdit* m_attendees;
  QLineEdit* m_startPlace;
  QLineEdit* m_endPlace;
  QPlainTextEdit* m_note;
  QPushButton* m_colorButton;
  QComboBox* m_width;
  QPushButton* m_equipment;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  QColor m_color;
  std::vector<QLabel*> m_labels;
  QGroupBox* m_infoGroup;
  QGroupBox* m_styleGroup;
};

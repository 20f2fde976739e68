#pragma once

#include "CGPSConfigPane.h"

// The "General" page of the device settings: the shared logger settings plus the 5 Hz, vibration
// detector, buzzer and speed alarm switches. Its Reset Device button does nothing.
class CGPSConfigTXDlg : public CGPSConfigPane {
  Q_OBJECT

 public:
  explicit CGPSConfigTXDlg(LoggerConfigCommands_V& commands, QWidget* parent = nullptr);

  void ShowDevice(const LoggerDeviceInfo& info) override;
  bool FillParams(GPSConfigParams_S& params) override;

  QCheckBox* fiveHzBox() const { return m_fiveHz; }
  QLabel* fiveHzNote() const { return m_fiveHzNote; }
  QCheckBox* vibrationBox() const { return m_vibration; }
  QCheckBox* buzzerBox() const { return m_buzzer; }
  QCheckBox* alarmBox() const { return m_alarm; }
  QLineEdit* alarmSpeedEdit() const { return m_alarmSpeed; }
  QLineEdit* alarmDurationEdit() const { return m_alarmDuration; }

 private:
  void UpdateSwitches();

  QCheckBox* m_fiveHz;
  QLabel* m_fiveHzNote;
  QCheckBox* m_vibration;
  QCheckBox* m_buzzer;
  QCheckBox* m_alarm;
  QLineEdit* m_alarmSpeed;
  QLineEdit* m_alarmDuration;
  QWidget* m_alarmRow;
};

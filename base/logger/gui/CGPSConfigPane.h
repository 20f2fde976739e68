#pragma once

#include <QWidget>

#include <vector>

#include "LogCriteriaList.h"

struct GPSConfigParams_S;
class LoggerConfigCommands_V;
class LoggerDeviceInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;

// The logger settings that the "Configure GPS module" dialog and the "General" page of the device
// settings share: connection with Reconnect and Reset Device, device name, logging criteria per
// activity or speed bands, device status, memory state with Clear Log and what happens when the
// memory is full.
class CGPSConfigPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxDeviceName = 32;
  static constexpr int kPorts = 255;

  // Reconnect and Clear Log run the program's logger commands.
  explicit CGPSConfigPane(LoggerConfigCommands_V& commands, QWidget* parent = nullptr);

  // The caption of a dialog showing the logger: "Configure GPS module: " and the model name; empty
  // when the logger gave no model name.
  static QString ModelCaption(const LoggerDeviceInfo& info);

  virtual void ShowDevice(const LoggerDeviceInfo& info);
  // Checks the device name and fills the record; false after a message when the name is refused.
  virtual bool FillParams(GPSConfigParams_S& params);
  // Reads the logger again with the connection chosen here and shows it; false when it failed.
  bool Reconnect(LoggerDeviceInfo& info);

  QRadioButton* autoScanButton() const { return m_autoScan; }
  QRadioButton* manualButton() const { return m_manual; }
  QComboBox* portList() const { return m_port; }
  QPushButton* reconnectButton() const { return m_reconnect; }
  QPushButton* resetButton() const { return m_reset; }
  QLineEdit* deviceNameEdit() const { return m_deviceName; }
  QLabel* deviceNameLabel() const { return m_deviceNameLabel; }
  QComboBox* activityList() const { return m_activity; }
  QCheckBox* logEveryBox() const { return m_logEvery; }
  QLineEdit* logEveryEdit() const { return m_seconds; }
  QCheckBox* logDistanceBox() const { return m_logDistance; }
  QLineEdit* logDistanceEdit() const { return m_meters; }
  QCheckBox* logSpeedBox() const { return m_logSpeed; }
  QLineEdit* logSpeedEdit() const { return m_speed; }
  QSlider* lowSpeedSlider() const { return m_lowSpeed; }
  QSlider* highSpeedSlider() const { return m_highSpeed; }
  QLabel* speedBandText(int band) const { return m_bandTexts[band]; }
  // The device status values: the model, the firmware and the records in the log memory.
  QLabel* statusValue(int value) const { return m_status[value]; }
  QLabel* memoryLabel() const { return m_memoryText; }
  QProgressBar* memoryBar() const { return m_memoryBar; }
  QPushButton* clearLogButton() const { return m_clearLog; }
  QRadioButton* overwriteButton() const { return m_overwrite; }
  QRadioButton* stopLogButton() const { return m_stopLog; }

 signals:
  // The log memory was cleared.
  void logCleared();

 protected:
  // An edit for a whole number of at most five digits.
  static QLineEdit* NumberEdit(QWidget* parent);
  // Rows below the criteria and speed bands in the log mode group, and rows below everything.
  void AddLogModeRow(QWidget* row);
  void AddRow(QWidget* row);
  void SetCriteriaEnabled(bool enabled);
  void SetCriteriaShown(bool shown);

 private:
  void ShowCriteria(int activity);
  void StoreCriteria(int activity);
  void ShowSpeedTexts();
  void OnClearLog();

  LoggerConfigCommands_V& m_commands;

  QRadioButton* m_autoScan;
  QRadioButton* m_manual;
  QComboBox* m_port;
  QPushButton* m_reconnect;
  QPushButton* m_reset;
  QLineEdit* m_deviceName;
  QLabel* m_deviceNameLabel;
  QComboBox* m_activity;
  QCheckBox* m_logEvery;
  QLineEdit* m_seconds;
  QCheckBox* m_logDistance;
  QLineEdit* m_meters;
  QCheckBox* m_logSpeed;
  QLineEdit* m_speed;
  QWidget* m_criteria;
  QWidget* m_speedBands;
  QLabel* m_bandTexts[3];
  QSlider* m_lowSpeed;
  QSlider* m_highSpeed;
  QLabel* m_lowSpeedLabel;
  QLabel* m_highSpeedLabel;
  QLabel* m_status[3];
  QLabel* m_memoryText;
  QProgressBar* m_memoryBar;
  QPushButton* m_clearLog;
  QRadioButton* m_overwrite;
  QRadioButton* m_stopLog;
  QVBoxLayout* m_logModeLayout;
  QVBoxLayout* m_layout;
  std::vector<LogCriteriaEntry> m_perActivity;
  int m_shownActivity = 0;
  bool m_hasDeviceName = false;
  bool m_hasSpeedBands = false;
};

#pragma once

#include <QDialog>

#include <functional>

#include "LoggerDeviceInfo.h"

struct GPSConfigParams_S;
class CConfigDeviceScheduleDlg;
class CGPSConfigTXDlg;
class LoggerConfigCommands_V;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// The tabbed device settings dialog: the "General" page and, for loggers with schedules, the
// "Schedule" page. Exec reads the logger first; OK collects both pages and hands the record to the
// configure command, the program's logger commands' unless another is given.
class CConfigDeviceTXDlg : public QDialog {
  Q_OBJECT

 public:
  // Result when the logger could not be read or refused the settings.
  static constexpr int kFailed = 2;
  // Writes the settings, shows a failure itself and answers whether the logger took them.
  using ConfigureCommand = std::function<bool(const GPSConfigParams_S&)>;

  explicit CConfigDeviceTXDlg(LoggerConfigCommands_V& commands, QWidget* parent = nullptr);
  CConfigDeviceTXDlg(LoggerConfigCommands_V& commands, ConfigureCommand configure, QWidget* parent = nullptr);

  // Reads the logger and shows it; false (after the message) when it cannot be read.
  bool ReadDevice();
  int exec() override;
  void accept() override;

  CGPSConfigTXDlg* generalPage() const { return m_general; }
  // Null when the logger has no schedules.
  CConfigDeviceScheduleDlg* schedulePage() const { return m_schedule; }
  QTabWidget* tabs() const { return m_tabs; }
  QPushButton* okButton() const { return m_ok; }

 private:
  ConfigureCommand m_configure;
  LoggerDeviceInfo m_info;
  QTabWidget* m_tabs;
  CGPSConfigTXDlg* m_general;
  CConfigDeviceScheduleDlg* m_schedule = nullptr;
  QDialogButtonBox* m_buttons;
  QPushButton* m_ok;
};

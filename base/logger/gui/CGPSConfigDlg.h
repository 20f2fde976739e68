#pragma once

#include <QDialog>

class CGPSConfigPane;
class LoggerConfigCommands_V;
class LoggerDeviceInfo;
class QPushButton;

// "Configure GPS module": the shared logger settings with OK, Cancel and Apply, working through the
// program's logger commands. Exec reads the logger first; OK writes the settings and ends accepted only
// when the logger took them; Apply writes and stays open. Reset Device and Clear Log end the
// dialog accepted once done.
class CGPSConfigDlg : public QDialog {
  Q_OBJECT

 public:
  // Result when the logger could not be read or refused the settings.
  static constexpr int kFailed = 2;

  explicit CGPSConfigDlg(LoggerConfigCommands_V& commands, QWidget* parent = nullptr);

  // Reads the logger with the stored connection and shows it; false (after the message) when it
  // cannot be read.
  bool ReadDevice();
  void ShowDevice(const LoggerDeviceInfo& info);
  int exec() override;
  void accept() override;
  // Writes the settings; false when the name was refused or the logger did not take them.
  bool Apply();

  CGPSConfigPane* pane() const { return m_pane; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* applyButton() const { return m_apply; }

 private:
  void ShowCaption(const LoggerDeviceInfo& info);
  void OnResetDevice();

  LoggerConfigCommands_V& m_commands;
  CGPSConfigPane* m_pane;
  QPushButton* m_ok;
  QPushButton* m_apply;
};

#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// Where the programs that show CGPSConfigBrivelDlg differ; the default selects no zone for one
// outside the list.
struct ConfigBrivelRules_S {
  // A zone outside -12..+12 shows the entry "0".
  bool outsideZoneShowsZero = false;
};

// Configuration of a parameter logger: unit system and weight, time zone, logging interval (an
// empty one counts as 0 seconds) and the state of its log memory, which it can clear. Exec reads
// the logger first and ends at once, accepted, after the message when it cannot; OK writes the
// values back and ends the dialog accepted, also after the message of a failed write.
class CGPSConfigBrivelDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTimeZoneEntries = 25;

  using Rules = ConfigBrivelRules_S;

  explicit CGPSConfigBrivelDlg(QWidget* parent = nullptr, Rules rules = Rules());

  // Reads the logger and shows its settings; false (after the message) when it cannot be read.
  bool ReadDevice();
  // Reads the logger, then runs the dialog; accepted at once when the logger cannot be read.
  int exec() override;
  // Writes the entries, then ends the dialog.
  void accept() override;

  QRadioButton* metricButton() const { return m_metric; }
  QRadioButton* imperialButton() const { return m_imperial; }
  QLineEdit* weightEdit() const { return m_weight; }
  QLabel* weightUnitLabel() const { return m_weightUnit; }
  QComboBox* timeZoneList() const { return m_timeZone; }
  QLineEdit* intervalEdit() const { return m_interval; }
  QLabel* memoryLabel() const { return m_memoryText; }
  QProgressBar* memoryBar() const { return m_memoryBar; }
  QPushButton* clearLogButton() const { return m_clearLog; }

 private:
  void OnUnitChanged();
  void OnClearLog();
  void ShowWeightUnit();

  Rules m_rules;
  QRadioButton* m_metric;
  QRadioButton* m_imperial;
  QLineEdit* m_weight;
  QLabel* m_weightUnit;
  QComboBox* m_timeZone;
  QLineEdit* m_interval;
  QLabel* m_memoryText;
  QProgressBar* m_memoryBar;
  QPushButton* m_clearLog;
  // The weight shown is in pounds.
  bool m_imperialShown = false;
  // The logger's time zone as read, and the list entry it selected (-1: none).
  int32_t m_readTimeZoneMinutes = 0;
  int m_readTimeZoneIndex = -1;
};

#pragma once

#include <QDialog>

class QLabel;

// Dokka's About dialog: icon, version, build date and the rights notice, in the display language.
// Opened from the notification-area icon, whose window is never shown, it comes up in the middle
// of the screen.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  enum ControlId { IDC_ICON = 1000, IDC_VERSION = 1001, IDC_RIGHTS = 1002, IDC_BUILD_DATE = 1003 };

  explicit CAboutDlg(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnInitDialog();

  QLabel* m_version;
  QLabel* m_rights;
  QLabel* m_buildDate;
};

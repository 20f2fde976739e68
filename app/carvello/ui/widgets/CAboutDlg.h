#pragma once

#include <QDialog>

class QLabel;

// Help > About Carvello: the program's picture, name and version, and its build date.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  QLabel* VersionLabel() const { return m_version; }
  QLabel* BuildDateLabel() const { return m_buildDate; }

 private:
  QLabel* m_version;
  QLabel* m_buildDate;
};

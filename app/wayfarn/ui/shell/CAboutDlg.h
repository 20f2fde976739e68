#pragma once

#include <QDialog>

class QLabel;

// The "About" dialog: program name, version and build date, the legal notices, and the maker's
// logo, name and web link from the suite's Bundle key; a control whose value is empty is hidden.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  QLabel* Logo() const { return m_logo; }
  QLabel* CompanyName() const { return m_company; }
  QLabel* CompanyLink() const { return m_link; }

 private:
  QLabel* m_logo;
  QLabel* m_company;
  QLabel* m_link;
};

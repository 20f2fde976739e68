#pragma once

#include <QDialog>

class QLabel;

// The About box: the program's version and build date, the maker's notices and picture, and the
// company's logo, name and link from the Bundle key (each hidden when the key has none).
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  // Whether an address may be opened from the company link: http and https only.
  static bool IsOpenableLink(const QString& address);

  QLabel* CompanyLink() const { return m_link; }
  QLabel* CompanyName() const { return m_company; }
  QLabel* CompanyLogo() const { return m_logo; }

 private:
  QLabel* m_logo = nullptr;
  QLabel* m_company = nullptr;
  QLabel* m_link = nullptr;
};

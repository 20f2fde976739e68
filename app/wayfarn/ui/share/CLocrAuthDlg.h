#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The locr account dialog: name and password, checked with the service; an accepted account is
// stored as the active one and the dialog ends with Accepted. Empty fields and a refused check
// show their message and keep the dialog open; the check runs behind a progress dialog whose
// Cancel keeps the dialog open and stores nothing.
class CLocrAuthDlg : public QDialog {
 public:
  explicit CLocrAuthDlg(QWidget* parent = nullptr);

  void SetTexts();
  void OnBnClickedOk();

  QLineEdit* NameEdit() const { return m_name; }
  QLineEdit* PasswordEdit() const { return m_password; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QLineEdit* m_name;
  QLineEdit* m_password;
  QLabel* m_nameLabel;
  QLabel* m_passwordLabel;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

/*
 * Prefills the profile form for a new user and keeps the checked values for the caller to read
 * after the dialog closes.
 */
#include "velorit/ui/dialogs/CAddNewUserDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "LangText.h"
#include "velorit/ProfileStrings.h"

CAddNewUserDlg::CAddNewUserDlg(QWidget* parent) : CProfileFormDlg(parent) {
  setWindowTitle(LangText(IDS_ADD_NEW_USER));
  form()->SetBirthDate(QDate(1980, 1, 1));
  form()->SetMale(true);
  form()->nameEdit()->setFocus();
}

void CAddNewUserDlg::SetFirstUserMode() {
  cancelButton()->setEnabled(false);
}

bool CAddNewUserDlg::GetBirthDate(CSportDate& date) const {
  // Without a valid birth date the caller's variable stays untouched.
  if (!m_values.birthDate.IsValid()) return false;
  date = m_values.birthDate;
  return true;
}

void CAddNewUserDlg::OnOk() {
  std::optional<ProfileUserData_S> values = form()->Check(showMessage());
  // A failed check leaves the dialog open and m_values unchanged.
  if (!values) return;
  m_values = *values;
  accept();
}

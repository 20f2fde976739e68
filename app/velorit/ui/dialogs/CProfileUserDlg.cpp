/*
 * Fills the shared form from a user and, on OK, runs update, save and active user check in turn
 * before closing; a rejected field leaves the dialog open and stores nothing.
 */
#include "velorit/ui/dialogs/CProfileUserDlg.h"

#include <QLineEdit>

#include "velorit/ui/dialogs/ActiveUserCheck.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/CSportUser.h"
#include "LangText.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "velorit/VeloritStrings.h"

CProfileUserDlg::CProfileUserDlg(CSportUser* user, QWidget* parent) : CProfileFormDlg(parent), m_user(user) {
  setWindowTitle(LangText(IDS_EDIT_USER_PROFILE));
  if (m_user) {
    form()->nameEdit()->setText(LangQString(m_user->GetName()));
    // A gender other than kFemale selects male, so one button is set and Check finds a choice.
    form()->SetMale(m_user->GetGender() != CSportUser::kFemale);
    const CSportDate born = m_user->GetBirthDate();
    form()->SetBirthDate(QDate(born.GetYear(), born.GetMonth(), born.GetDay()));
    form()->SetHeightCm(m_user->GetHeight());
    form()->SetWeightKg(m_user->GetWeight());
  }
  form()->SetFieldsEnabled(m_user != nullptr);
}

void CProfileUserDlg::OnOk() {
  if (!m_user) return;
  const std::optional<ProfileUserData_S> values = form()->Check(showMessage());
  if (!values) return;
  CProfileCmdObj::Instance().UpdateUserData(m_user, *values);
  // The update comes first, since this save is to write what it changed; the dialog closes
  // whatever the save returns.
  StoreConfirmedEdit(this);
  RunActiveUserCheck();
  accept();
}

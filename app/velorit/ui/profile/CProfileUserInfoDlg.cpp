/*
 * Keeps one browser pane filled with the page of the current user. A new selection and a hub
 * message both end in the pane's WriteUserPage; m_user is kept because OnHub takes no user from a
 * message and must write the same page again.
 */
#include "velorit/ui/profile/CProfileUserInfoDlg.h"

#include <QVBoxLayout>

#include "velorit/ui/profile/CUserInfoWeb.h"
#include "velorit/VeloritHubCodes.h"

CProfileUserInfoDlg::CProfileUserInfoDlg(QWidget* parent) : QWidget(parent), m_web(new CUserInfoWeb(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_web);
  m_listener = GetAppMsgHub().Register(&CProfileUserInfoDlg::OnHub, this);
  m_web->WriteUserPage(nullptr);
}

CProfileUserInfoDlg::~CProfileUserInfoDlg() { GetAppMsgHub().Unregister(m_listener); }

void CProfileUserInfoDlg::SetUser(CSportUser* user) {
  m_user = user;
  m_web->WriteUserPage(user);
}

int32_t CProfileUserInfoDlg::OnHub(int32_t sender, int32_t code, utHubParam_C, void* self) {
  auto* dialog = static_cast<CProfileUserInfoDlg*>(self);
  // Messages sent under this dialog's own listener id are ignored.
  if (sender == dialog->m_listener) return 0;
  if (code == kAppHubLanguageChanged || code == kAppHubDistanceUnitChanged) dialog->m_web->WriteUserPage(dialog->m_user);
  return 0;
}

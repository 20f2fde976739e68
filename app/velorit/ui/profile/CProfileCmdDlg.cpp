/*
 * Runs the add, remove and edit commands for the user that the profile page last handed over. Each
 * link leads to a dialog or question, and adding and removing go through the shared command object
 * before the edit is stored. The panel also listens to the application hub, to reload its captions
 * when the language changes.
 */
#include "velorit/ui/profile/CProfileCmdDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include "velorit/ui/dialogs/ActiveUserCheck.h"
#include "velorit/ui/dialogs/CAddNewUserDlg.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/ui/dialogs/CProfileUserDlg.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritHubCodes.h"

CProfileCmdDlg::CProfileCmdDlg(QWidget* parent)
    : QWidget(parent),
      m_add(new CPNHyperLinkButton(this)),
      m_remove(new CPNHyperLinkButton(this)),
      m_edit(new CPNHyperLinkButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  for (CPNHyperLinkButton* link : {m_add, m_remove, m_edit}) layout->addWidget(link);
  layout->addStretch();
  connect(m_add, &QPushButton::clicked, this, &CProfileCmdDlg::AddUser);
  connect(m_remove, &QPushButton::clicked, this, &CProfileCmdDlg::RemoveUser);
  connect(m_edit, &QPushButton::clicked, this, &CProfileCmdDlg::EditUser);
  LoadCaptions();
  // Starts with no user, so remove and edit are disabled until a selection arrives.
  SetUser(nullptr);
  // Comes last, so a message finds the links already made; the hub keeps this bare pointer until
  // the destructor unregisters it.
  m_listener = GetAppMsgHub().Register(&CProfileCmdDlg::OnHub, this);
}

CProfileCmdDlg::~CProfileCmdDlg() { GetAppMsgHub().Unregister(m_listener); }

void CProfileCmdDlg::SetUser(CSportUser* user) {
  m_user = user;
  m_remove->setEnabled(user != nullptr);
  m_edit->setEnabled(user != nullptr);
}

void CProfileCmdDlg::LoadCaptions() {
  m_add->setText(LangText(IDS_ADD_NEW_USER_LINK));
  m_remove->setText(LangText(IDS_REMOVE_USER));
  m_edit->setText(LangText(IDS_EDIT_USER_PROFILE_LINK));
}

void CProfileCmdDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void CProfileCmdDlg::AddUser() {
  CAddNewUserDlg dialog;
  // Cancelling leaves here, before anything is added or stored and without the callback.
  if (dialog.exec() != QDialog::Accepted) return;
  CProfileCmdObj::Instance().AddNewUser(dialog.GetUserData());
  StoreConfirmedEdit(this);
  if (m_afterAdd) m_afterAdd();
}

void CProfileCmdDlg::RemoveUser() {
  if (!m_user) return;
  // Holds on to the user named in the question, so the same one is removed even if the selection
  // changes m_user meanwhile.
  CSportUser* user = m_user;
  if (!AskToDelete(this, u"Velorit", IDS_DELETE_USER_ASK, {user->GetName()})) return;
  CProfileCmdObj::Instance().RemoveUser(user);
  StoreConfirmedEdit(this);
  RunActiveUserCheck();
}

void CProfileCmdDlg::EditUser() {
  if (!m_user) return;
  CProfileUserDlg dialog(m_user, this);
  // The result is not looked at, so closing the dialog either way triggers nothing more in this
  // panel.
  dialog.exec();
}

int32_t CProfileCmdDlg::OnHub(int32_t sender, int32_t code, utHubParam_C, void* self) {
  auto* panel = static_cast<CProfileCmdDlg*>(self);
  if (sender != panel->m_listener && code == kAppHubLanguageChanged) panel->LoadCaptions();
  return 0;
}

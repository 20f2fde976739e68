/*
 * Asks for a locr name and password and stores them once the service has accepted them. One press
 * of OK goes through the whole path: empty fields, a cancelled request and a refused check each
 * return early and leave the dialog open. Only a check that gives 0 reaches the storing and
 * accept().
 */
#include "wayfarn/ui/share/CLocrAuthDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "wayfarn/CLocrAPI.h"
#include "LangText.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/ui/share/ServiceRequest.h"
#include "wayfarn/ui/share/ShowSharingError.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

CLocrAuthDlg::CLocrAuthDlg(QWidget* parent)
    : QDialog(parent),
      m_name(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_nameLabel(new QLabel(this)),
      m_passwordLabel(new QLabel(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  m_password->setEchoMode(QLineEdit::Password);
  auto* fields = new QFormLayout;
  fields->addRow(m_nameLabel, m_name);
  fields->addRow(m_passwordLabel, m_password);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // As the default button it also answers Enter in either field.
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CLocrAuthDlg::OnBnClickedOk);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  SetTexts();
  resize(420, 150);
}

void CLocrAuthDlg::SetTexts() {
  setWindowTitle(LangText(IDS_LOCR_ACCOUNT_PROMPT));
  m_nameLabel->setText(LangText(IDS_NAME));
  m_passwordLabel->setText(LangText(IDS_PASSWORD));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CLocrAuthDlg::OnBnClickedOk() {
  // Taken once, so the values that are checked are the same ones that are stored later.
  const CLocrAuth_C account{m_name->text().toStdU16String(), m_password->text().toStdU16String()};
  // Either field being empty is enough to stop before the service is asked. Nothing is trimmed, so
  // a name of one space goes on to the check.
  if (account.userName.empty() || account.password.empty()) {
    const utWString_C message = LoadLangString(IDS_ERR_EMPTY_ACCOUNT);
    XMessageBox(this, message.GetStr(), kWayfarnAppName, XMB::kOk);
    return;
  }
  const std::optional<int> code = RunServiceRequest(LoadLangString(IDS_LOCR_ACCOUNT_PROMPT).GetStr(),
                                                    [&account] { return CLocrAPI(account).CheckAccount(); });
  // A request cancelled leaves the dialog as it was.
  if (!code) return;
  // The fields keep their text, so the user can correct it and press OK again.
  if (*code != 0) {
    ShowLocrError(*code, this);
    return;
  }
  // Stored before accept(), because the account page reloads its list from the store as soon as
  // the dialog returns Accepted.
  StoreLocrAccount(account);
  accept();
}

/*
 * Fills the shared account page for Flickr, where friends and family are two boxes that refine
 * Private. SetPublic is the one place that switches between Public and Private and enables the
 * boxes to match. ApplyToWizard hands the selected account, the combined privacy and the edge to
 * the wizard.
 */
#include "wayfarn/ui/share/CUploadGlobalSettingDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>

#include "wayfarn/ui/share/CFlickrAuthDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/share/CUploadPhotoWizard.h"
#include "LangText.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/UploadPageRules.h"
#include "wayfarn/WayfarnStrings.h"

CUploadGlobalSettingDlg::CUploadGlobalSettingDlg()
    : CAccountSettingPage(false),
      m_public(new QRadioButton(LangText(IDS_PUBLIC), this)),
      m_private(new QRadioButton(LangText(IDS_PRIVATE), this)),
      m_friends(new QCheckBox(LangText(IDS_OPEN_FOR_FRIENDS), this)),
      m_family(new QCheckBox(LangText(IDS_OPEN_FOR_FAMILY), this)) {
  // Public and Private span both columns, while the two boxes sit in column 1 and so appear
  // indented beneath Private.
  PrivacyLayout()->addWidget(m_public, 0, 0, 1, 2);
  PrivacyLayout()->addWidget(m_private, 1, 0, 1, 2);
  PrivacyLayout()->addWidget(m_friends, 2, 1);
  PrivacyLayout()->addWidget(m_family, 3, 1);
  // Checked from the start although disabled under Public, so a switch to Private begins with both
  // groups allowed.
  m_friends->setChecked(true);
  m_family->setChecked(true);
  SetPublic(true);
  // clicked comes from the user and not from setChecked, so SetPublic does not set off these
  // handlers again.
  connect(m_public, &QRadioButton::clicked, this, [this] { SetPublic(true); });
  connect(m_private, &QRadioButton::clicked, this, [this] { SetPublic(false); });
  LoadAccounts(true);
}

void CUploadGlobalSettingDlg::SetPublic(bool on) {
  m_public->setChecked(on);
  m_private->setChecked(!on);
  // Only the enabling changes; the check marks survive a switch to Public and back.
  m_friends->setEnabled(!on);
  m_family->setEnabled(!on);
}

CAccountSettingPage::Accounts_S CUploadGlobalSettingDlg::StoredAccounts() const {
  utWString_C active;
  const auto& accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  return NamesOf(accounts, active);
}

std::u16string CUploadGlobalSettingDlg::DeleteQuestion(const std::u16string& name) const {
  return LangText(IDS_SURE_TO_DELETE, {name.c_str()}).toStdU16String();
}

void CUploadGlobalSettingDlg::RemoveAccount(const std::u16string& name) { RemoveFlickrAccount(name); }

bool CUploadGlobalSettingDlg::SignInNewAccount() { return CFlickrAuthDlg(nullptr).exec() == QDialog::Accepted; }

void CUploadGlobalSettingDlg::ApplyToWizard(CUploadPhotoWizard& wizard) const {
  const std::u16string name = SelectedAccount();
  utWString_C active;
  for (const CFlickrAuth_C& account : CRegistrySetting::g_GetFlickrAccounts(active)) {
    if (account.userName == name) {
      wizard.Account() = account;
      // The first account of that name wins, in line with the `false` given to the base class.
      break;
    }
  }
  // A disabled box still reports its check mark, so the public state is passed along with the two
  // boxes.
  wizard.ApplyChoices(FlickrPrivacy(m_public->isChecked(), m_friends->isChecked(), m_family->isChecked()), SelectedEdge());
}

/*
 * Fills the shared account page for locr, with four exclusive privacy choices and the locr account
 * store behind the virtual calls. The position of a button stands for its LocrPrivacy value
 * throughout. ApplyToWizard then carries the selected account, the privacy flags and the edge into
 * the wizard.
 */
#include "wayfarn/ui/share/CLocrGlobalSettingDlg.h"

#include <QGridLayout>
#include <QRadioButton>

#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "LangText.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/WayfarnStrings.h"

CLocrGlobalSettingDlg::CLocrGlobalSettingDlg() : CAccountSettingPage(true) {
  // The order must follow LocrPrivacy, since Choice casts the index: the second button,
  // IDS_PRIVATE, yields the value 1.
  static constexpr uint32_t kTexts[] = {IDS_PUBLIC, IDS_PRIVATE, IDS_OPEN_FOR_FRIENDS, IDS_OPEN_FOR_FAMILY};
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i] = new QRadioButton(LangText(kTexts[i]), this);
    PrivacyLayout()->addWidget(m_buttons[i], static_cast<int>(i), 0);
  }
  m_buttons[0]->setChecked(true);
  // Called here and not in the base constructor, where the override of StoredAccounts could not be
  // reached yet.
  LoadAccounts(true);
}

LocrPrivacy CLocrGlobalSettingDlg::Choice() const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i]->isChecked()) return static_cast<LocrPrivacy>(i);
  return LocrPrivacy::kPublic;
}

CAccountSettingPage::Accounts_S CLocrGlobalSettingDlg::StoredAccounts() const {
  utWString_C active;
  // The call also fills `active`, so it must come before NamesOf.
  const auto& accounts = CRegistrySetting::g_GetLocrAccounts(active);
  return NamesOf(accounts, active);
}

std::u16string CLocrGlobalSettingDlg::DeleteQuestion(const std::u16string& name) const {
  return LangText(IDS_SURE_REMOVE_LOCR, {name.c_str()}).toStdU16String();
}

void CLocrGlobalSettingDlg::RemoveAccount(const std::u16string& name) { RemoveLocrAccount(name); }

bool CLocrGlobalSettingDlg::SignInNewAccount() { return CLocrAuthDlg(nullptr).exec() == QDialog::Accepted; }

void CLocrGlobalSettingDlg::ApplyToWizard(CUploadLocrWizard& wizard) const {
  const std::u16string name = SelectedAccount();
  utWString_C active;
  for (const CLocrAuth_C& account : CRegistrySetting::g_GetLocrAccounts(active)) {
    // There is no break, so the last of several accounts with one name wins, in line with the
    // `true` given to the base class. Without a match the wizard keeps its account.
    if (account.userName == name) wizard.Account() = account;
  }
  wizard.ApplyChoices(LocrPrivacyFlags(Choice()), SelectedEdge());
}

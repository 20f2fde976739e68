#pragma once

#include <array>

#include "wayfarn/ui/share/CAccountSettingPage.h"
#include "wayfarn/UploadPageRules.h"

class CUploadLocrWizard;
class QRadioButton;

// The locr wizard's account page: account, one of Public, Private, friends or family, and the
// largest edge; Finish writes them into the wizard and its items.
class CLocrGlobalSettingDlg : public CAccountSettingPage {
 public:
  CLocrGlobalSettingDlg();

  void ApplyToWizard(CUploadLocrWizard& wizard) const;

  QRadioButton* PrivacyButton(LocrPrivacy choice) const { return m_buttons[static_cast<size_t>(choice)]; }

 protected:
  Accounts_S StoredAccounts() const override;
  std::u16string DeleteQuestion(const std::u16string& name) const override;
  void RemoveAccount(const std::u16string& name) override;
  bool SignInNewAccount() override;

 private:
  LocrPrivacy Choice() const;

  std::array<QRadioButton*, 4> m_buttons{};
};

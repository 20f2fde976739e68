#pragma once

#include "wayfarn/ui/share/CAccountSettingPage.h"

class CUploadPhotoWizard;
class QCheckBox;
class QRadioButton;

// The Flickr wizard's account page: account, Public or Private (friends and family enabled only
// under Private) and the largest edge; Finish writes them into the wizard and its items.
class CUploadGlobalSettingDlg : public CAccountSettingPage {
 public:
  CUploadGlobalSettingDlg();

  void ApplyToWizard(CUploadPhotoWizard& wizard) const;

  QRadioButton* PublicButton() const { return m_public; }
  QRadioButton* PrivateButton() const { return m_private; }
  QCheckBox* FriendsBox() const { return m_friends; }
  QCheckBox* FamilyBox() const { return m_family; }

 protected:
  Accounts_S StoredAccounts() const override;
  std::u16string DeleteQuestion(const std::u16string& name) const override;
  void RemoveAccount(const std::u16string& name) override;
  bool SignInNewAccount() override;

 private:
  void SetPublic(bool on);

  QRadioButton* m_public;
  QRadioButton* m_private;
  QCheckBox* m_friends;
  QCheckBox* m_family;
};

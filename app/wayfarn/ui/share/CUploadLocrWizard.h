#pragma once

#include "wayfarn/CLocrAuth.h"
#include "wayfarn/ui/share/CUploadWizardBase.h"

class CLocrGlobalSettingDlg;
class CUploadPhotoSettingDlg;
class CUploadSelPhotoDlg;

// The locr upload wizard: photos, their options, account. Finish writes the account page's
// choices and uploads each photo (a failure shows its message and the run goes on); the
// all-uploaded flag is set only when every photo of the list went up.
class CUploadLocrWizard : public CUploadWizardBase {
 public:
  explicit CUploadLocrWizard(QWidget* parent = nullptr);

  CLocrAuth_C& Account() { return m_account; }
  // True when every photo was uploaded.
  bool UploadPhotos();
  bool AllUploaded() const { return m_allUploaded; }

  CUploadSelPhotoDlg* SelectionPage() const { return m_selection; }
  CUploadPhotoSettingDlg* OptionsPage() const { return m_options; }
  CLocrGlobalSettingDlg* AccountPage() const { return m_accountPage; }

 protected:
  void OnFinish() override;

 private:
  CLocrAuth_C m_account;
  bool m_allUploaded = false;
  CUploadSelPhotoDlg* m_selection;
  CUploadPhotoSettingDlg* m_options;
  CLocrGlobalSettingDlg* m_accountPage;
};

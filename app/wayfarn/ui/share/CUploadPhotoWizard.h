#pragma once

#include "wayfarn/CFlickrAuth.h"
#include "wayfarn/ui/share/CUploadWizardBase.h"

class CUploadGlobalSettingDlg;
class CUploadPhotoSettingDlg;
class CUploadSelPhotoDlg;

// The Flickr upload wizard: photos, their options, account. Finish writes the account page's
// choices, uploads each photo (a failure shows its message and the run goes on), keeps the
// service's photo id and image address on the photo's placemark, and closes the wizard.
class CUploadPhotoWizard : public CUploadWizardBase {
 public:
  explicit CUploadPhotoWizard(QWidget* parent = nullptr);

  CFlickrAuth_C& Account() { return m_account; }
  void UploadPhotos();

  CUploadSelPhotoDlg* SelectionPage() const { return m_selection; }
  CUploadPhotoSettingDlg* OptionsPage() const { return m_options; }
  CUploadGlobalSettingDlg* AccountPage() const { return m_accountPage; }

 protected:
  void OnFinish() override;

 private:
  CFlickrAuth_C m_account;
  CUploadSelPhotoDlg* m_selection;
  CUploadPhotoSettingDlg* m_options;
  CUploadGlobalSettingDlg* m_accountPage;
};

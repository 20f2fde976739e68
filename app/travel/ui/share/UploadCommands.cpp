/*
 * Opens the Flickr and locr upload wizards once an account is present. An accepted sign-in is
 * checked again and repeated while the account is still missing; any other result ends the command
 * with false. True means the wizard was run, not that anything was uploaded.
 */
#include "UploadCommands.h"

#include "CFlickrAuthDlg.h"
#include "CLocrAuthDlg.h"
#include "CUploadLocrWizard.h"
#include "CUploadPhotoWizard.h"
#include "PhotoSharingAccounts.h"
#include "TravelStartup.h"
#include "WayfarnStrings.h"
#include "XMessageBox.h"

bool EnsureAccount(const std::function<bool()>& missing, const std::function<int()>& signIn) {
  while (missing()) {
    if (signIn() != QDialog::Accepted) return false;
  }
  return true;
}

bool RunFlickrUpload(QWidget* parent) {
  if (!EnsureAccount(FlickrAccountMissing, [parent] { return CFlickrAuthDlg(parent).exec(); })) return false;
  CUploadPhotoWizard wizard(parent);
  wizard.exec();
  return true;
}

bool RunLocrUpload(QWidget* parent) {
  if (!EnsureAccount(LocrAccountMissing, [parent] { return CLocrAuthDlg(parent).exec(); })) return false;
  CUploadLocrWizard wizard(parent);
  wizard.exec();
  if (wizard.AllUploaded()) XMessageBox(parent, LoadLangString(IDS_COMPLETE).GetStr(), kWayfarnAppName, XMB::kOk);
  return true;
}

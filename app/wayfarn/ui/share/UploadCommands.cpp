/*
 * Starts an upload from the shell: an account is made sure of first, and only then is the modal
 * wizard built and run. Giving up the sign-in ends the command before any wizard exists.
 */
#include "wayfarn/ui/share/UploadCommands.h"

#include "wayfarn/ui/share/CFlickrAuthDlg.h"
#include "wayfarn/CLocrAPI.h"
#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "wayfarn/ui/share/CUploadPhotoWizard.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

bool EnsureAccount(const std::function<bool()>& missing, const std::function<int()>& signIn) {
  // An accepted sign-in doesn't end the loop by itself: missing() is asked again, so the dialog
  // returns until an account is really there.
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
  // Without the service's address nothing can be sent: the user is told which setting is missing.
  if (!CLocrAPI::IsConfigured()) {
    XMessageBox(parent, LoadLangString(IDS_ERR_LOCR_ADDRESS).GetStr(), kWayfarnAppName, XMB::kOk | XMB::kIconStop,
                nullptr);
    return false;
  }
  if (!EnsureAccount(LocrAccountMissing, [parent] { return CLocrAuthDlg(parent).exec(); })) return false;
  CUploadLocrWizard wizard(parent);
  wizard.exec();
  // The flag starts out false and is set in OnFinish, so a wizard closed early says nothing.
  if (wizard.AllUploaded()) XMessageBox(parent, LoadLangString(IDS_COMPLETE).GetStr(), kWayfarnAppName, XMB::kOk);
  return true;
}

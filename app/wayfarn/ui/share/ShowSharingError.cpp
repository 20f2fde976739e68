/*
 * Looks up the text of a result code, shows it in a box with a stop icon, and returns the code
 * unchanged. The entry points differ only in their text lookup; an empty text means there is
 * nothing to tell.
 */
#include "wayfarn/ui/share/ShowSharingError.h"

#include <string>

#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/TravelStartup.h"
#include "XMessageBox.h"

namespace {

int ShowError(const std::u16string& message, int code, QWidget* parent) {
  if (message.empty()) return code;
  XMessageBox(parent, message.c_str(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
  return code;
}

}  // namespace

int ShowFlickrError(int code, QWidget* parent) { return ShowError(FlickrErrorText(code), code, parent); }

int ShowFlickrUploadError(int code, QWidget* parent) { return ShowError(FlickrUploadErrorText(code), code, parent); }

int ShowLocrError(int code, QWidget* parent) { return ShowError(LocrErrorText(code), code, parent); }

/*
 * Uploads the chosen photos to locr after the three pages. The account page first writes its
 * choices into the wizard, then the base class's run calls the locr request for each work file and
 * hands every result code back to the error box. A run without a folder is told once, as a copy
 * failure.
 */
#include "wayfarn/ui/share/CUploadLocrWizard.h"

#include "wayfarn/CLocrAPI.h"
#include "wayfarn/ui/share/CLocrGlobalSettingDlg.h"
#include "wayfarn/ui/share/CUploadPhotoSettingDlg.h"
#include "wayfarn/ui/share/CUploadSelPhotoDlg.h"
#include "LangText.h"
#include "wayfarn/ui/share/ShowSharingError.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr int kCopyFailed = 3;

}  // namespace

CUploadLocrWizard::CUploadLocrWizard(QWidget* parent)
    : CUploadWizardBase(LangText(IDS_UPLOAD_TO_LOCR), parent),
      m_selection(new CLocrSelPhotoDlg),
      m_options(new CUploadLocrSettingDlg),
      m_accountPage(new CLocrGlobalSettingDlg) {
  AddPage(m_selection);
  AddPage(m_options);
  AddPage(m_accountPage);
}

void CUploadLocrWizard::OnFinish() {
  // This comes first because RunUploads copies each item's info as it starts, so later choices
  // would miss the upload.
  m_accountPage->ApplyToWizard(*this);
  m_allUploaded = UploadPhotos();
}

bool CUploadLocrWizard::UploadPhotos() {
  CLocrAPI api(m_account);
  const PhotoUploadResult_S result = RunUploads(
      IDS_UPLOADING_TO_LOCR,
      [&](size_t /*index*/, const std::u16string& workFile, const CUploadPhotoInfo& info) {
        return api.UploadPhoto(workFile, info);
      },
      [&](CUploadPhotoItem& /*item*/, size_t /*index*/, int code) { ShowLocrError(code, this); });
  if (result.noFolder) ShowLocrError(kCopyFailed, this);
  return result.AllUploaded();
}

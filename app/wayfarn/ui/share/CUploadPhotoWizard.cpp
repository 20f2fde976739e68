/*
 * Uploads the chosen photos to Flickr and ties each one to its copy there. The worker fills one
 * slot per photo with the id and image address of the upload; once the run has ended, the result
 * callback reads the slots and writes them to the placemarks on the GUI thread.
 */
#include "wayfarn/ui/share/CUploadPhotoWizard.h"

#include <vector>

#include "wayfarn/CFlickrAPI.h"
#include "wayfarn/ui/share/CUploadGlobalSettingDlg.h"
#include "wayfarn/ui/share/CUploadPhotoSettingDlg.h"
#include "wayfarn/ui/share/CUploadSelPhotoDlg.h"
#include "LangText.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/ui/share/ShowSharingError.h"
#include "wayfarn/WayfarnStrings.h"
#include "vrkObjOps.h"

namespace {

constexpr int kCopyFailed = 3;

}  // namespace

CUploadPhotoWizard::CUploadPhotoWizard(QWidget* parent)
    : CUploadWizardBase(LangText(IDS_UPLOAD_TO_FLICKR), parent),
      m_selection(new CUploadSelPhotoDlg),
      m_options(new CUploadPhotoSettingDlg),
      m_accountPage(new CUploadGlobalSettingDlg) {
  AddPage(m_selection);
  AddPage(m_options);
  AddPage(m_accountPage);
}

void CUploadPhotoWizard::OnFinish() {
  m_accountPage->ApplyToWizard(*this);
  UploadPhotos();
}

void CUploadPhotoWizard::UploadPhotos() {
  CFlickrAPI api(m_account);
  struct Uploaded_S {
    std::u16string id;
    std::u16string image;
  };
  // Sized up front so that the references handed to the worker never move; an index means the same
  // photo here as in RunUploads, which builds its jobs in Items() order.
  std::vector<Uploaded_S> uploaded(Items().size());
  const PhotoUploadResult_S result = RunUploads(
      IDS_UPLOADING_TO_FLICKR,
      [&](size_t index, const std::u16string& workFile, const CUploadPhotoInfo& info) {
        return api.UploadPhoto(workFile, info, uploaded[index].id, uploaded[index].image);
      },
      [&](CUploadPhotoItem& item, size_t index, int code) {
        ShowFlickrUploadError(code, this);
        const Uploaded_S& done = uploaded[index];
        // The strings decide, not the code: a placemark keeps its present ids unless both new ones
        // arrived.
        if (!done.id.empty() && !done.image.empty())
          vrkObj::SetFlickrIDs(PhotoPlacemark(*item.photo), done.id.c_str(), done.image.c_str());
      });
  if (result.noFolder) ShowFlickrUploadError(kCopyFailed, this);
}

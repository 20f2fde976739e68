/*
 * Extends the photo grid's rows with the manager's media items and sends the focused record as a
 * photo or a media message. Both kinds share one untyped pointer, so the isPhoto flag stored with
 * each row decides every later cast.
 */
#include "wayfarn/ui/photos/CPhotoMediaGridListWnd.h"

#include "CMediaFile.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utMsgHub.h"

namespace {

const std::vector<CPhotoGridModel::Column_S> kColumns = {
    {IDS_PHOTO_MEDIA_NAME, 120}, {IDS_DATE, 150},      {IDS_PLACE_MARK, 120},
    {IDS_LATITUDE, 120},         {IDS_LONGITUDE, 120}, {IDS_GEO_TAGGED, 120},
};

}  // namespace

void CPhotoMediaGridListWnd::MakeRows(std::vector<CPhotoGridModel::Column_S>& columns,
                                      std::vector<CPhotoGridModel::Row_S>& rows) {
  // The base call's rows stay in front of the media rows, while its columns are replaced by the
  // set above.
  CPhotoGridListWnd::MakeRows(columns, rows);
  columns = kColumns;
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  for (const auto& item : CPhotoManager::GetInstance().Media()) rows.push_back({item.get(), false, MediaGridCells(*item, unit)});
}

void CPhotoMediaGridListWnd::SelectItem(const CPhotoMediaObj& item) {
  SelectRows(item.isPhoto, item.object);
}

CPhotoMediaObj CPhotoMediaGridListWnd::GetFocusedItem() const {
  const CPhotoGridModel::Row_S* row = FocusedRow();
  return row != nullptr ? CPhotoMediaObj{row->object, row->isPhoto} : CPhotoMediaObj{};
}

void CPhotoMediaGridListWnd::TellFocusedRow() {
  const CPhotoMediaObj item = GetFocusedItem();
  if (item.object == nullptr) return;
  // The flag must match the object's real type, since static_cast from void* checks nothing.
  if (item.isPhoto) {
    auto* photo = static_cast<CPhoto*>(item.object);
    PhotoPickedMsg::Send(HubId(), photo);
  } else {
    auto* media = static_cast<CMediaFile*>(item.object);
    MediaPickedMsg::Send(HubId(), media);
  }
}

/*
 * Keeps an upload list in step with the ticked photos by moving surviving records into a new list,
 * and prefills each record once from its photo.
 */
#include "wayfarn/CUploadPhotoItem.h"

#include <algorithm>

#include "CPhoto.h"
#include "wayfarn/PhotoGridCells.h"

void MergeUploadItems(std::list<CUploadPhotoItem>& items, const std::vector<CPhoto*>& ticked) {
  std::list<CUploadPhotoItem> merged;
  for (CPhoto* photo : ticked) {
    const auto kept = std::find_if(items.begin(), items.end(),
                                   [photo](const CUploadPhotoItem& item) { return item.photo == photo; });
    if (kept != items.end()) {
      // The node leaves items, so its options move along uncopied, and a photo ticked twice gets a
      // blank record the second time.
      merged.splice(merged.end(), items, kept);
    } else {
      merged.push_back(CUploadPhotoItem{photo, {}, false});
    }
  }
  items = std::move(merged);
}

void FillItemFromPhoto(CUploadPhotoItem& item) {
  if (item.filledFromPhoto || item.photo == nullptr) return;
  item.filledFromPhoto = true;
  item.info.title = item.photo->GetFileName();
  item.info.description = item.photo->GetComment();
  if (const vrkPOI_C* placemark = PhotoPlacemark(*item.photo)) {
    item.info.latitude = placemark->lat;
    item.info.longitude = placemark->lon;
  }
}

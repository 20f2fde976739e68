/*
 * Turns hub messages into the Refresh and ShowMedia calls that the derived pages implement.
 */
#include "wayfarn/ui/photos/CMediaPageWnd.h"

#include "CMediaFile.h"
#include "CPhotoManager.h"
#include "wayfarn/WayfarnHubCodes.h"

// The pointer is borrowed from the manager's list. It is null only when nothing is current and the
// list is empty.
CMediaFile* CMediaPageWnd::CurrentOrFirstMedia() {
  CPhotoManager& manager = CPhotoManager::GetInstance();
  if (CMediaFile* current = manager.GetCurrentMedia()) return current;
  const auto& media = manager.Media();
  return media.empty() ? nullptr : media.front().get();
}

void CMediaPageWnd::OnHubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubTripChanged:
    case kHubMediaChanged:
    case kHubDistanceUnitChanged:
    case kHubTimeZoneChanged:
      Refresh(false);
      return;
    case kHubMediaPicked:
      ShowMedia(MediaPickedMsg::Read(param), false);
      return;
    case kHubPlaceMarkSelected:
      if (vrkObj_C* object = PlaceMarkSelectedMsg::Read(param).object) {
        // A placemark without a media item leaves the shown item as it is.
        if (CMediaFile* item = GetObjectMediaFile(object)) ShowMedia(item, false);
      }
      return;
    default:
      return;
  }
}

// Passes null on when nothing is current, with no fall back to the first item.
void CMediaPageWnd::ShowCurrent(bool force) { ShowMedia(CPhotoManager::GetInstance().GetCurrentMedia(), force); }

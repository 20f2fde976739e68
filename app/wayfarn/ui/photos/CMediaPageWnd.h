#pragma once

#include "wayfarn/ui/photos/CPhotoPageWnd.h"
#include "utMsgHub.h"

// Base of the two pages of the "Media List" tab. They keep the photo manager's current media item
// in step with the program: trip, media list, option and time-zone changes refresh them, a picked
// media item is shown, and so is the media item of a selected placemark that has one.
class CMediaPageWnd : public CPhotoPageWnd {
  Q_OBJECT

 public:
  using CPhotoPageWnd::CPhotoPageWnd;

  // Makes the item current (also while the tab is hidden) and shows it when the page may.
  virtual void ShowMedia(CMediaFile* item, bool force) = 0;
  // The current media item, or the first one when there is none.
  static CMediaFile* CurrentOrFirstMedia();

 protected:
  void OnHubMessage(int32_t code, utHubParam_C param) override;
  void ShowCurrent(bool force) override;
};

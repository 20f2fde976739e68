#pragma once

#include <list>
#include <vector>

#include "wayfarn/CUploadPhotoInfo.h"

class CPhoto;

// One photo of an upload list: the trip's photo (not owned) and its upload options.
struct CUploadPhotoItem {
  CPhoto* photo = nullptr;
  CUploadPhotoInfo info;
  // The options page has filled title, description and position from the photo.
  bool filledFromPhoto = false;
};

// The locr wizard's items are the same record.
using CUploadLocrItem = CUploadPhotoItem;

// The upload list after the selection page, in the order of the ticked photos: items of photos
// still ticked keep their options, newly ticked photos get new items, unticked ones are dropped.
// The list is merged, not made anew, so that a step back to the selection page does not throw away
// the titles and descriptions the user typed on the options page.
void MergeUploadItems(std::list<CUploadPhotoItem>& items, const std::vector<CPhoto*>& ticked);

// The options page's first showing of an item: title the photo's name, description its comment,
// position its placemark's (0, 0 without one). Later calls change nothing.
void FillItemFromPhoto(CUploadPhotoItem& item);

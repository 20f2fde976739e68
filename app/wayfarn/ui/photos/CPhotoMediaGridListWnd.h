#pragma once

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"

// The record of a row of the combined grid: a photo or a media item of the photo manager.
struct CPhotoMediaObj {
  void* object = nullptr;
  bool isPhoto = true;
};

// The combined grid of photos and media items: the photo rows first, then one row per media item,
// on the photo grid's pattern. The focused row is told as hub code 5 for a photo and 7 for a
// media item.
class CPhotoMediaGridListWnd : public CPhotoGridListWnd {
  Q_OBJECT

 public:
  using CPhotoGridListWnd::CPhotoGridListWnd;

  // Selects the rows of the record's object; a null object changes nothing.
  void SelectItem(const CPhotoMediaObj& item);
  // The record of the focused row; a null object when there is none.
  CPhotoMediaObj GetFocusedItem() const;

 protected:
  void MakeRows(std::vector<CPhotoGridModel::Column_S>& columns, std::vector<CPhotoGridModel::Row_S>& rows) override;
  void TellFocusedRow() override;
};

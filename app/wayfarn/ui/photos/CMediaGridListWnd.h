#pragma once

#include <vector>

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"

class CMediaFile;

// The report grid of the media list: one row per media item of the photo manager (name, date,
// placemark, latitude, longitude). A mouse press or double click on a row, and a key release,
// tell the program of the focused row's item (hub code 7 under the grid's own id).
class CMediaGridListWnd : public CPhotoGridListWnd {
  Q_OBJECT

 public:
  using CPhotoGridListWnd::CPhotoGridListWnd;

  void FillMedia() { FillPhotos(); }
  // Selects the item's row; a null item changes nothing.
  void SelectMedia(const CMediaFile* item);
  // The items of the selected rows that the manager still holds, in row order.
  std::vector<CMediaFile*> GetSelectedMedia() const;
  CMediaFile* GetFocusedMedia() const;

 protected:
  void MakeRows(std::vector<CPhotoGridModel::Column_S>& columns, std::vector<CPhotoGridModel::Row_S>& rows) override;
  void TellFocusedRow() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

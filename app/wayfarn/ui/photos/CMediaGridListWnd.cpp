/*
 * Fills the shared photo grid with media items and reports the focused one to the program. Rows
 * carry plain pointers to items that the photo manager owns, marked as not being photos, and these
 * marks are checked before a row's object is cast back to CMediaFile. Presses and double clicks
 * let QTableView handle the event first and then send the message.
 */
#include "wayfarn/ui/photos/CMediaGridListWnd.h"

#include <QMouseEvent>
#include <algorithm>

#include "CMediaFile.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utMsgHub.h"

namespace {

const std::vector<CPhotoGridModel::Column_S> kMediaColumns = {
    {IDS_NAME, 100}, {IDS_DATE, 130}, {IDS_PLACE_MARK, 100}, {IDS_LATITUDE, 100}, {IDS_LONGITUDE, 100},
};

}  // namespace

void CMediaGridListWnd::MakeRows(std::vector<CPhotoGridModel::Column_S>& columns,
                                 std::vector<CPhotoGridModel::Row_S>& rows) {
  columns = kMediaColumns;
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  const auto& media = CPhotoManager::GetInstance().Media();
  rows.reserve(media.size());
  // The false marks the row as media; the casts in the getters depend on it.
  for (const auto& item : media) rows.push_back({item.get(), false, MediaGridCells(*item, unit)});
}

void CMediaGridListWnd::SelectMedia(const CMediaFile* item) { SelectRows(false, item); }

std::vector<CMediaFile*> CMediaGridListWnd::GetSelectedMedia() const {
  std::vector<CMediaFile*> items;
  QModelIndexList selected = selectionModel()->selectedRows();
  // selectedRows() promises no order, so the indexes are sorted to follow the grid.
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : selected) {
    const CPhotoGridModel::Row_S* row = Model().RowAt(index.row());
    // An item may have left the manager since the grid was filled, so IsLive() is asked before its
    // pointer is handed out.
    if (row != nullptr && !row->isPhoto && IsLive(*row)) items.push_back(static_cast<CMediaFile*>(row->object));
  }
  return items;
}

CMediaFile* CMediaGridListWnd::GetFocusedMedia() const {
  const CPhotoGridModel::Row_S* row = FocusedRow();
  return row != nullptr && !row->isPhoto ? static_cast<CMediaFile*>(row->object) : nullptr;
}

void CMediaGridListWnd::TellFocusedRow() {
  CMediaFile* item = GetFocusedMedia();
  // Nothing is sent when no media row has the focus.
  if (item != nullptr) MediaPickedMsg::Send(HubId(), item);
}

void CMediaGridListWnd::mousePressEvent(QMouseEvent* event) {
  // The table moves its current row in this call, so telling before it would report the row
  // focused earlier.
  QTableView::mousePressEvent(event);
  if (indexAt(event->position().toPoint()).isValid()) TellFocusedRow();
}

void CMediaGridListWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // A double click on the empty area below the rows gives an invalid index and tells nothing, even
  // if a row still has the focus.
  if (indexAt(event->position().toPoint()).isValid()) TellFocusedRow();
}

// The item was told when the button went down.
void CMediaGridListWnd::mouseReleaseEvent(QMouseEvent* event) { QTableView::mouseReleaseEvent(event); }

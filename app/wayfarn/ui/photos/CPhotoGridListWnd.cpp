/*
 * Shows the photo manager's photos as table rows and reports which one the user focuses. A fill
 * collects columns and rows through the virtual MakeRows, moves them into the model and then fits
 * the widths. Rows keep plain pointers to records the manager owns, so a row can outlast its
 * record until the next fill. For that reason the getters compare a row's address with those the
 * manager holds before they hand it out.
 */
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <unordered_set>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoPageWnd.h"
#include "wayfarn/CRegistrySetting.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utMsgHub.h"

namespace {

// The grid registers with the hub only to get a sender id, so messages that arrive are dropped
// here.
int32_t Ignore(int32_t, int32_t, utHubParam_C, void*) { return 0; }

const std::vector<CPhotoGridModel::Column_S> kPhotoColumns = {
    {IDS_PHOTO_NAME, 100}, {IDS_DATE, 130},      {IDS_PLACE_MARK, 100},
    {IDS_LATITUDE, 100},   {IDS_LONGITUDE, 100}, {IDS_GEO_TAGGED, 100},
};

}  // namespace

CPhotoGridListWnd::CPhotoGridListWnd(QWidget* parent) : QTableView(parent), m_model(this) {
  m_hubId = GetPrjMsgHub().Register(&Ignore, nullptr);
  setModel(&m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  setWordWrap(false);
}

CPhotoGridListWnd::~CPhotoGridListWnd() { GetPrjMsgHub().Unregister(m_hubId); }

// Called from FillPhotos and not from the constructor, where a virtual call would reach this
// version even in a derived grid.
void CPhotoGridListWnd::MakeRows(std::vector<CPhotoGridModel::Column_S>& columns,
                                 std::vector<CPhotoGridModel::Row_S>& rows) {
  columns = kPhotoColumns;
  // Read once, so that all rows of a fill show their coordinates in the same unit.
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  const auto& photos = CPhotoManager::GetInstance().Photos();
  rows.reserve(photos.size());
  for (const auto& photo : photos) rows.push_back({photo.get(), true, PhotoGridCells(*photo, unit)});
}

void CPhotoGridListWnd::FillPhotos() {
  WaitCursor wait;
  std::vector<CPhotoGridModel::Column_S> columns;
  std::vector<CPhotoGridModel::Row_S> rows;
  MakeRows(columns, rows);
  // The reset also drops the selection and the current index, so a caller that wants a row
  // selected must select it after the fill.
  m_model.Reset(std::move(columns), std::move(rows));
  FitColumns();
  viewport()->update();
}

void CPhotoGridListWnd::FitColumns() {
  // Each column keeps its width unless its caption or a cell needs more.
  for (size_t i = 0; i < m_model.Columns().size(); ++i) {
    const int column = static_cast<int>(i);
    // Starts from the model's width, not the present one, so a column can shrink again. With a
    // width of 100, a cell that needs 140 and a caption that needs 90, the column becomes 140.
    setColumnWidth(column, std::max({m_model.Columns()[i].width, sizeHintForColumn(column),
                                     horizontalHeader()->sectionSizeHint(column)}));
  }
}

void CPhotoGridListWnd::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  FitColumns();
}

void CPhotoGridListWnd::ClearGrid(bool repaint) {
  m_model.Clear();
  if (repaint) viewport()->update();
}

void CPhotoGridListWnd::UpdateColumnCaptions() {
  m_model.UpdateCaptions();
  FitColumns();
  horizontalHeader()->viewport()->update();
}

// Finds the rows by address and kind without reading the record. An object that is not in the grid
// clears the selection; a null one leaves it.
void CPhotoGridListWnd::SelectRows(bool isPhoto, const void* object) {
  if (object == nullptr) return;
  std::vector<int> matching;
  for (int row = 0; row < m_model.rowCount(); ++row) {
    const CPhotoGridModel::Row_S* record = m_model.RowAt(row);
    if (record->isPhoto == isPhoto && record->object == object) matching.push_back(row);
  }
  // A record among the selected rows keeps the user's selection of several rows.
  for (int row : matching) {
    // Returns before anything changes: with rows 2, 3 and 4 selected, a call for the record of row
    // 3 leaves all three selected.
    if (selectionModel()->isRowSelected(row, QModelIndex())) return;
  }
  clearSelection();
  for (int row : matching) {
    selectionModel()->select(m_model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (matching.empty()) return;
  const QModelIndex first = m_model.index(matching.front(), 0);
  // NoUpdate moves the focus without altering the rows just selected. No message follows, since
  // only mouse and key releases send one.
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  scrollTo(first);
}

void CPhotoGridListWnd::SelectPhoto(const CPhoto* photo) { SelectRows(true, photo); }

// Only addresses are compared, so this may be asked about a row whose record is already gone.
bool CPhotoGridListWnd::IsLive(const CPhotoGridModel::Row_S& row) {
  if (row.isPhoto) return CPhotoPageWnd::IsHeld(static_cast<const CPhoto*>(row.object));
  const auto& media = CPhotoManager::GetInstance().Media();
  return std::any_of(media.begin(), media.end(), [&row](const auto& item) { return item.get() == row.object; });
}

std::vector<CPhoto*> CPhotoGridListWnd::GetSelectedPhotos() const {
  std::vector<CPhoto*> photos;
  if (m_model.rowCount() == 0 || m_model.columnCount() == 0) return photos;
  // The held addresses are gathered once, so each selected row needs one lookup instead of a pass
  // over all photos.
  std::unordered_set<const void*> held;
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) held.insert(photo.get());
  QModelIndexList selected = selectionModel()->selectedRows();
  // Qt does not promise the order of selectedRows: rows picked as 5 and then 2 must come back as
  // 2, 5.
  std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : selected) {
    const CPhotoGridModel::Row_S* row = m_model.RowAt(index.row());
    if (row != nullptr && row->isPhoto && held.count(row->object) != 0) photos.push_back(static_cast<CPhoto*>(row->object));
  }
  return photos;
}

const CPhotoGridModel::Row_S* CPhotoGridListWnd::FocusedRow() const {
  // Without a current index the row is -1, for which RowAt gives null.
  const CPhotoGridModel::Row_S* row = m_model.RowAt(currentIndex().row());
  return row != nullptr && IsLive(*row) ? row : nullptr;
}

CPhoto* CPhotoGridListWnd::GetFocusedPhoto() const {
  const CPhotoGridModel::Row_S* row = FocusedRow();
  return row != nullptr && row->isPhoto ? static_cast<CPhoto*>(row->object) : nullptr;
}

// Virtual, so a derived grid can report other kinds of rows. Here a focused row that is no photo,
// or whose photo is gone, sends nothing.
void CPhotoGridListWnd::TellFocusedRow() {
  CPhoto* photo = GetFocusedPhoto();
  if (photo != nullptr) PhotoPickedMsg::Send(m_hubId, photo);
}

void CPhotoGridListWnd::mouseReleaseEvent(QMouseEvent* event) {
  // The base class handles the release first, so the message goes out after the view has finished
  // its own work. A click on the empty area below the rows sends nothing.
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) TellFocusedRow();
}

void CPhotoGridListWnd::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  // Any key counts, so the focused photo is sent again even when the key did not move the focus.
  TellFocusedRow();
}

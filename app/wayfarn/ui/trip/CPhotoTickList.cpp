/*
 * Shows photos as tiles that can be ticked, and keeps the rule that a selected row is ticked.
 * Changes of items and of the selection both arrive in OnItemsChanged, which restores that rule
 * and then emits ticksChanged. Code that changes many rows sets m_updating, so that its own item
 * signals are ignored and listeners hear of the finished state.
 */
#include "wayfarn/ui/trip/CPhotoTickList.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "CPhoto.h"
#include "ItemObject.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CPhotoTickList::CPhotoTickList(QWidget* parent) : QListWidget(parent) {
  StyleTileList(this);
  connect(this, &QListWidget::itemChanged, this, &CPhotoTickList::OnItemsChanged);
  connect(this, &QListWidget::itemSelectionChanged, this, &CPhotoTickList::OnItemsChanged);
}

void CPhotoTickList::StyleTileList(QListWidget* list) {
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(120, 90));
  list->setResizeMode(QListView::Adjust);
  list->setMovement(QListView::Static);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSpacing(4);
}

QListWidgetItem* CPhotoTickList::MakeRow(CPhoto& photo, const QImage& tile) {
  auto* row = new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), QString::fromStdU16String(photo.GetFileName()));
  row->setData(Qt::UserRole, ItemObject(&photo));
  return row;
}

CPhoto* CPhotoTickList::PhotoOf(const QListWidgetItem* row) {
  return ObjectOfItem<CPhoto>(row->data(Qt::UserRole));
}

// The tiles are matched to the photos by index, so there must be at least as many tiles as photos,
// and no photo pointer may be null.
void CPhotoTickList::Fill(const std::vector<CPhoto*>& photos, const std::vector<QImage>& tiles) {
  m_updating = true;
  setUpdatesEnabled(false);
  clear();
  for (size_t i = 0; i < photos.size(); ++i) {
    QListWidgetItem* row = MakeRow(*photos[i], tiles[i]);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Checked);
    addItem(row);
  }
  setUpdatesEnabled(true);
  m_updating = false;
  emit ticksChanged();
}

// Unticking a row that is still selected is undone here.
void CPhotoTickList::OnItemsChanged() {
  if (m_updating) return;
  // setCheckState emits itemChanged, which would call this method again from inside the loop.
  m_updating = true;
  for (QListWidgetItem* row : selectedItems()) row->setCheckState(Qt::Checked);
  m_updating = false;
  emit ticksChanged();
}

void CPhotoTickList::SetAllTicked(bool ticked) {
  m_updating = true;
  for (int i = 0; i < count(); ++i) item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  m_updating = false;
  // Runs the rule once for the whole batch, so selected rows are ticked again even when ticked is
  // false. With five rows of which two are selected, SetAllTicked(false) leaves two ticks.
  OnItemsChanged();
}

void CPhotoTickList::ClearTicks() {
  // The selection has to go first, otherwise SetAllTicked would tick the selected rows again.
  clearSelection();
  SetAllTicked(false);
}

std::vector<CPhoto*> CPhotoTickList::TickedPhotos() const {
  std::vector<CPhoto*> ticked;
  for (int i = 0; i < count(); ++i)
    if (item(i)->checkState() == Qt::Checked) ticked.push_back(PhotoOf(item(i)));
  return ticked;
}

QString CPhotoTickList::CounterText() const {
  return LangText(IDS_PHOTOS_SELECTED, {static_cast<int32_t>(TickedPhotos().size()), count()});
}

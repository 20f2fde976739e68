/*
 * Shows the chosen photos as a two-column table and carries edited comments back to them.
 * FillComments builds one row per photo and puts the photo itself into the comment cell's user
 * data; WriteChangedComments later reads it from there, so it needs no row-to-photo lookup. The
 * photo list is borrowed: its photos must stay alive as long as the rows do.
 */
#include "wayfarn/ui/social/CPhotoCommentGridListWnd.h"

#include <QHeaderView>

#include "CPhoto.h"
#include "ItemObject.h"
#include "LangText.h"
#include "wayfarn/ThumbnailTile.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr int kPhotoColumnWidth = 200;
constexpr int kCommentColumnWidth = 470;

}  // namespace

CPhotoCommentGridListWnd::CPhotoCommentGridListWnd(QWidget* parent) : QTableWidget(parent) {
  verticalHeader()->hide();
  setIconSize(QSize(120, 90));
  setWordWrap(true);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  horizontalHeader()->setStretchLastSection(true);
}

void CPhotoCommentGridListWnd::ClearGrid() {
  // clear() drops items and headers but keeps the table's dimensions, so both counts are zeroed as
  // well.
  clear();
  setRowCount(0);
  setColumnCount(0);
}

void CPhotoCommentGridListWnd::FillComments() {
  WaitCursor wait;
  ClearGrid();
  if (m_photos == nullptr) return;
  setColumnCount(2);
  setRowCount(static_cast<int>(m_photos->size()));
  setHorizontalHeaderLabels({LangText(IDS_FB_PHOTO_COLUMN), LangText(IDS_FB_COMMENT_COLUMN)});
  setColumnWidth(0, kPhotoColumnWidth);
  setColumnWidth(1, kCommentColumnWidth);
  for (int row = 0; row < rowCount(); ++row) {
    CPhoto* photo = (*m_photos)[static_cast<size_t>(row)];
    auto* picture = new QTableWidgetItem;
    // Without the editable flag the picture cell stays read-only, although every edit trigger is
    // on for the table.
    picture->setFlags(Qt::ItemIsEnabled);
    picture->setData(Qt::DecorationRole, QPixmap::fromImage(DrawThumbnailTile(photo->GetThumbnail(100), 120, 90)));
    setItem(row, 0, picture);
    auto* comment = new QTableWidgetItem(QString::fromStdU16String(photo->GetComment()));
    comment->setData(Qt::UserRole, ItemObject(photo));
    setItem(row, 1, comment);
    setRowHeight(row, kRowHeight);
  }
}

int CPhotoCommentGridListWnd::WriteChangedComments() {
  // An open editor hands its text over first.
  setCurrentItem(nullptr);
  int written = 0;
  for (int row = 0; row < rowCount(); ++row) {
    const QTableWidgetItem* cell = item(row, 1);
    if (cell == nullptr) continue;
    auto* photo = ObjectOfItem<CPhoto>(cell->data(Qt::UserRole));
    const std::u16string text = cell->text().toStdU16String();
    // Unchanged text leaves the photo alone, so a second call without edits in between returns 0.
    if (photo == nullptr || text == photo->GetComment()) continue;
    photo->SetComment(text);
    ++written;
  }
  return written;
}

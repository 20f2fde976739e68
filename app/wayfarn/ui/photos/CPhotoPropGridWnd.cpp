/*
 * Fills a one-column table with a photo's property texts, one row per property, after resetting
 * each row so that nothing of the photo before remains.
 */
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"

#include <QHeaderView>

#include "CPhoto.h"
#include "LangText.h"
#include "wayfarn/ui/photos/PropertyGridLook.h"
#include "wayfarn/PhotoPropertyTexts.h"
#include "WaitCursor.h"

CPhotoPropGridWnd::CPhotoPropGridWnd(QWidget* parent) : QTableWidget(kPhotoPropertyRows, 1, parent) {
  SetPropertyGridLook(*this);
  ResetRows();
}

void CPhotoPropGridWnd::ResetRows() {
  clearContents();
  setRowCount(kPhotoPropertyRows);
  setColumnCount(1);
  for (int row = 0; row < kPhotoPropertyRows; ++row) setItem(row, 0, new QTableWidgetItem);
  UpdateRowCaptions();
}

// Replaces only the header items, so the values shown stay when the captions change.
void CPhotoPropGridWnd::UpdateRowCaptions() {
  const auto& captions = PhotoPropertyCaptions();
  for (int row = 0; row < kPhotoPropertyRows; ++row) {
    setVerticalHeaderItem(row, new QTableWidgetItem(LangText(captions[static_cast<size_t>(row)])));
  }
  viewport()->update();
}

void CPhotoPropGridWnd::ShowPhoto(const CPhoto* photo) {
  WaitCursor wait;
  ResetRows();
  if (photo == nullptr) return;
  const PhotoPropertyTexts_T texts = PhotoPropertyTexts(PhotoProperties_S::Of(*photo));
  for (int row = 0; row < kPhotoPropertyRows; ++row) {
    // ResetRows has just put an item in each row, so item() is not null here.
    item(row, 0)->setText(QString::fromStdU16String(texts[static_cast<size_t>(row)]));
  }
}

// A row outside the table has no cell and gives an empty text.
QString CPhotoPropGridWnd::Value(int row) const {
  const QTableWidgetItem* cell = item(row, 0);
  return cell != nullptr ? cell->text() : QString();
}

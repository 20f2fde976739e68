/*
 * Shows four values of one media item in a one-column table. ShowMedia fills name and date, while
 * size and duration stay empty until SetMediaInfo brings them.
 */
#include "wayfarn/ui/photos/CMediaPropGridWnd.h"

#include <QHeaderView>
#include <string>

#include "CMediaFile.h"
#include "LangText.h"
#include "wayfarn/ui/photos/PropertyGridLook.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// The order must match Row_E, since the row number is the index here.
constexpr uint32_t kCaptions[CMediaPropGridWnd::kRowCount] = {IDS_NAME, IDS_DATE_TIME, IDS_VIDEO_SIZE,
                                                               IDS_MEDIA_DURATION};

// The path of the item last shown, kept for the whole run.
std::u16string& ShownPath() {
  static std::u16string path;
  return path;
}

}  // namespace

CMediaPropGridWnd::CMediaPropGridWnd(QWidget* parent) : QTableWidget(kRowCount, 1, parent) {
  SetPropertyGridLook(*this);
  verticalHeader()->setMinimumWidth(80);
  ResetRows(false);
}

void CMediaPropGridWnd::ResetRows(bool repaint) {
  ShownPath().clear();
  clearContents();
  setRowCount(kRowCount);
  setColumnCount(1);
  // Every row gets a cell, which the table owns. ShowMedia and SetMediaInfo use these cells
  // without a null test.
  for (int row = 0; row < kRowCount; ++row) setItem(row, 0, new QTableWidgetItem);
  UpdateRowCaptions();
  if (repaint) viewport()->update();
}

void CMediaPropGridWnd::UpdateRowCaptions() {
  for (int row = 0; row < kRowCount; ++row) setVerticalHeaderItem(row, new QTableWidgetItem(LangText(kCaptions[row])));
  viewport()->update();
}

void CMediaPropGridWnd::ShowMedia(const CMediaFile* media) {
  // Null never counts as already shown, so it always empties the rows.
  if (media != nullptr && media->GetPath() == ShownPath()) return;
  WaitCursor wait;
  ResetRows(false);
  if (media != nullptr) {
    // Must follow ResetRows, which clears the remembered path.
    ShownPath() = media->GetPath();
    item(kNameRow, 0)->setText(QString::fromStdU16String(media->GetFileName()));
    item(kDateRow, 0)->setText(QString::fromStdU16String(media->GetDateText() + u" " + media->GetTimeText()));
  }
  viewport()->update();
}

void CMediaPropGridWnd::SetMediaInfo(const QString& size, const QString& duration) {
  item(kSizeRow, 0)->setText(size);
  item(kDurationRow, 0)->setText(duration);
  viewport()->update();
}

// A row without a cell, such as one out of range, gives an empty string.
QString CMediaPropGridWnd::Value(int row) const {
  const QTableWidgetItem* cell = QTableWidget::item(row, 0);
  return cell != nullptr ? cell->text() : QString();
}

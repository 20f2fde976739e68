/*
 * Lists a folder's session files as rows of a tick cell and a display name. Refill reads the
 * folder set before it, copies the paths into the caller's vector and builds one row per path, so
 * row number and vector index name the same file. TickedPaths relies on that match to turn ticked
 * rows back into paths. The header's tick box drives all rows through SetAllTicked.
 */
#include "CGridBinFileList.h"

#include <QCheckBox>
#include <QHeaderView>

#include "LangText.h"
#include "V9kDrive.h"
#include "WaitCursor.h"
#include "WayfarnStrings.h"

namespace {

// The file name without its folder and its last four characters.
utWString_C BaseName(const utWString_C& path) {
  std::u16string text(path.GetStr(), path.GetLength());
  const size_t slash = text.find_last_of(u"/\\");
  if (slash != std::u16string::npos) text.erase(0, slash + 1);
  // "D:/Run/trip01.BIN" is first cut to "trip01.BIN", then to "trip01". The size check keeps the
  // unsigned subtraction from wrapping on a short name, which becomes empty.
  text.resize(text.size() > 4 ? text.size() - 4 : 0);
  return utWString_C(text.c_str());
}

}  // namespace

CGridBinFileList::CGridBinFileList(QWidget* parent) : QTableWidget(0, 2, parent), m_header(new QCheckBox(horizontalHeader())) {
  setHorizontalHeaderLabels({QString(), LangText(IDS_RECORD_NAME)});
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(0, 30);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(m_header, &QCheckBox::toggled, this, &CGridBinFileList::SetAllTicked);
  PlaceHeaderBox();
}

void CGridBinFileList::Refill() {
  WaitCursor wait;
  setRowCount(0);
  // Blocked so that clearing the box does not run SetAllTicked.
  m_header->blockSignals(true);
  m_header->setChecked(false);
  m_header->blockSignals(false);
  std::vector<utWString_C> listed;
  V9kDrive::ListSessionFiles(m_folder, listed);
  if (m_paths != nullptr) *m_paths = listed;
  setRowCount(static_cast<int>(listed.size()));
  for (size_t row = 0; row < listed.size(); ++row) {
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    tick->setCheckState(Qt::Unchecked);
    setItem(static_cast<int>(row), 0, tick);
    setItem(static_cast<int>(row), 1,
            new QTableWidgetItem(LangQString(V9kDrive::SessionDisplayName(BaseName(listed[row])))));
  }
}

std::vector<utWString_C> CGridBinFileList::TickedPaths() const {
  std::vector<utWString_C> ticked;
  // The vector belongs to the caller and may be absent or shorter than the grid, so both counts
  // limit the loop.
  for (int row = 0; row < rowCount() && m_paths != nullptr && static_cast<size_t>(row) < m_paths->size(); ++row) {
    if (item(row, 0)->checkState() == Qt::Checked) ticked.push_back((*m_paths)[static_cast<size_t>(row)]);
  }
  return ticked;
}

void CGridBinFileList::SetAllTicked(bool ticked) {
  for (int row = 0; row < rowCount(); ++row) item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void CGridBinFileList::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  PlaceHeaderBox();
}

void CGridBinFileList::PlaceHeaderBox() {
  const QSize box = m_header->sizeHint();
  const int height = horizontalHeader()->sizeHint().height();
  // The box is a free child of the header, not laid out by it. In the 30 pixel column a box 16
  // wide starts at (30 - 16) / 2 + 2 = 9.
  m_header->setGeometry((columnWidth(0) - box.width()) / 2 + 2, (height - box.height()) / 2, box.width(), box.height());
}

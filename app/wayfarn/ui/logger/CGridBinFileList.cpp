/*
 * Lists the session files of a folder with a tick box each and returns the paths of the ticked
 * ones. Refill writes the paths to the caller's vector in row order, and TickedPaths matches the
 * two by position, so neither may be reordered in between.
 */
#include "wayfarn/ui/logger/CGridBinFileList.h"

#include <QHeaderView>

#include "LangText.h"
#include "wayfarn/V9kDrive.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

CGridBinFileList::CGridBinFileList(QWidget* parent) : CCheckGridWnd({LangText(IDS_RECORD_NAME)}, {30}, parent) {
  horizontalHeader()->setStretchLastSection(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CGridBinFileList::Refill() {
  WaitCursor wait;
  std::vector<utWString_C> listed;
  V9kDrive::ListSessionFiles(m_folder, listed);
  if (m_paths != nullptr) *m_paths = listed;
  std::vector<CheckRow_S> rows;
  for (const utWString_C& path : listed)
    rows.push_back({nullptr, false, {LangQString(V9kDrive::ListedName(path))}});
  SetRows(std::move(rows), false);
}

std::vector<utWString_C> CGridBinFileList::TickedPaths() const {
  std::vector<utWString_C> ticked;
  const std::vector<CheckRow_S>& rows = Model()->Rows();
  // Stops at the shorter of the two lists; without a path vector the result is empty.
  for (size_t row = 0; row < rows.size() && m_paths != nullptr && row < m_paths->size(); ++row) {
    if (rows[row].checked) ticked.push_back((*m_paths)[row]);
  }
  return ticked;
}

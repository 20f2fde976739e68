#include "wayfarn/ui/logger/CGridBinFileList.h"

#include <QHeaderView>

#include "LangText.h"
#include "wayfarn/V9kDrive.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// The file name without its folder and its last four characters.
utWString_C BaseName(const utWString_C& path) {
  std::u16string text(path.GetStr(), path.GetLength());
  const size_t slash = text.find_last_of(u"/\\");
  if (slash != std::u16string::npos) text.erase(0, slash + 1);
  text.resize(text.size() > 4 ? text.size() - 4 : 0);
  return utWString_C(text.c_str());
}

}  // namespace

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
    rows.push_back({nullptr, false, {LangQString(V9kDrive::SessionDisplayName(BaseName(path)))}});
  SetRows(std::move(rows), false);
}

std::vector<utWString_C> CGridBinFileList::TickedPaths() const {
  std::vector<utWString_C> ticked;
  const std::vector<CheckRow_S>& rows = Model()->Rows();
  for (size_t row = 0; row < rows.size() && m_paths != nullptr && row < m_paths->size(); ++row) {
    if (rows[row].checked) ticked.push_back((*m_paths)[row]);
  }
  return ticked;
}

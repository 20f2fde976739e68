#pragma once

#include <vector>

#include "CCheckGridWnd.h"
#include "utWString.h"

// The session files of one category folder: a tick box and the display name per .BIN file, and a
// tick box in the header that ticks or unticks every row. Rows start unticked.
class CGridBinFileList : public CCheckGridWnd {
 public:
  explicit CGridBinFileList(QWidget* parent = nullptr);

  // The folder to list (empty: none) and where the listed paths go, row by row.
  void SetFolder(const utWString_C& folder) { m_folder = folder; }
  void SetListedPaths(std::vector<utWString_C>* paths) { m_paths = paths; }
  // Rebuilds the rows from the folder.
  void Refill();
  // The listed paths of the ticked rows, in row order.
  std::vector<utWString_C> TickedPaths() const;
  void SetAllTicked(bool ticked) { Model()->SetHeaderChecked(ticked); }

 private:
  utWString_C m_folder;
  std::vector<utWString_C>* m_paths = nullptr;
};

#pragma once

#include <QTableWidget>
#include <vector>

#include "utWString.h"

class QCheckBox;

// The session files of one category folder: a tick box and the display name per .BIN file, and a
// tick box in the header that ticks or unticks every row.
class CGridBinFileList : public QTableWidget {
  Q_OBJECT

 public:
  explicit CGridBinFileList(QWidget* parent = nullptr);

  // The folder to list (empty: none) and where the listed paths go, row by row.
  void SetFolder(const utWString_C& folder) { m_folder = folder; }
  void SetListedPaths(std::vector<utWString_C>* paths) { m_paths = paths; }
  // Rebuilds the rows from the folder.
  void Refill();
  // The listed paths of the ticked rows, in row order.
  std::vector<utWString_C> TickedPaths() const;
  void SetAllTicked(bool ticked);
  QCheckBox* HeaderBox() const { return m_header; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceHeaderBox();

  utWString_C m_folder;
  std::vector<utWString_C>* m_paths = nullptr;
  QCheckBox* m_header;
};

#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <cstdint>
#include <vector>

#include "utWString.h"

class QLabel;
class QPushButton;

// One column of file names, one row per path of the caller's array; a click on a row chooses it.
class CGridBinList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CGridBinList(QWidget* parent = nullptr);

  void SetPaths(const std::vector<utWString_C>* paths) { m_paths = paths; }
  void Refill();
  // The index of the row last clicked; 0 until then.
  int32_t ChosenIndex() const { return m_chosen; }

 private:
  const std::vector<utWString_C>* m_paths = nullptr;
  int32_t m_chosen = 0;
};

// The choice of one of the trip's stored logs for the raw data manager; OK is offered only when
// there is a log to choose, and an empty list says why it is empty.
class CDlgChooseBinForRawManager : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgChooseBinForRawManager(QWidget* parent = nullptr);

  CGridBinList* Grid() const { return m_grid; }
  QPushButton* OkButton() const { return m_ok; }
  QLabel* Hint() const { return m_hint; }
  int exec() override;

 private:
  CGridBinList* m_grid;
  QPushButton* m_ok;
  QLabel* m_hint;
};

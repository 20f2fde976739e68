#pragma once

#include <QDialog>

#include <array>

#include "velorit/SportStatTable.h"

class CSportStatTableWnd;
class QCheckBox;

// "Export Report...": eight check boxes, all checked at start, pick the columns of the statistics
// report; OK exports the table (not owned) with them, Cancel closes without export.
class CStatExportFiledDlg : public QDialog {
 public:
  CStatExportFiledDlg(CSportStatTableWnd* table, QWidget* parent);

  QCheckBox* Box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
  // The boxes in control order, true for checked.
  StatExportFlags Flags() const;

 private:
  void OnOK();

  CSportStatTableWnd* m_table;
  std::array<QCheckBox*, kStatExportColumnCount> m_boxes{};
};

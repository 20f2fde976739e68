#pragma once

#include <QTableView>

#include "velorit/ui/wizards/SelLineModel.h"
#include "utList.h"

// The import selection grid: one row per line found by the log read, with its check box, its
// sport type (a drop-down) and its date, start and end time and length. The line list is the
// wizard's; the rows are built again by every Fill, so earlier checks and types are dropped.
class CWizardSelLineGridListWnd : public QTableView {
 public:
  explicit CWizardSelLineGridListWnd(QWidget* parent = nullptr);

  void SetLineList(const utList_C<vrkLine_C*>* lines) { m_lines = lines; }
  void SetDefaultCheck(bool checked) { m_defaultCheck = checked; }
  void SetDefaultSportType(int32_t type) { m_defaultSportType = type; }
  // Rebuilds the rows from the line list with the settings' distance unit and time zone.
  void Fill();
  void Clear();

  SelLineModel* model() const { return m_model; }

 private:
  SelLineModel* m_model;
  const utList_C<vrkLine_C*>* m_lines = nullptr;
  bool m_defaultCheck = false;
  int32_t m_defaultSportType;
};

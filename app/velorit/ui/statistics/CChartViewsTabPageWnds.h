#pragma once

#include <QTabWidget>

class CStatisticsWorkAreaDlg;

// The tabs of the statistics work area ("Chart View", "Table View"): a change of tab tells the work
// area (not owned), which enables "Show:" for the chart only.
class CChartViewsTabPageWnds : public QTabWidget {
 public:
  CChartViewsTabPageWnds(CStatisticsWorkAreaDlg* owner, QWidget* parent);

 private:
  CStatisticsWorkAreaDlg* m_owner;
};

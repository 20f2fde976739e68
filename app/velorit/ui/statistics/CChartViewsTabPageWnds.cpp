/*
 * Forwards the index of each newly current tab to the work area, or nothing when the owner is
 * null.
 */
#include "velorit/ui/statistics/CChartViewsTabPageWnds.h"

#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"

CChartViewsTabPageWnds::CChartViewsTabPageWnds(CStatisticsWorkAreaDlg* owner, QWidget* parent)
    : QTabWidget(parent), m_owner(owner) {
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_owner) m_owner->EnableShowList(index);
  });
}

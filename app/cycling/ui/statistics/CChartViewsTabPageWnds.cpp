/*
 * Passes the index of the newly current tab to the owner, which may be null.
 */
#include "CChartViewsTabPageWnds.h"

#include "CStatisticsWorkAreaDlg.h"

CChartViewsTabPageWnds::CChartViewsTabPageWnds(CStatisticsWorkAreaDlg* owner, QWidget* parent)
    : QTabWidget(parent), m_owner(owner) {
  connect(this, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_owner) m_owner->EnableShowList(index);
  });
}

/*
 * Builds the navigator side of the page at once and the work area only on request. The constructor
 * fills this widget with the tree and links the calendar's selection to OnDateSelection, while
 * CreatePage later hands the same variant and active page function to the work area under another
 * parent.
 */
#include "velorit/ui/lapanalysis/CLapAnalysisPageDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"
#include "velorit/CSportDate.h"
#include "velorit/ui/widgets/CTabPageWnds.h"

// The variant is kept as a reference and must outlive the page. activePage is moved into its
// member, so the body passes on m_activePage and not the parameter.
CLapAnalysisPageDlg::CLapAnalysisPageDlg(const LapAnalysisVariant_S& variant, std::function<int()> activePage,
                                         QWidget* navigator)
    : QWidget(navigator),
      m_variant(variant),
      m_activePage(std::move(activePage)),
      m_calendar(new CActivityCalendar(navigator)),
      m_tree(new CActivityTreeCtrl(this)),
      m_commands(new CActivityCmdDlg(navigator)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
  m_commands->SetActivePageFn(m_activePage);
  connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CLapAnalysisPageDlg::OnDateSelection);
}

CLapAnalysisPageDlg::~CLapAnalysisPageDlg() = default;

bool CLapAnalysisPageDlg::CreatePage(QWidget* parent) {
  // m_container is a QPointer: once its parent has deleted the container it reads null, and a new
  // page can be made.
  if (!parent || m_container) return false;
  m_container = new CTabPageWnds(parent);
  m_workArea = new CLapAnalysisWorkAreaDlg(m_variant, m_activePage, m_container);
  m_container->addTab(m_workArea, QStringLiteral("WorkArea"));
  m_container->SetStripVisible(false);
  return true;
}

void CLapAnalysisPageDlg::OnDateSelection() {
  const QDate date = m_calendar->selectedDate();
  QTreeWidgetItem* item = m_tree->DayItem(CSportDate(date.year(), date.month(), date.day()));
  // A day without an entry in the tree leaves the selection as it was.
  if (!item) return;
  if (item->parent()) item->parent()->setExpanded(true);
  m_tree->setCurrentItem(item);
}

void CLapAnalysisPageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

/*
 * Ties the navigator pane, the command pane and the three work-area tabs of weight control
 * together and keeps them current through the message hub. The constructor builds the panes and
 * registers the listener, while CreatePage builds the tabs later under another parent. CreatePage
 * has to run before a users or sport data message arrives, because HubCallback uses m_calendar
 * directly.
 */
#include "velorit/ui/health/CWeightCtrlPageDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlCalenderDlg.h"
#include "velorit/ui/health/CWeightCtrlCmdDlg.h"
#include "velorit/ui/health/CWeightCtrlGoalDlg.h"
#include "velorit/ui/health/CWeightCtrlPaneWebInfo.h"
#include "velorit/ui/health/CWeightCtrlStatusDlg.h"
#include "LangText.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/WeightCtrlStrings.h"

namespace {

// These indexes must follow the order of the addTab calls in CreatePage, since the areas and the
// focus windows are registered by them.
constexpr int kCalendarTab = 0;
constexpr int kGoalTab = 1;
constexpr int kStatusTab = 2;

}  // namespace

// The command pane becomes a child of the parent, not of this widget, so it can be laid out beside
// the page.
CWeightCtrlPageDlg::CWeightCtrlPageDlg(QWidget* parent)
    : QWidget(parent), m_paneTabs(new CTabPageWnds(this)), m_pane(new CWeightCtrlPaneWebInfo(m_paneTabs)),
      m_cmd(new CWeightCtrlCmdDlg(parent)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_paneTabs);
  m_paneTabs->addTab(m_pane, QString::fromUtf16(m_pane->GetCaption()));
  m_paneTabs->SetStripVisible(false);
  m_listenerId = GetAppMsgHub().Register(&CWeightCtrlPageDlg::HubCallback, this);
  m_pane->ShowPaneInfo();
}

// The hub holds a raw pointer to this page, so the listener has to go before the page does.
CWeightCtrlPageDlg::~CWeightCtrlPageDlg() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

bool CWeightCtrlPageDlg::CreatePage(QWidget* parent) {
  m_workArea = new CTabPageWnds(parent);
  m_calendar = new CWeightCtrlCalenderDlg(m_workArea);
  // Each area gets its host and its own index; the status area compares the two to tell whether it
  // is the tab on show.
  m_calendar->SetHostTab(m_workArea, kCalendarTab);
  m_goal = new CWeightCtrlGoalDlg(m_workArea);
  m_status = new CWeightCtrlStatusDlg(m_workArea);
  m_goal->SetHostTabWindow(m_workArea);
  m_goal->SetOwnTabIndex(kGoalTab);
  m_status->SetHostTabWindow(m_workArea);
  m_status->SetOwnTabIndex(kStatusTab);
  m_workArea->addTab(m_calendar, LangText(IDS_WC_CALENDAR));
  m_workArea->addTab(m_goal, LangText(IDS_WC_WORKOUT_STATUS_TRACKING));
  m_workArea->addTab(m_status, LangText(IDS_WC_FITNESS_STATUS_TRACKING));
  m_workArea->AddFocusWindow(kCalendarTab, m_calendar);
  m_workArea->AddFocusWindow(kGoalTab, m_goal);
  m_workArea->AddFocusWindow(kStatusTab, m_status);
  return true;
}

void CWeightCtrlPageDlg::RefreshGoalPlan() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  CSportDate start;
  double startWeight = 0, startFat = 0, goal = 0;
  // The plan values are read only because the call needs them; its result alone decides whether
  // the wizard opens.
  if (!user->GetGoal().GetWeightPlan(start, startWeight, startFat, goal)) RunGoalSettingWizard(0);
}

int32_t CWeightCtrlPageDlg::HubCallback(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* page = static_cast<CWeightCtrlPageDlg*>(user);
  // A message this page sent itself needs no reaction.
  if (sender == page->m_listenerId) return 0;
  if (code == kAppHubUsersChanged || code == kAppHubSportDataChanged) {
    // The status area isn't refreshed here because it has its own hub listener.
    page->m_calendar->Refresh(false);
    page->m_pane->ShowPaneInfo();
  } else if (code == kAppHubLanguageChanged) {
    page->m_pane->ShowPaneInfo();
    page->m_cmd->UpdateTexts();
  }
  return 0;
}

void CWeightCtrlPageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

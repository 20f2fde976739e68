/*
 * Assembles the activities page: the tree, calendar and command panel for the navigator, and a
 * work area of three tabs. The constructor makes the navigator's part; the work area needs a later
 * call of CreateWorkArea, and until then the window getters give null and ReloadTexts does
 * nothing. Only the summary window is made at once. The map, graph and replay windows come from
 * their getters, called by the event filter when a tab shows or earlier by someone else. A day
 * picked in the calendar selects a tree item, and the tree tells the other views through the hub.
 */
#include "velorit/ui/activity/CActivityPageDlg.h"

#include <QEvent>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ActivityPageStrings.h"
#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/CThinFrame.h"
#include "LangText.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"

namespace {

// These numbers serve both as tab positions and as keys for AddPageWindow, so CreateWorkArea must
// add its tabs in this order.
constexpr int kSummaryPage = 0;
constexpr int kGraphPage = 1;
constexpr int kReplayPage = 2;
constexpr int kMapHeight = 350;
constexpr int kGraphHeight = 300;
constexpr int kMinimumPaneHeight = 10;

}  // namespace

CActivityPageDlg::CActivityPageDlg(QWidget* navigator)
    : QWidget(navigator),
      m_calendar(new CActivityCalendar(navigator)),
      m_tree(new CActivityTreeCtrl(this)),
      m_commands(new CActivityCmdDlg(navigator)) {
  // Only the tree lies in this layout. The calendar and the command panel are children of the
  // navigator, which owns them and outlives this page as its parent.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
  connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CActivityPageDlg::OnDateSelection);
  m_listener = GetAppMsgHub().Register(&CActivityPageDlg::OnHubMessage, this);
}

CActivityPageDlg::~CActivityPageDlg() { GetAppMsgHub().Unregister(m_listener); }

bool CActivityPageDlg::CreateWorkArea(QWidget* parent) {
  if (!parent || m_workArea) return false;
  m_workArea = new CTabPageWnds(parent);
  m_summary = MakeActivityWindow(
      {ActivityWindow_E::kSummary, m_workArea, m_workArea, kSummaryPage, m_tree->GetSelectedTrack()},
      LangText(IDS_TAB_SUMMARY));
  m_workArea->addTab(m_summary, LangText(IDS_TAB_SUMMARY));
  m_workArea->AddPageWindow(kSummaryPage, m_summary);

  // The Graph and Play windows, with their page views, are made when their tab first shows (or
  // when asked for), not with the page.
  m_splitter = new QSplitter(Qt::Vertical, m_workArea);
  // Keeps the user from dragging the map or the graph down to nothing; each pane keeps its minimum
  // height.
  m_splitter->setChildrenCollapsible(false);
  m_workArea->addTab(m_splitter, LangText(IDS_TAB_GRAPH));
  m_splitter->installEventFilter(this);
  // The page starts empty, but its layout must exist now, because GetTrackPlayDlg adds the window
  // to it.
  m_replayPage = new QWidget(m_workArea);
  (new QVBoxLayout(m_replayPage))->setContentsMargins(0, 0, 0, 0);
  m_workArea->addTab(m_replayPage, LangText(IDS_TAB_PLAY));
  m_replayPage->installEventFilter(this);
  return true;
}

bool CActivityPageDlg::eventFilter(QObject* watched, QEvent* event) {
  // A tab page is shown before the work area announces the page, so the windows made here get
  // the focus that the page change gives.
  if (event->type() == QEvent::Show) {
    // The tab may show many times; after the first time the getters find their windows and make
    // nothing.
    if (watched == m_splitter) GetMapDlg();
    if (watched == m_replayPage) GetTrackPlayDlg();
  }
  return QWidget::eventFilter(watched, event);
}

QWidget* CActivityPageDlg::GetMapDlg() {
  // Map and graph are made together, so asking for either one creates both.
  MakeGraphPanes();
  return m_map;
}

QWidget* CActivityPageDlg::GetGraphDlg() {
  MakeGraphPanes();
  return m_graph;
}

QWidget* CActivityPageDlg::GetTrackPlayDlg() {
  if (m_replay || !m_replayPage) return m_replay;
  // A window made this late has missed the earlier selection messages, so it is handed the tree's
  // current activity.
  m_replay = MakeActivityWindow(
      {ActivityWindow_E::kReplay, m_replayPage, m_workArea, kReplayPage, m_tree->GetSelectedTrack()},
      LangText(IDS_TAB_PLAY));
  m_replayPage->layout()->addWidget(m_replay);
  m_workArea->AddPageWindow(kReplayPage, m_replay);
  // The page may already be on screen, where a newly made child stays hidden until it is shown.
  m_replay->show();
  return m_replay;
}

void CActivityPageDlg::MakeGraphPanes() {
  // m_map stands for both panes: it is set by the first of the two calls below. Without a splitter
  // there is no work area yet.
  if (m_map || !m_splitter) return;
  m_mapContainer = MakeFramedPane(ActivityWindow_E::kMap, LangText(IDS_GOOGLE_MAP_TAB), m_map);
  m_graphContainer = MakeFramedPane(ActivityWindow_E::kGraph, LangText(IDS_GRAPH_VIEW_TAB), m_graph);
  // Set once both panes are in. The splitter treats the sizes as proportions of its real height:
  // 1300 pixels for the panes give 700 to the map and 600 to the graph.
  m_splitter->setSizes({kMapHeight, kGraphHeight});
}

CTabPageWnds* CActivityPageDlg::MakeFramedPane(ActivityWindow_E which, const QString& title,
                                               QWidget*& window) {
  auto* container = new CTabPageWnds(m_splitter);
  container->SetStripVisible(false);
  container->setMinimumHeight(kMinimumPaneHeight);
  m_splitter->addWidget(container);
  // Written straight into the caller's member, m_map or m_graph. The container must exist first,
  // as it is the window's parent.
  window = MakeActivityWindow({which, container, m_workArea, kGraphPage, m_tree->GetSelectedTrack()}, title);
  auto* frame = new CThinFrame;
  frame->Attach(window);
  container->addTab(frame, title);
  // Map and graph are both registered under the Graph page, so that page has two windows.
  m_workArea->AddPageWindow(kGraphPage, window);
  container->show();
  return container;
}

void CActivityPageDlg::SelectDate(const QDate& date) {
  QTreeWidgetItem* item = m_tree->DayItem(CSportDate(date.year(), date.month(), date.day()));
  if (!item) return;
  if (item->parent()) item->parent()->setExpanded(true);
  // This changes the tree's selection, and the tree then broadcasts the activity to the other
  // views.
  m_tree->setCurrentItem(item);
}

void CActivityPageDlg::OnDateSelection() { SelectDate(m_calendar->selectedDate()); }

void CActivityPageDlg::ReloadTexts() {
  // The language can change before the work area is made; its tabs then get the new texts when
  // they are created.
  if (!m_workArea) return;
  m_workArea->setTabText(kSummaryPage, LangText(IDS_TAB_SUMMARY));
  m_workArea->setTabText(kGraphPage, LangText(IDS_TAB_GRAPH));
  m_workArea->setTabText(kReplayPage, LangText(IDS_TAB_PLAY));
}

void CActivityPageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

int32_t CActivityPageDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* self) {
  auto* page = static_cast<CActivityPageDlg*>(self);
  if (sender != page->m_listener && code == kAppHubLanguageChanged) page->ReloadTexts();
  return 0;
}

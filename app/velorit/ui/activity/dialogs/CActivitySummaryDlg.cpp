/*
 * Presents one activity in three panes: summary pages, a map and a chart. Hub messages, tab
 * changes, the axis buttons' callback and the base class's Refresh() all meet in ShowTrack, which
 * loads the panes once TakeTrack agrees. The chart's series are not stored but worked out on each
 * load from m_page and the chart's current axis. The summary window receives this object as its
 * owner, and SetPage is the way a tab change comes back.
 */
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/dialogs/ChartAxisButtons.h"
#include "velorit/ui/activity/dialogs/TrackFileNote.h"
#include "GraphSeriesType.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"
#include "vrkObj.h"

namespace {

constexpr int kRightWidth = 420;
constexpr int kMapHeight = 320;

}  // namespace

CActivitySummaryDlg::CActivitySummaryDlg(QWidget* parent)
    : CActivityWorkDlg(parent),
      m_summaryContainer(new CTabPageWnds(this)),
      m_summary(new CActSummaryPropWnd(this, m_summaryContainer)),
      m_note(new TrackFileNote(this)),
      m_map(std::make_unique<ActivityMapTab>(this, [](CGoogleMapHtmlCtrl& map) { map.SetEnableEarthView(false); })),
      m_chart(new CSportGraphWnd(duUnits_C::Instance().GetDistanceSystem(), this)),
      m_axis(new ChartAxisButtons(m_chart, this, [this] { ShowTrack(GetTrack(), false, false); })) {
  m_chart->SetFollowSelection(false);
  m_summary->setObjectName(QStringLiteral("SummaryPropWnd1290"));
  m_summaryContainer->SetStripVisible(false);
  m_summaryContainer->addTab(m_summary, QStringLiteral("Prop Wnd"));

  auto* axis = new QHBoxLayout;
  axis->addStretch(1);
  axis->addWidget(m_axis->DistanceButton());
  axis->addWidget(m_axis->TimeButton());
  auto* right = new QVBoxLayout;
  m_map->Container()->setFixedHeight(kMapHeight);
  right->addWidget(m_note);
  right->addWidget(m_map->Container());
  right->addLayout(axis);
  right->addWidget(m_chart, 1);
  auto* rightPane = new QWidget(this);
  rightPane->setFixedWidth(kRightWidth);
  rightPane->setLayout(right);
  right->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_summaryContainer, 1);
  layout->addWidget(rightPane);

  // The map control is made here, before Listen() lets a message ask for an activity on it.
  RebuildMapTab(false);
  ReloadTexts();
  SyncAxisButtons();
  Listen();
}

CActivitySummaryDlg::~CActivitySummaryDlg() = default;

std::pair<int, int> CActivitySummaryDlg::SeriesFor(int pageIndex, bool timeAxis) {
  switch (pageIndex) {
    // On these pages the chart draws the quantity that is not on its x axis: distance over time,
    // or time over distance. A switch of axis therefore changes the series, and the axis buttons'
    // callback runs ShowTrack() again.
    case 1:
    case 2:
      return {timeAxis ? kGraphDistance : kGraphTime, kGraphNone};
    case 3:
      return {kGraphSpeed, kGraphNone};
    case 4:
      return {kGraphAltitude, kGraphGrade};
    // Page 0, the starting value of m_page, lands here, as does an index outside 1 to 4.
    default:
      return {kGraphSpeed, kGraphAltitude};
  }
}

void CActivitySummaryDlg::ShowTrack(CSportTrack* track, bool force, bool updateMap) {
  if (!TakeTrack(track, force)) return;
  // A tab or axis change keeps the activity, so those callers pass false and the map is not loaded
  // again.
  if (updateMap) m_map->Show(track);
  m_chart->SetData(track ? track->GetLine() : nullptr, true);
  m_note->ShowFor(track);
  // For example, page 1 on the time axis gives kGraphDistance and kGraphNone, so one curve; page 4
  // gives altitude and grade on either axis.
  const auto [series0, series1] = SeriesFor(m_page, m_chart->IsTimeAxis());
  m_chart->SetSeriesValue(0, series0);
  m_chart->SetSeriesValue(1, series1);
  m_chart->update();
  m_summary->ShowPage(track, m_page);
  // Cleared only after the panes are loaded; the early return above leaves the pending state
  // alone.
  ClearPending();
  SyncAxisButtons();
}

void CActivitySummaryDlg::SetPage(int pageIndex) {
  if (pageIndex == m_page) return;
  // Stored before ShowTrack(), which reads it. If TakeTrack() declines, the new page is still kept
  // and the next load uses it.
  m_page = pageIndex;
  ShowTrack(GetTrack(), false, false);
}

void CActivitySummaryDlg::RebuildMapTab(bool show) { m_map->Rebuild(show, GetTrack()); }

void CActivitySummaryDlg::ReloadTexts() { m_axis->ReloadTexts(); }

void CActivitySummaryDlg::SyncAxisButtons() { m_axis->Sync(); }

void CActivitySummaryDlg::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubSportDataChanged: {
      const auto* change = param.Get(kAppHubSportDataChanged);
      // A removal loads nothing here; the activity to show next comes with a selection message.
      if (!change || change->kind == SportDataChange_S::kActivityRemoved) return;
      CSportTrack* track = GetTrack();
      // A changed line is turned back into its activity, which then becomes the one shown, even if
      // another was held before. With no object, or one of another type, the current activity is
      // loaded again. The type code has to be tested first, because static_cast checks nothing at
      // run time.
      if (change->object && change->object->GetTypeCode() == kVrkLine)
        track = CSportTrack::FromLine(static_cast<const vrkLine_C*>(change->object));
      ShowTrack(track, false, true);
      return;
    }
    case kAppHubActivitySelected: {
      auto* track = param.Read(kAppHubActivitySelected);
      // Only a different activity is loaded, so a repeated selection does not reload map, chart
      // and summary.
      if (track != GetTrack()) ShowTrack(track, false, true);
      return;
    }
    case kAppHubLanguageChanged:
      ReloadTexts();
      return;
    case kAppHubMapEngineChanged:
      // The fresh control is empty, so the current activity goes onto it directly; chart and
      // summary do not depend on the engine and stay as they are.
      RebuildMapTab(true);
      return;
    default:
      return;
  }
}

/*
 * Replays an activity by letting a timer push a slider, whose position is then announced as a
 * track point. OnTimer and a user's drag both end in SyncToSlider; the point comes back through
 * OnHub to OnPointInfo, which updates the properties pane and the chart's mark. Activities arrive
 * through SetTrack, which relies on the base class to put drawing off while the page is hidden.
 * Play and the slider are usable when there is an activity and no Earth view, a rule kept in
 * UpdatePlayControls.
 */
#include "velorit/ui/activity/dialogs/CActivityTrackPlayDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "velorit/ActivityDialogStrings.h"
#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/charts/CSpeedWnd.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/dialogs/CTrackPlayPropWeb.h"
#include "velorit/ui/widgets/CTrackSlider.h"
#include "velorit/ui/activity/dialogs/ChartAxisButtons.h"
#include "velorit/ui/activity/dialogs/ChartSeriesList.h"
#include "GraphSeriesType.h"
#include "LangText.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"
#include "velorit/VeloritStrings.h"

namespace {

// Elapsed times come in units of 100 ns and the chart takes milliseconds: 35,000,000 / 10,000
// gives 3,500 ms.
constexpr int kTicksPerMs = 10000;
constexpr int kSideWidth = 280;

}  // namespace

CActivityTrackPlayDlg::CActivityTrackPlayDlg(QWidget* parent)
    : CActivityWorkDlg(parent),
      m_playGroup(new QGroupBox(this)),
      m_play(new QPushButton(m_playGroup)),
      m_slider(new CTrackSlider(m_playGroup)),
      m_map(std::make_unique<ActivityMapTab>(this, [](CGoogleMapHtmlCtrl& map) { map.SetEnableEarthView(false); })),
      m_speed(new CSpeedWnd(this)),
      m_propertiesContainer(new CTabPageWnds(this)),
      m_properties(new CTrackPlayPropWeb(m_propertiesContainer)),
      m_chart(new CSportGraphWnd(duUnits_C::Instance().GetDistanceSystem(), this)),
      m_series(new QComboBox(this)),
      m_axis(new ChartAxisButtons(m_chart, this)) {
  m_chart->SetFollowSelection(false);
  m_slider->setTickPosition(QSlider::TicksBelow);
  m_slider->setTickInterval(250);
  auto* play = new QHBoxLayout(m_playGroup);
  play->addWidget(m_play);
  play->addWidget(m_slider, 1);

  m_propertiesContainer->SetStripVisible(false);
  m_propertiesContainer->addTab(m_properties, LangText(IDS_TRACK_PLAY_PROPERTIES_TAB));
  // The whole dial shows.
  m_speed->setFixedHeight(CSpeedWnd::kDialSize);
  auto* side = new QVBoxLayout;
  side->addWidget(m_speed);
  side->addWidget(m_propertiesContainer, 1);
  auto* sidePane = new QWidget(this);
  sidePane->setFixedWidth(kSideWidth);
  sidePane->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  auto* middle = new QHBoxLayout;
  middle->addWidget(m_map->Container(), 1);
  middle->addWidget(sidePane);

  auto* chartBar = new QHBoxLayout;
  chartBar->addWidget(m_series);
  chartBar->addStretch(1);
  chartBar->addWidget(m_axis->TimeButton());
  chartBar->addWidget(m_axis->DistanceButton());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(m_playGroup);
  // Spare height is shared 7 to 3 between the map row and the chart; the play group and the chart
  // bar have no stretch.
  layout->addLayout(middle, 7);
  layout->addLayout(chartBar);
  layout->addWidget(m_chart, 3);

  RebuildMapTab(false);
  ReloadTexts();
  m_series->setCurrentIndex(0);
  m_chart->SetSeriesValue(0, kGraphSpeed);
  m_chart->SetSeriesValue(1, kGraphNone);
  // Connected after the list is filled and its first entry chosen, so that setup does not run
  // OnSeriesChange over the two series set above.
  connect(m_series, &QComboBox::currentIndexChanged, this, &CActivityTrackPlayDlg::OnSeriesChange);
  connect(m_play, &QPushButton::clicked, this, &CActivityTrackPlayDlg::OnPlay);
  connect(m_slider, &QSlider::valueChanged, this, &CActivityTrackPlayDlg::SyncToSlider);
  // At 6 of 1000 steps per 200 ms tick, a full replay takes about 167 ticks, or 33 seconds,
  // however long the activity was.
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, &CActivityTrackPlayDlg::OnTimer);
  // No owner page is set yet, so TakeTrack answers "show now" and the empty state is drawn at
  // once, with the controls disabled.
  SetTrack(nullptr, false);
  UpdatePlayControls();
  // Must stay last: hub messages reach OnHub from here on, and it uses the widgets built above.
  Listen();
}

// Defined here because the header merely declares ActivityMapTab, and unique_ptr needs the
// complete type to delete it.
CActivityTrackPlayDlg::~CActivityTrackPlayDlg() = default;

void CActivityTrackPlayDlg::SetTrack(CSportTrack* track, bool force) {
  const bool now = TakeTrack(track, force);
  // The slider gets the new line even when the page is hidden and drawing is put off, since a
  // running timer keeps stepping it and would otherwise play the former line.
  m_slider->SetLine(track ? track->GetLine() : nullptr);
  if (!now) return;
  m_map->Show(track);
  m_properties->WritePage();
  m_chart->SetData(track ? track->GetLine() : nullptr, true);
  m_chart->update();
  // What is shown is now current, so the next paint or focus event need not refresh again.
  ClearPending();
  UpdatePlayControls();
}

void CActivityTrackPlayDlg::SetEarthViewActive(bool active) {
  m_earthView = active;
  UpdatePlayControls();
}

void CActivityTrackPlayDlg::OnPlay() {
  if (m_timer.isActive())
    m_timer.stop();
  else
    m_timer.start();
  // Read after the toggle, so the button names what the next click will do.
  m_play->setText(LangText(m_timer.isActive() ? IDS_STOP : IDS_PLAY));
}

void CActivityTrackPlayDlg::OnTimer() {
  bool stepped = false;
  {
    // Step moves the slider, and its valueChanged would already call SyncToSlider. Blocking it
    // leaves the call below as the single announcement per tick, made even if the value did not
    // change.
    const QSignalBlocker blocker(m_slider);
    stepped = m_slider->Step(kStep);
  }
  // A false Step means the replay has run out. The sync below still runs, so the views follow the
  // slider to its final position.
  if (!stepped && m_timer.isActive()) {
    m_timer.stop();
    m_play->setText(LangText(IDS_PLAY));
  }
  SyncToSlider();
}

void CActivityTrackPlayDlg::SyncToSlider() { m_slider->NotifyPosition(); }

void CActivityTrackPlayDlg::OnPointInfo(const TrackPointInfo_S* point) {
  m_properties->Update(point);
  // A null point still reaches the properties pane, but the chart's mark stays where it was.
  if (!point) return;
  // Distance is held in kilometres and converted to the user's unit, to match the chart's axis.
  m_chart->SetMark(point->elapsed / kTicksPerMs, duUnits_C::Instance().KmToDisplay(point->distance));
  m_chart->update();
}

void CActivityTrackPlayDlg::UpdatePlayControls() {
  const bool enabled = GetTrack() && !m_earthView;
  m_play->setEnabled(enabled);
  m_slider->setEnabled(enabled);
}

void CActivityTrackPlayDlg::RebuildMapTab(bool show) { m_map->Rebuild(show, GetTrack()); }

void CActivityTrackPlayDlg::ReloadTexts() {
  m_playGroup->setTitle(LangText(IDS_PLAY_CONTROL));
  // Chosen from the timer, so a language change during a replay keeps the Stop label.
  m_play->setText(LangText(m_timer.isActive() ? IDS_STOP : IDS_PLAY));
  m_properties->WritePage();
  ChartSeriesList::Fill(m_series, false);
  m_axis->ReloadTexts();
}

void CActivityTrackPlayDlg::OnSeriesChange() {
  // The list drives series 0; series 1 stays at kGraphNone from the constructor.
  m_chart->SetSeriesValue(0, ChartSeriesList::SelectedCode(m_series));
  m_chart->update();
}

void CActivityTrackPlayDlg::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubSportDataChanged: {
      const auto* change = param.Get(kAppHubSportDataChanged);
      if (!change) return;
      if (change->kind == SportDataChange_S::kChanged)
        SetTrack(GetTrack(), false);
      else if (change->kind == SportDataChange_S::kActivityRemoved)
        SetTrack(nullptr, false);
      return;
    }
    case kAppHubActivitySelected: {
      auto* track = param.Read(kAppHubActivitySelected);
      // Taking the same activity again would redraw the map, pane and chart for nothing.
      if (track != GetTrack()) SetTrack(track, false);
      return;
    }
    case kAppHubLanguageChanged:
      ReloadTexts();
      return;
    case kAppHubTrackPointChanged:
      if (param) OnPointInfo(param.Read(kAppHubTrackPointChanged));
      return;
    case kAppHubMapEngineChanged:
      RebuildMapTab(true);
      return;
    default:
      return;
  }
}

/*
 * Draws the selected activity as a chart of two series and keeps it in step with the message hub.
 * Hub messages and the base class's Refresh() both lead to SetTrack, where TakeTrack decides
 * whether the chart is loaded now. The two lists act on the chart through OnSeriesChange,
 * separately from the activity, so a new activity keeps the chosen series. The constructor fills
 * the lists and picks the first series before it connects signals and starts listening.
 */
#include "velorit/ui/activity/dialogs/CActivityGraphDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/activity/dialogs/ChartAxisButtons.h"
#include "velorit/ui/activity/dialogs/ChartSeriesList.h"
#include "velorit/ui/activity/dialogs/TrackFileNote.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

CActivityGraphDlg::CActivityGraphDlg(QWidget* parent)
    : CActivityWorkDlg(parent),
      m_note(new TrackFileNote(this)),
      m_chart(new CSportGraphWnd(duUnits_C::Instance().GetDistanceSystem(), this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this)),
      m_zoomIn(new QToolButton(this)),
      m_zoomOut(new QToolButton(this)),
      m_series0(new QComboBox(this)),
      m_series1(new QComboBox(this)),
      m_axis(new ChartAxisButtons(m_chart, this)) {
  // SetTrack() hands the chart its activity, so the chart is told not to follow the selection by
  // itself.
  m_chart->SetFollowSelection(false);
  m_chart->SetControls(m_scrollBar, m_zoomIn, m_zoomOut, nullptr);
  m_chart->ShowMarks(true);
  m_zoomIn->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
  m_zoomIn->setText(QStringLiteral("+"));
  m_zoomOut->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out")));
  m_zoomOut->setText(QStringLiteral("-"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(m_zoomIn);
  bar->addWidget(m_zoomOut);
  bar->addWidget(m_series0);
  bar->addWidget(m_series1);
  bar->addStretch(1);
  bar->addWidget(m_axis->TimeButton());
  bar->addWidget(m_axis->DistanceButton());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(m_note);
  layout->addWidget(m_chart, 1);
  layout->addWidget(m_scrollBar);

  ReloadTexts();
  // Entries 1 and 2 are the starting choice. The signals are connected only afterwards, so
  // OnSeriesChange() is called once by hand for both lists.
  m_series0->setCurrentIndex(1);
  m_series1->setCurrentIndex(2);
  OnSeriesChange();
  connect(m_series0, &QComboBox::currentIndexChanged, this, &CActivityGraphDlg::OnSeriesChange);
  connect(m_series1, &QComboBox::currentIndexChanged, this, &CActivityGraphDlg::OnSeriesChange);
  Listen();
}

void CActivityGraphDlg::SetTrack(CSportTrack* track, bool force) {
  // False means not now: chart and note keep what they show, and Refresh() later passes the held
  // activity with force set.
  if (!TakeTrack(track, force)) return;
  // Without an activity a null line is passed, so that the chart does not keep the previous
  // activity's data.
  m_chart->SetData(track ? track->GetLine() : nullptr, true);
  m_chart->update();
  m_note->ShowFor(track);
  ClearPending();
}

void CActivityGraphDlg::ReloadTexts() {
  ChartSeriesList::Fill(m_series0, true);
  ChartSeriesList::Fill(m_series1, true);
  m_zoomIn->setToolTip(LangText(IDS_ZOOM_IN));
  m_zoomOut->setToolTip(LangText(IDS_ZOOM_OUT));
  m_axis->ReloadTexts();
}

void CActivityGraphDlg::OnSeriesChange() {
  // Both series are set whichever list changed, and one update() repaints for the two.
  m_chart->SetSeriesValue(0, ChartSeriesList::SelectedCode(m_series0));
  m_chart->SetSeriesValue(1, ChartSeriesList::SelectedCode(m_series1));
  m_chart->update();
}

void CActivityGraphDlg::OnHub(int32_t code, utHubParam_C param) {
  if (code == kAppHubActivitySelected) {
    auto* track = param.Read(kAppHubActivitySelected);
    // Selecting the activity already held loads nothing.
    if (track != GetTrack()) SetTrack(track, false);
  } else if (code == kAppHubSportDataChanged) {
    // The activity's line may have been read anew (an edit undone, its track file opened again).
    const auto* change = param.Get(kAppHubSportDataChanged);
    // No comparison with GetTrack() here, as the activity is the same and only its data is new.
    // The changed object is not looked at either, so a change to another activity also leads to a
    // reload. Without force, a hidden page can leave the work for later.
    if (change && change->kind == SportDataChange_S::kChanged) SetTrack(GetTrack(), false);
  } else if (code == kAppHubLanguageChanged) {
    ReloadTexts();
  }
}

/*
 * Shows the selected activity on a map with a pane of chart markers beside it. A change of
 * activity goes through the two-argument Refresh, which updates map, note and pane together once
 * TakeTrack agrees. The map control itself belongs to ActivityMapTab and can be replaced at any
 * engine change, so it is reached through m_map and not kept here.
 */
#include "velorit/ui/activity/dialogs/CActivityMapDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/activity/dialogs/CMarkersInfoWeb.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/dialogs/TrackFileNote.h"
#include "velorit/VeloritHubCodes.h"
#include "LangText.h"
#include "velorit/VeloritStrings.h"

namespace {

constexpr int kPaneWidth = 370;

}  // namespace

CActivityMapDlg::CActivityMapDlg(QWidget* parent)
    : CActivityWorkDlg(parent),
      m_note(new TrackFileNote(this)),
      m_map(std::make_unique<ActivityMapTab>(this,
                                             [](CGoogleMapHtmlCtrl& map) {
                                               // These options are applied at each rebuild, because
                                               // the new control starts with its defaults.
                                               map.SetEnableEarthView(false);
                                               map.SetEnableGraphMarker(true);
                                               map.SetMapType(kMapType);
                                             })),
      m_markersContainer(new CTabPageWnds(this)),
      m_markers(new CMarkersInfoWeb(m_markersContainer)) {
  m_markersContainer->SetStripVisible(false);
  m_markersContainer->addTab(m_markers, LangText(IDS_MARKERS_INFO_TAB));
  m_markersContainer->setFixedWidth(kPaneWidth);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The note takes the top of the map's column, where the route would be drawn.
  auto* mapColumn = new QVBoxLayout;
  mapColumn->addWidget(m_note);
  mapColumn->addWidget(m_map->Container(), 1);
  layout->addLayout(mapColumn, 1);
  layout->addWidget(m_markersContainer);
  // The container has no page until this call, so it precedes the first Refresh(). No activity is
  // held yet, hence no showing.
  RebuildMapTab(false);
  Refresh(nullptr, false);
  // Listening starts last, because OnHub() uses the widgets made above.
  Listen();
}

CActivityMapDlg::~CActivityMapDlg() = default;

void CActivityMapDlg::Refresh(CSportTrack* track, bool force) {
  if (!TakeTrack(track, force)) return;
  m_map->Show(track);
  m_note->ShowFor(track);
  m_markers->Reset();
  ClearPending();
}

void CActivityMapDlg::RebuildMapTab(bool show) { m_map->Rebuild(show, GetTrack()); }

void CActivityMapDlg::OnHub(int32_t code, utHubParam_C param) {
  if (code == kAppHubActivitySelected) {
    auto* track = param.Read(kAppHubActivitySelected);
    // A repeated selection of the same activity is ignored, which leaves the markers pane as it
    // is.
    if (track != GetTrack()) Refresh(track, false);
  } else if (code == kAppHubMapEngineChanged) {
    // The new control has no activity yet, so the current one is shown at once, without asking
    // TakeTrack().
    RebuildMapTab(true);
  }
}

/*
 * Fills two hook tables, one for the activity page and one for the map pages, with functions that
 * create windows, run modal dialogs and reach the map editor, the replays and the chart marks.
 * MakeWindow and SetEarthView share two function-local statics, the earth view flag and the list
 * of replay windows. A switch reaches the replays that exist, and the stored flag reaches those
 * made afterwards.
 */
#include "velorit/ui/activity/dialogs/ActivityDialogs.h"

#include <QPointer>

#include <vector>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/ActivityPage.h"
#include "velorit/ui/activity/dialogs/CActivityBoundEquipDlg.h"
#include "velorit/ui/activity/dialogs/CActivityGraphDlg.h"
#include "velorit/ui/activity/dialogs/CActivityMapDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPlayDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPropDlg.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/mappage/MapPageHosts.h"

namespace {

// Whether the replay windows are in earth view, for those made later.
bool& EarthView() {
  static bool earth = false;
  return earth;
}

// The replay windows of the activity pages made so far.
std::vector<QPointer<CActivityTrackPlayDlg>>& Replays() {
  static std::vector<QPointer<CActivityTrackPlayDlg>> replays;
  return replays;
}

QWidget* MakeWindow(const ActivityWindowSlot_S& slot) {
  CActivityWorkDlg* window = nullptr;
  switch (slot.which) {
    case ActivityWindow_E::kSummary:
      window = new CActivitySummaryDlg(slot.parent);
      break;
    case ActivityWindow_E::kMap:
      window = new CActivityMapDlg(slot.parent);
      break;
    case ActivityWindow_E::kGraph:
      window = new CActivityGraphDlg(slot.parent);
      break;
    case ActivityWindow_E::kReplay: {
      auto* replay = new CActivityTrackPlayDlg(slot.parent);
      // Replays destroyed since the last call have left null pointers behind; dropping them here
      // keeps the list from growing with each page opened and closed.
      std::erase_if(Replays(), [](const QPointer<CActivityTrackPlayDlg>& p) { return p.isNull(); });
      Replays().emplace_back(replay);
      if (EarthView()) replay->SetEarthViewActive(true);
      window = replay;
      break;
    }
  }
  // A value of slot.which outside the listed cases leaves window null, and null is what the caller
  // then gets.
  if (window) {
    window->SetOwnerPage(slot.workArea, slot.pageIndex);
    window->CatchUpActivity(slot.track);
  }
  return window;
}

void SetEarthView(bool earth) {
  // Stored even while no replay exists, since MakeWindow reads it for the next one.
  EarthView() = earth;
  for (const QPointer<CActivityTrackPlayDlg>& replay : Replays())
    if (replay) replay->SetEarthViewActive(earth);
}

template <typename Dialog>
void RunModal(CSportTrack* track, QWidget* parent) {
  // exec() returns once the dialog is closed and its result is ignored; CActivityBoundEquipDlg,
  // for one, applies its changes in its own accept().
  Dialog dialog(track, parent);
  dialog.exec();
}

}  // namespace

void RegisterActivityDialogs() {
  ActivityDialogHooks_S hooks;
  hooks.makeWindow = &MakeWindow;
  hooks.editProperties = &RunModal<CActivityTrackPropDlg>;
  hooks.editEquipment = &RunModal<CActivityBoundEquipDlg>;
  SetActivityDialogHooks(std::move(hooks));

  MapPageHosts& hosts = MapPageHosts::Get();
  hosts.runMapEditor = &CActivityTrackEditDlg::Open;
  hosts.setEarthView = &SetEarthView;
  // A null chart gives false and leaves markers untouched, because && stops before
  // GetMarkerInfo().
  hosts.readChartMarkers = [](const CSportGraphWnd* chart, MarkerInfo_S& markers) {
    return chart && chart->GetMarkerInfo(markers);
  };
}

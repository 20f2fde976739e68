// Velorit's map page of a 100,000-point activity in Qt WebEngine: from CGoogleMapHtmlCtrl::ShowObject
// (the page and its language script written, the page loaded, the track data built on the page's
// "GenerateData" and drawn) until the page's "onAfterInitGData" command is back at the control,
// against a static page in a folder of its own that loads the same Leaflet copy and hands the same
// points, as a script array, to L.polyline on a map of the same size, timed from its load until it
// has drawn the line. Goal: the map page within 1.5x of the static page; the counter "ratio" of
// the map page is its time against the static page's, loaded after it in each iteration.

#include <cmath>
#include <memory>

#include "BenchMapPage.h"
#include "BenchSportDB.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "CSettingKey.h"
#include "MapTileServer.h"
#include "velorit/VeloritStrings.h"
#include "vrkObjOps.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

using namespace mapbench;

constexpr int kPoints = 100000;

// A user with one 100,000-point activity in a track file of its own, and tiles from an empty
// folder of the run, made once.
struct Activity {
  BenchSubFolder folder{"velorit-map-page"};
  BenchSportDB db{folder};
  CSportTrack* track = nullptr;
  QString tileUrl;

  Activity() {
    InstallVeloritStrings();
    WorkspaceMgr::Instance().SetInstallDir(utWString_C(std::filesystem::path(VELORIT_PROGRAM_FOLDER).u16string().c_str()),
                                           utWString_C(folder.Path("data").u16string().c_str()));
    tileUrl = EmptyTileUrl(folder.Path("tiles"));
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue, utWString_C(tileUrl.toStdU16String().c_str()));
    options.SetText(MapTileServer::kAttributionValue, u"Bench");
    CSportUser* user = CSportDB::Instance().NewUser(utWString_C(u"Rider"), true);
    const std::filesystem::path trackFolder = folder.Path("ws") / "db.v5" / "TrackFile_M";
    std::filesystem::create_directories(trackFolder);
    auto wrapper = std::make_unique<vrkProjectFile_C>();
    vrkProject_C* file = wrapper->Create((trackFolder / "").u16string().c_str(), 0);
    vrkType_C* type = CreateTypeDef(file, u"Track", u"Track", nullptr, nullptr, 11, false);
    CSportTrack::RegisterTrackFile(std::move(wrapper), file, utWString_C(u"TrackFile_M"));
    vrkLine_C* line = CreateLine(file, u"Ride", type, nullptr, nullptr);
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; i < kPoints; ++i) {
      vrkLogValues_S log;
      log.timeLow = static_cast<uint32_t>(i) * 10000000u;
      log.timeHigh = 30000000;
      log.speed = 20.0 + (i % 7);
      last = InsertWayPointWithLogAfter(
          file, line, duPoint_C(-1, -1),
          duCoordinate_C(8.0 + 0.000004 * i, 47.0 + 0.01 * std::sin(i / 5000.0) + 0.000001 * (i % 13), 400.0), nullptr,
          last, 0, false, vrkMeasures_S(), log);
    }
    vrkLine::ComputeSegments(line);
    track = user->CreateTrackFromLine(line, utWString_C(u"TrackFile_M"), CSportObj::kCycling);
    if (track) track->UpdateStatistics();
  }
};

Activity& Shared() {
  static Activity activity;
  return activity;
}

// The map page control that notes when the page's data arrived: the command that marks the page
// loaded is onAfterInitGData.
class TimedMapCtrl : public CGoogleMapHtmlCtrl {
 public:
  bool OnPageCommand(const QString& text, int32_t* cancel) override {
    const bool handled = CGoogleMapHtmlCtrl::OnPageCommand(text, cancel);
    if (IsLoaded() && !drawn) drawn = Clock::now();
    return handled;
  }

  std::optional<Clock::time_point> drawn;
};

// The two pages side by side.
struct Pages : PagePair {
  TimedMapCtrl ctrl;
  CSportTrack* track = nullptr;

  explicit Pages(Activity& activity) : track(activity.track) {
    utWString_C points;
    int32_t count = 0;
    if (!track || !track->GetLine()->WriteJsPointArray(count, points, false)) return;
    Show(activity.folder.Path("static-page.htm"), VELORIT_PROGRAM_FOLDER,
         QString::fromStdU16String(points.GetStr()), activity.tileUrl, ctrl.Create(0, &window));
  }

  // The seconds from showing the track as a new page until the page's data is in.
  std::optional<double> TimeMapPage() override {
    ctrl.ResetOptions();
    ctrl.drawn.reset();
    const Clock::time_point start = Clock::now();
    ctrl.ShowObject(track);
    if (!WaitFor([this] { return ctrl.drawn.has_value(); })) return std::nullopt;
    return Seconds(start, *ctrl.drawn);
  }
};

PagePair* MapPages() {
  return SharedPages([] { return std::make_unique<Pages>(Shared()); });
}

void BM_StaticLeafletPage(benchmark::State& state) { RunStaticPage(state, MapPages()); }
BENCHMARK(BM_StaticLeafletPage)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MapPageShowObject(benchmark::State& state) {
  RunMapPage(state, MapPages(), QStringLiteral("VeloritMap.map()"));
}
BENCHMARK(BM_MapPageShowObject)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMapPageBenchmarks(argc, argv); }

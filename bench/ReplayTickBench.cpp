// One tick of Velorit's track replay (the point lookup, the 310 and 311 broadcasts, the properties
// pane update and the chart cursor repaint) on a 1,000,000-point activity against the same tick on
// a 1,000-point one. Goal: the long activity within 2x. The counter "ratio" is the long tick's time
// against the short one's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "BenchQtMain.h"
#include "BenchSportDB.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPlayDlg.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/widgets/CTrackSlider.h"
#include "PageSchemes.h"
#include "velorit/VeloritStrings.h"
#include "vrkObjOps.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kShort = 1000;
constexpr int kLong = 1000000;

// A user with one activity of each length in a track file of its own, made once.
struct Activities {
  BenchSubFolder folder{"replaytick"};
  BenchSportDB db{folder};
  std::map<int, CSportTrack*> byPoints;

  Activities() {
    InstallVeloritStrings();
    CSportUser* user = CSportDB::Instance().NewUser(utWString_C(u"Rider"), true);
    const std::filesystem::path trackFolder = folder.Path("ws") / "db.v5" / "TrackFile_B";
    std::filesystem::create_directories(trackFolder);
    auto wrapper = std::make_unique<vrkProjectFile_C>();
    vrkProject_C* file = wrapper->Create((trackFolder / "").u16string().c_str(), 0);
    vrkType_C* type = CreateTypeDef(file, u"Track", u"Track", nullptr, nullptr, 11, false);
    CSportTrack::RegisterTrackFile(std::move(wrapper), file, utWString_C(u"TrackFile_B"));
    for (int points : {kShort, kLong}) {
      vrkLine_C* line = CreateLine(file, points == kLong ? u"Long" : u"Short", type, nullptr, nullptr);
      vrkWayPoint_C* last = nullptr;
      for (int i = 0; i < points; ++i) {
        vrkLogValues_S log;
        log.timeLow = static_cast<uint32_t>(i) * 10000000u;
        log.timeHigh = 30000000;
        log.speed = 20.0 + (i % 7);
        last = InsertWayPointWithLogAfter(file, line, duPoint_C(-1, -1),
                                          duCoordinate_C(8.0 + 0.00001 * i, 47.0 + 0.000005 * (i % 100), 400.0),
                                          nullptr, last, 0, false, vrkMeasures_S(), log);
      }
      vrkLine::ComputeSegments(line);
      CSportTrack* track = user->CreateTrackFromLine(line, utWString_C(u"TrackFile_B"), CSportObj::kCycling);
      track->UpdateStatistics();
      track->GetPointCount();
      byPoints[points] = track;
    }
  }
};

Activities& Shared() {
  static Activities activities;
  return activities;
}

// Seconds per tick, the slider walking the whole range once per 167 ticks.
double TickSeconds(CActivityTrackPlayDlg& dlg, int ticks) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < ticks; ++i) {
    dlg.OnTimer();
    dlg.Chart()->repaint();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / ticks;
}

std::unique_ptr<CActivityTrackPlayDlg> Replay(int points) {
  // The dialog writes its pane's page into the workspace as it is made.
  CSportTrack* track = Shared().byPoints[points];
  auto dlg = std::make_unique<CActivityTrackPlayDlg>();
  dlg->resize(1280, 800);
  dlg->show();
  dlg->SetTrack(track, true);
  dlg->Chart()->repaint();
  dlg->OnPlay();
  return dlg;
}

void BM_ReplayTick(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  std::unique_ptr<CActivityTrackPlayDlg> dlg = Replay(points);
  for (auto _ : state) {
    dlg->OnTimer();
    dlg->Chart()->repaint();
  }
  std::unique_ptr<CActivityTrackPlayDlg> shortDlg = Replay(kShort);
  const double shortTick = TickSeconds(*shortDlg, 50);
  const double thisTick = TickSeconds(*dlg, 50);
  state.counters["ratio"] = thisTick / shortTick;
  state.counters["points"] = points;
}
BENCHMARK(BM_ReplayTick)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPageSchemes();
  return RunQtBenchmarks(argc, argv);
}

// The folder form of a trip map page of 20 tracks with 1,000,000 points in all (the page
// resources, the option object and the page written by the HTML exporter), against making the same
// line objects with vrkPageText::AppendJsLine alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "MapPageWriter.h"
#include "WorkspaceMgr.h"
#include "utFileTime.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPageTexts.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kTracks = 20;
constexpr int kPointsPerTrack = 50000;

utWString_C Wide(const std::filesystem::path& path) { return utWString_C(utFromUtf8(path.string()).c_str()); }

struct Trip {
  BenchSubFolder folder{"trip-map-page"};
  vrkProject_C* project = nullptr;

  Trip() {
    WorkspaceMgr& workspace = WorkspaceMgr::Instance();
    workspace.SetInstallDir(Wide(std::filesystem::path(WAYFARN_PROGRAM_FOLDER)), Wide(folder.Path("data")));
    if (workspace.SetWorkspaceFolder(Wide(folder.Path("ws"))) != WorkspaceMgr::kOk) return;
    utWString_C name(u"Bench");
    int32_t error = 0;
    project = workspace.NewProject(name, error, false);
    if (!project) return;
    vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    for (int t = 0; t < kTracks; ++t) {
      vrkLine_C* line = CreateLine(project, u"track", type, nullptr, nullptr);
      vrkWayPoint_C* last = nullptr;
      for (int i = 0; line && i < kPointsPerTrack; ++i) {
        utFileTime_C time;
        time.SetFromUnix(1262304000 + t * 100000 + i, 0);
        vrkLogValues_S log;
        log.timeHigh = time.high;
        log.timeLow = time.low;
        const duCoordinate_C c(8.0 + 0.1 * t + 0.00002 * i, 47.0 + 0.001 * std::sin(i / 70.0), 400);
        last = InsertWayPointWithLogAfter(project, line, duPoint_C(i, i), c, nullptr, last, 0, false, vrkMeasures_S(),
                                          log);
      }
      vrkLine::ComputeDisplayLevels(line, 0);
    }
  }
  ~Trip() { WorkspaceMgr::Instance().CloseProject(false); }
};

Trip& Shared() {
  static Trip trip;
  return trip;
}

void BM_TripMapPage(benchmark::State& state) {
  Trip& trip = Shared();
  if (!trip.project) {
    state.SkipWithError("trip not built");
    return;
  }
  MapPageWriter writer;
  const std::filesystem::path page = trip.folder.Path("out/trip.htm");
  std::filesystem::create_directories(page.parent_path());
  for (auto _ : state) {
    if (!writer.WriteExportPage(Wide(page.parent_path() / ""), Wide(page), utWString_C(u"trip"), nullptr, nullptr, 0)) {
      state.SkipWithError("page not written");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(page));
}
BENCHMARK(BM_TripMapPage)->Unit(benchmark::kMillisecond);

void BM_LineObjectsAlone(benchmark::State& state) {
  Trip& trip = Shared();
  if (!trip.project) {
    state.SkipWithError("trip not built");
    return;
  }
  utList_C<vrkLine_C*> lines;
  trip.project->GetLines(lines, nullptr, true);
  for (auto _ : state) {
    std::u16string text;
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
      vrkJsLine_S line;
      vrkPageText::MakeJsLine(utList_C<vrkLine_C*>::GetNext(pos), false, false, line);
      vrkPageText::AppendJsLine(text, line);
    }
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_LineObjectsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

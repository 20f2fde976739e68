// The HTML project page of one line of 200,000 track points (its encoded path and levels, replay
// points and the page frame), against writing the line's encoded path and levels alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "ProjExportOption.h"
#include "utFileTime.h"
#include "utTextBuf.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProjExportHtml.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kPoints = 200000;

struct Project {
  BenchSubFolder folder{"project-page"};
  std::unique_ptr<vrkObjStore_C> store = std::make_unique<vrkObjStore_C>();
  vrkLayoutHost_C host;
  vrkLine_C* line = nullptr;

  Project() {
    const std::u16string path = utFromUtf8(folder.Path("project.db").string());
    if (!store->Open(kVrkObjectTypes, path.c_str(), nullptr) || !host.Bind(store.get())) return;
    vrkType_C* type = store->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    vrkMap_C* map = store->CreateMap(kVrkMap, u"GLOBAL", nullptr, nullptr, 1);
    line = CreateLine(&host, u"long ride", type, map, nullptr);
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < kPoints; ++i) {
      utFileTime_C time;
      time.SetFromUnix(1262304000 + i, 0);
      vrkLogValues_S log;
      log.timeHigh = time.high;
      log.timeLow = time.low;
      const duCoordinate_C c(8.0 + 0.00004 * i + 0.001 * std::sin(i / 90.0), 47.0 + 0.001 * std::cos(i / 70.0), 400);
      last = InsertWayPointWithLogAfter(&host, line, duPoint_C(i, i), c, map, last, 0, false, vrkMeasures_S(), log);
    }
    vrkLine::ComputeDisplayLevels(line, 0);
  }
  ~Project() {
    host.Unbind();
    store.reset();
  }
};

Project& Shared() {
  static Project project;
  return project;
}

void BM_ProjectPage(benchmark::State& state) {
  Project& p = Shared();
  if (!p.line) {
    state.SkipWithError("project not built");
    return;
  }
  utList_C<vrkLine_C*> lines;
  lines.AddTail(p.line);
  utList_C<vrkPOI_C*> pois;
  const std::filesystem::path output = p.folder.Path("page.htm");
  ProjExportOption_S options(1);
  options.outputPath = utWString_C(utFromUtf8(output.string()).c_str());
  for (auto _ : state) {
    // Truncating the page that the last round has just written makes the file system flush it
    // first, which a program writing a page now and then does not meet.
    state.PauseTiming();
    std::filesystem::remove(output);
    state.ResumeTiming();
    vrkProjExportHtml_C page(&options, &lines, &pois, nullptr);
    if (!page.Export()) {
      state.SkipWithError("page not written");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}
BENCHMARK(BM_ProjectPage)->Unit(benchmark::kMillisecond);

void BM_EncodedPathAlone(benchmark::State& state) {
  Project& p = Shared();
  if (!p.line) {
    state.SkipWithError("project not built");
    return;
  }
  for (auto _ : state) {
    utTextBuf_C points, levels;
    benchmark::DoNotOptimize(p.line->WritePathPoints(&points, &levels, false));
  }
}
BENCHMARK(BM_EncodedPathAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

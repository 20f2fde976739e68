// A line of 200,000 track points (a wandering walk sampled every second, with GPS noise): building
// its layout (leaves of 512 points and their boxes) and display levels (Douglas-Peucker against
// the 18 zoom tolerances), the pure importance computation alone, the map drawing's read of the
// points each leaf shows at a level, and a split in the middle followed by the merge of the two
// halves. Counters: points, and how many points each zoom level shows.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kPoints = 200000;

std::vector<duCoordinate_C> Track() {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.000015);
  std::vector<duCoordinate_C> points;
  double lon = 8.0, lat = 47.0, heading = 0.0;
  for (int i = 0; i < kPoints; ++i) {
    heading += 0.02 * std::sin(i / 300.0) + noise(random) * 50;
    lon += 0.00004 * std::cos(heading);
    lat += 0.00003 * std::sin(heading);
    points.emplace_back(lon + noise(random), lat + noise(random), 400.0);
  }
  return points;
}

struct Project {
  std::filesystem::path file = BenchFolder().path() / "line-layout-bench.db";
  std::unique_ptr<vrkObjStore_C> store = std::make_unique<vrkObjStore_C>();
  vrkLayoutHost_C host;
  vrkLine_C* line = nullptr;

  Project() {
    std::filesystem::remove(file);
    const std::u16string path = utFromUtf8(file.string());
    if (!store->Open(kVrkObjectTypes, path.c_str(), nullptr) || !host.Bind(store.get())) return;
    vrkType_C* type = store->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    vrkMap_C* map = store->CreateMap(kVrkMap, u"GLOBAL", nullptr, nullptr, 1);
    line = CreateLine(&host, u"long", type, map, nullptr);
    const std::vector<duCoordinate_C> track = Track();
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; line && i < kPoints; ++i) {
      last =
          InsertWayPointAfter(&host, line, duPoint_C(i, i), track[i], map, last, 0, false, vrkMeasures_S());
    }
  }
  ~Project() {
    host.Unbind();
    store.reset();
    std::filesystem::remove(file);
  }
};

Project& Shared() {
  static Project project;
  return project;
}

void LevelCounters(benchmark::State& state, vrkLine_C* line) {
  const int levels[] = {0, 5, 10, 15, 17};
  for (int level : levels) {
    utList_C<vrkWayPoint_C*> shown;
    state.counters["at_level_" + std::to_string(level)] = vrkLine::GetWayPoints(line, shown, false, level);
  }
  state.counters["points"] = vrkLine::CountLayoutPoints(line);
}

void BM_LayoutAndLevels(benchmark::State& state) {
  Project& p = Shared();
  if (!p.line) {
    state.SkipWithError("project not built");
    return;
  }
  for (auto _ : state) {
    vrkLine::ResetLayout(p.line);
    vrkLine::ComputeSegments(p.line);
    benchmark::DoNotOptimize(vrkLine::ComputeLayout(p.line));
    vrkLine::ComputeDisplayLevels(p.line, 0);
  }
  LevelCounters(state, p.line);
}
BENCHMARK(BM_LayoutAndLevels)->Unit(benchmark::kMillisecond);

void BM_ImportanceOnly(benchmark::State& state) {
  const std::vector<duCoordinate_C> track = Track();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeImportance(track));
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_ImportanceOnly)->Unit(benchmark::kMillisecond);

// The map drawing's read of the leaves' index: the points of every leaf of the line at the level,
// as a window asks for them when it draws the whole line.
void BM_LeafPointsAtLevel(benchmark::State& state) {
  Project& p = Shared();
  if (!p.line) {
    state.SkipWithError("project not built");
    return;
  }
  vrkLine::ResetLayout(p.line);
  vrkLine::ComputeSegments(p.line);
  vrkLine::ComputeLayout(p.line);
  vrkLine::ComputeDisplayLevels(p.line, 0);
  const auto level = static_cast<int32_t>(state.range(0));
  std::vector<vrkWayPoint_C*> shown;
  int64_t leaves = 0;
  for (auto _ : state) {
    leaves = 0;
    shown.clear();
    for (const vrkLineSegment_C* leaf = vrkLine::GetFirstSegment(p.line); leaf; leaf = leaf->GetNext(), ++leaves)
      p.host.LeafLevels().PointsAtLevel(*leaf, level, shown);
    benchmark::DoNotOptimize(shown.data());
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["shown"] = static_cast<double>(shown.size());
}
BENCHMARK(BM_LeafPointsAtLevel)->Arg(10)->Arg(17)->Unit(benchmark::kMicrosecond);

void BM_SplitMerge(benchmark::State& state) {
  Project& p = Shared();
  if (!p.line) {
    state.SkipWithError("project not built");
    return;
  }
  vrkWayPoint_C* middle = vrkLine::GetFirstWayPoint(p.line);
  for (int i = 0; i < kPoints / 2; ++i) middle = NextWayPoint(middle);
  for (auto _ : state) {
    vrkLine_C* second = nullptr;
    if (!SplitLine(middle, second)) {
      state.SkipWithError("split failed");
      return;
    }
    utList_C<vrkLine_C*> lines;
    lines.AddTail(p.line);
    lines.AddTail(second);
    if (MergeLines(lines) != p.line) {
      state.SkipWithError("merge failed");
      return;
    }
  }
  LevelCounters(state, p.line);
}
BENCHMARK(BM_SplitMerge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

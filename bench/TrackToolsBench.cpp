// Wayfarn's track tools: rebuilding the track list's rows for 200 tracks of 18,000 points against
// counting the tracks' drift points alone (goal: within 1.5x), and the track slider's point at a
// position on a 1,000,000-point track against a binary search of the point times (goal: within 3x).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "wayfarn/DriftStateTable.h"
#include "LoggerTrackBuilding.h"
#include "SportDriftRemoval.h"
#include "wayfarn/TrackListRows.h"
#include "wayfarn/TrackTimeScale.h"
#include "utFileTime.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

constexpr int kTracks = 200;
constexpr int kTrackPoints = 18000;
constexpr int kLongTrack = 1000000;
constexpr int64_t kStart = 130000000000000000;
constexpr int64_t kSecond = 10000000;

utFileTime_C Stamp(int64_t time) {
  utFileTime_C stamp;
  stamp.high = static_cast<uint32_t>(static_cast<uint64_t>(time) >> 32);
  stamp.low = static_cast<uint32_t>(time);
  return stamp;
}

// A project of its own with tracks of points one second apart along a wavy line, with a jump now
// and then, as a logger gives them.
class TrackProject {
 public:
  TrackProject(const char* file, int tracks, int points) : m_project(std::make_unique<vrkProject_C>(nullptr)) {
    const auto path = BenchFolder().path() / file;
    m_project->Open(utFromUtf8(path.string()).c_str());
    vrkType_C* type = m_project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    int32_t counter = 0;
    for (int t = 0; t < tracks; ++t) {
      vrkLine_C* line = CreateTrackLine(*m_project, u"Track", type, Stamp(kStart), counter);
      for (int i = 0; i < points; ++i) {
        const double jump = i % 997 == 500 ? 0.02 : 0.0;
        AppendTrackPoint(*m_project, line, 121.0 + i * 0.00005 + jump, 25.0 + 0.001 * std::sin(i * 0.01), 10.0,
                         Stamp(kStart + i * kSecond), 18.0);
      }
      m_lines.push_back(line);
    }
  }
  vrkProject_C* Project() const { return m_project.get(); }
  const std::vector<vrkLine_C*>& Lines() const { return m_lines; }

 private:
  std::unique_ptr<vrkProject_C> m_project;
  std::vector<vrkLine_C*> m_lines;
};

const TrackProject& ManyTracks() {
  static const TrackProject project("many.db", kTracks, kTrackPoints);
  return project;
}

const TrackProject& LongTrack() {
  static const TrackProject project("long.db", 1, kLongTrack);
  return project;
}

void BM_CountDriftPointsAlone(benchmark::State& state) {
  const TrackProject& tracks = ManyTracks();
  for (auto _ : state) {
    int32_t total = 0;
    for (vrkLine_C* line : tracks.Lines()) total += CountDriftPoints(line);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CountDriftPointsAlone)->Unit(benchmark::kMillisecond);

void BM_BuildTrackListRows(benchmark::State& state) {
  const TrackProject& tracks = ManyTracks();
  DriftStateTable& drift = DriftStateTable::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(BuildTrackRows(tracks.Project(), drift));
}
BENCHMARK(BM_BuildTrackListRows)->Unit(benchmark::kMillisecond);

void BM_BinarySearchOfPointTimes(benchmark::State& state) {
  std::vector<int64_t> times;
  times.reserve(kLongTrack);
  for (int i = 0; i < kLongTrack; ++i) times.push_back(kStart + i * kSecond);
  const int64_t step = (times.back() - times.front()) / 1000;
  int32_t position = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(*std::lower_bound(times.begin(), times.end(), kStart + position * step));
    position = (position + 7) % 1001;
  }
}
BENCHMARK(BM_BinarySearchOfPointTimes);

void BM_FindWaypointAtPos(benchmark::State& state) {
  TrackTimeScale scale;
  scale.SetTrack(LongTrack().Lines().front());
  int32_t position = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scale.FindWaypointAtPos(position));
    position = (position + 7) % 1001;
  }
}
BENCHMARK(BM_FindWaypointAtPos);

}  // namespace

BENCHMARK_MAIN();

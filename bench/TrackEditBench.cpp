// One removal of spread-out way points of a 10x longer line through the track edit command (with
// its undo records) and one undo step of it, against removing and re-inserting the same points
// directly with RemoveWayPoint and InsertWayPointWithLogAfter. Argument: the points removed; the
// line has ten times as many. Goal: within 4x of the direct edit, growing linearly.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "MapZoomModel.h"
#include "UndoStacks.h"
#include "velorit/ui/commands/trackCmdObj.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

// Builds a throwaway project holding one long line, and picks the points that both benchmarks take
// out of it. One benchmark removes them through the command and undoes that, the other removes and
// reinserts them by hand. Each pass puts the points back, so the next starts from a line of the
// same length. Each benchmark run makes its own Project, and making it is not timed.
class Project {
 public:
  explicit Project(int64_t points) {
    // The folder name is fixed, so leftovers of an earlier run are cleared first, and only one
    // Project may exist at a time.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_project = m_file.Create(utFromUtf8((m_folder / "").string()).c_str(), 0);
    if (!m_project) return;
    vrkType_C* type = CreateTypeDef(m_project, u"Track", u"Track", nullptr, nullptr, 11, false);
    line = CreateLine(m_project, u"long", type, nullptr, nullptr);
    // A wandering walk sampled every second, with GPS noise.
    std::mt19937 random(7);
    // The generator's fixed seed gives each run the same walk, so timings compare like with like.
    std::normal_distribution<double> noise(0.0, 0.000015);
    double lon = 8.0, lat = 47.0, heading = 0.0;
    vrkWayPoint_C* last = nullptr;
    for (int64_t i = 0; line && i < points; ++i) {
      // The sine turns the heading by at most 0.02 radians a step and repeats about every 1,885
      // points; the noise adds a deviation of 0.00075.
      heading += 0.02 * std::sin(static_cast<double>(i) / 300.0) + noise(random) * 50;
      lon += 0.00004 * std::cos(heading);
      lat += 0.00003 * std::sin(heading);
      vrkLogValues_S log;
      log.timeLow = static_cast<uint32_t>(i);
      const duCoordinate_C at(lon + noise(random), lat + noise(random), 400.0);
      // Passing the point just made as the predecessor appends the new one; the first point has
      // none.
      last = InsertWayPointWithLogAfter(m_project, line, duPoint_C(-1, -1), at, nullptr, last, 0, false,
                                        vrkMeasures_S(), log);
    }
    // Done once for the finished line rather than after each insert.
    vrkLine::ComputeSegments(line);
    vrkLine::ComputeDisplayLevels(line, 0);
  }
  ~Project() {
    // The project file lies in the folder, so it is closed before the folder is deleted.
    m_file.Close();
    std::filesystem::remove_all(m_folder);
  }
  vrkProject_C* project() const { return m_project; }

  // Every tenth point, the ends excluded.
  std::vector<vrkWayPoint_C*> Every10th() const {
    std::vector<vrkWayPoint_C*> points;
    // Picks indices 5, 15, 25 and so on: 25,000 points give 2,500, the last at 24,995. No two
    // picked points are neighbours, so each one's predecessor stays in the line.
    int64_t i = 0;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, kNoDisplayLevel), ++i)
      if (i % 10 == 5) points.push_back(w);
    return points;
  }

  vrkLine_C* line = nullptr;

 private:
  std::filesystem::path m_folder = std::filesystem::temp_directory_path() / "track-edit-bench";
  vrkProjectFile_C m_file;
  vrkProject_C* m_project = nullptr;
};

void BM_RemoveAndUndoCommand(benchmark::State& state) {
  Project data(state.range(0) * 10);
  MapZoomModel zoom;
  zoom.SetView(8.0, 47.0, MapZoomModel::kMaxLevel, 1280, 800);
  for (auto _ : state) {
    state.PauseTiming();
    utList_C<vrkObj_C*> objects;
    for (vrkWayPoint_C* w : data.Every10th()) objects.AddTail(w);
    state.ResumeTiming();
    trackCmdObj_C::Instance().RemoveObject(zoom, objects, data.project());
    UndoCmd();
    state.PauseTiming();
    // Dropped outside the timing, so that undo records do not pile up from pass to pass.
    ClearUndoStacks();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(vrkLine::CountLayoutPoints(data.line));
}

void BM_RemoveAndReinsertDirectly(benchmark::State& state) {
  Project data(state.range(0) * 10);
  struct Removed {
    vrkWayPoint_C* after;
    duCoordinate_C coordinate;
    vrkLogValues_S log;
  };
  for (auto _ : state) {
    state.PauseTiming();
    // Collected anew each pass, because the previous pass replaced these points with newly
    // inserted ones.
    const std::vector<vrkWayPoint_C*> points = data.Every10th();
    state.ResumeTiming();
    std::vector<Removed> removed;
    removed.reserve(points.size());
    for (vrkWayPoint_C* w : points) {
      // Everything needed for the reinsertion is read before the point is removed. The predecessor
      // kept here is never itself removed, so it is still valid later.
      Removed r{vrkWayPoint::GetPrev(w, kNoDisplayLevel), vrkWayPoint::GetCoordinate(w), {}};
      vrkWayPoint::GetLogTimeSpeed(w, r.log.timeHigh, r.log.timeLow, r.log.speed);
      RemoveWayPoint(w);
      removed.push_back(r);
    }
    // Levels are recomputed once after the removals and once after the insertions, not per point.
    vrkLine::ComputeDisplayLevels(data.line, 0);
    for (const Removed& r : removed)
      InsertWayPointWithLogAfter(data.project(), data.line, duPoint_C(-1, -1), r.coordinate, nullptr, r.after, 0,
                                 false, vrkMeasures_S(), r.log);
    vrkLine::ComputeDisplayLevels(data.line, 0);
  }
  state.counters["points"] = static_cast<double>(vrkLine::CountLayoutPoints(data.line));
}

// The arguments double, so linear growth shows as a doubling of the time.
BENCHMARK(BM_RemoveAndUndoCommand)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAndReinsertDirectly)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

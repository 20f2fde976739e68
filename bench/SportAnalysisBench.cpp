// Velorit's analysis of one activity on a ride sampled every second (GPS noise, a five-minute stop
// every half hour): statistics (point table and figures), laps by 1 km, and drift removal, alone
// and together, on 36,000 points (10 hours) and on 1,000,000 points. The counter "ratio" is the
// time of one run against a plain loop over the same points that only sums their distances.
// "Statistics" makes its table in fresh memory each run; at a million points (88 MB of table)
// the first touch of that memory costs more than the computation, which "StatisticsReusedTable"
// shows without it. The whole analysis builds the table once: the statistics read the table of the
// lap analysis, and drift removal keeps its table between runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "velorit/CSportLapAnalysis.h"
#include "SportDriftRemoval.h"
#include "velorit/SportTrackStatistics.h"
#include "duGeometry.h"

namespace {

std::vector<SportTrackPoint_S> Ride(int64_t count) {
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 0.00002);
  std::vector<SportTrackPoint_S> points;
  points.reserve(static_cast<size_t>(count));
  double lat = 47.0, lon = 8.0, heading = 0.3, alt = 400.0;
  for (int64_t i = 0; i < count; ++i) {
    const bool stopped = i % 1800 >= 1500;
    const double speed = stopped ? 0.3 : 22.0 + 6.0 * std::sin(static_cast<double>(i) / 400.0);
    heading += 0.01 * std::sin(static_cast<double>(i) / 150.0);
    const double km = speed / 3600.0;
    lat += km * std::cos(heading) / 111.19;
    lon += km * std::sin(heading) / (111.19 * std::cos(lat * 3.14159265 / 180));
    alt += 0.3 * std::sin(static_cast<double>(i) / 700.0);
    SportTrackPoint_S p;
    p.lat = lat + noise(random);
    p.lon = lon + noise(random);
    p.alt = alt;
    p.time = 130000000000000000ull + static_cast<uint64_t>(i) * kTicksPerSecond;
    p.speed = speed;
    p.hasLog = true;
    points.push_back(p);
  }
  return points;
}

const std::vector<SportTrackPoint_S>& Points(int64_t count) {
  static std::map<int64_t, std::vector<SportTrackPoint_S>> cache;
  auto it = cache.find(count);
  if (it == cache.end()) it = cache.emplace(count, Ride(count)).first;
  return it->second;
}

double SumDistances(const std::vector<SportTrackPoint_S>& points) {
  double sum = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    sum += GreatCircleDistanceKm(points[i - 1].lon, points[i - 1].lat, points[i].lon, points[i].lat);
  }
  return sum;
}

// Seconds of one run of the plain distance loop, the best of five.
double LoopSeconds(int64_t count) {
  static std::map<int64_t, double> cache;
  auto it = cache.find(count);
  if (it != cache.end()) return it->second;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SumDistances(Points(count)));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return cache[count] = best;
}

double Statistics(const std::vector<SportTrackPoint_S>& points) {
  return ComputeTrackStatistics(points).movingTime;
}

// The same into a table whose storage an earlier run left, as a track keeps its table.
double StatisticsReusedTable(const std::vector<SportTrackPoint_S>& points) {
  static SportPointTable rows;
  return ComputeTrackStatistics(points, rows).movingTime;
}

// One analysis per track, rebuilt on each request.
CSportLapAnalysis& LapAnalysis(const std::vector<SportTrackPoint_S>& points) {
  static const std::vector<SportTrackPoint_S>* source = nullptr;
  static CSportLapAnalysis analysis(nullptr,
                                    {[](std::vector<SportTrackPoint_S>& out) { out = *source; }, {}, {}});
  source = &points;
  return analysis;
}

double Laps(const std::vector<SportTrackPoint_S>& points) { return LapAnalysis(points).ByDistance(1.0); }

// On a fresh copy of the points each time, as read from the track's line; the table of the passes
// is kept between runs.
double Drift(const std::vector<SportTrackPoint_S>& points) {
  static std::vector<SportTrackPoint_S> copy;
  static SportPointTable rows;
  copy = points;
  return RemoveDriftPoints(
      copy, [](const SportTrackPoint_S&, const utWString_C&) { return true; }, nullptr, rows);
}

template <double (*Work)(const std::vector<SportTrackPoint_S>&)>
void Run(benchmark::State& state) {
  const std::vector<SportTrackPoint_S>& points = Points(state.range(0));
  const double loop = LoopSeconds(state.range(0));
  // One run first, so that storage kept between runs exists as it does in the program.
  benchmark::DoNotOptimize(Work(points));
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Work(points));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / loop;
}

double DistanceLoop(const std::vector<SportTrackPoint_S>& points) { return SumDistances(points); }

// Laps, the statistics from the table that the lap analysis built, and drift removal.
double Everything(const std::vector<SportTrackPoint_S>& points) {
  CSportLapAnalysis& analysis = LapAnalysis(points);
  const double laps = analysis.ByDistance(1.0);
  const SportPointTable& rows = analysis.GetRows();
  const double moving =
      static_cast<double>(ComputeTrackStatistics(analysis.GetPoints(), rows, rows.back().distance,
                                                 points.front().time, points.back().time)
                              .movingTime);
  return moving + laps + Drift(points);
}

}  // namespace

BENCHMARK(Run<DistanceLoop>)->Name("DistanceLoop")->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Run<Statistics>)->Name("Statistics")->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Run<StatisticsReusedTable>)
    ->Name("StatisticsReusedTable")
    ->Arg(36000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Run<Laps>)->Name("LapsBy1km")->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Run<Drift>)->Name("DriftRemoval")->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Run<Everything>)->Name("WholeAnalysis")->Arg(36000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// "Update Lap Info Now!" of the lap work area on a ride of 36,000 points with five compared rides
// of the same size, in 1 km laps: the six lap builds, the lap list's entries and the lap tables
// page, against the six lap builds alone (goal: within 1.5x). The counter "ratio" is the update's
// time against the builds', both timed in each iteration.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QPoint>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchQtMain.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/ui/lapanalysis/LapInfoPage.h"
#include "velorit/ui/lapanalysis/LapTexts.h"
#include "SportTestPoints.h"
#include "duUnits.h"

namespace {

constexpr int kPoints = 36000;
constexpr int kCompared = 5;

// Six rides of 36,000 points at 36 km/h with a little change of pace each.
struct Rides {
  std::vector<std::unique_ptr<CSportLapAnalysis>> analyses;
  Rides() {
    for (int t = 0; t <= kCompared; ++t) {
      sporttest::TrackBuilder ride;
      for (int part = 0; part < kPoints / 600; ++part) ride.Ride(600, 30.0 + (part + t) % 12);
      const std::vector<SportTrackPoint_S> points = ride.points;
      CSportLapAnalysis::Source_S source;
      source.points = [points](std::vector<SportTrackPoint_S>& out) { out = points; };
      analyses.push_back(std::make_unique<CSportLapAnalysis>(nullptr, source));
    }
  }
  void Build() {
    for (auto& a : analyses) a->ByDistance(1.0);
  }
  LapTrackSet_S Set() const {
    LapTrackSet_S set{analyses[0].get(), {}};
    for (int t = 1; t <= kCompared; ++t) set.compared.push_back({utWString_C(u"Compared ride"), analyses[t].get()});
    return set;
  }
};

Rides& TheRides() {
  static Rides rides;
  return rides;
}

void BM_LapInfoUpdate(benchmark::State& state) {
  Rides& rides = TheRides();
  duUnits_C::Instance().SetDistanceSystem(0);
  QComboBox list;
  size_t pageSize = 0;
  double total = 0.0, builds = 0.0;
  for (auto _ : state) {
    // The builds alone, then the whole update, in turn.
    const auto before = std::chrono::steady_clock::now();
    rides.Build();
    builds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    const auto start = std::chrono::steady_clock::now();
    rides.Build();
    list.clear();
    const LapTrackSet_S set = rides.Set();
    for (size_t t = 0; t < set.TrackCount(); ++t) {
      const auto& laps = set.At(t)->GetLaps();
      for (size_t i = 0; i < laps.size(); ++i)
        list.addItem(QString::fromStdU16String(LapLabel(*laps[i], t, false, u"_")), QPoint(int(t), int(i)));
    }
    set.analysis->SetRefLap(set.analysis->GetLaps().front().get());
    pageSize = BuildLapInfoPage(set, LapPageLook_S::kCycling, utWString_C(u"/opt/velorit")).size();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio"] = total / builds;
  state.counters["entries"] = list.count();
  state.counters["page_chars"] = static_cast<double>(pageSize);
}
BENCHMARK(BM_LapInfoUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

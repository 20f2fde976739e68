// The data texts the live map page asks for ("GenerateData": the line and placemark arrays) of a
// trip of 1,000,000 track points in 20 tracks and 5,000 placemarks, against the older map page of
// the same data written by vrkProject_C::WriteMapPage. Goal: within twice its time.

#include <benchmark/benchmark.h>

#include "BenchTrip.h"
#include "TripMapPage.h"
#include "vrkMapPageWriter.h"

namespace {

BenchTrip& Shared() {
  static BenchTrip trip("generate-data", 20, 50000, 5000);
  return trip;
}

struct Objects {
  utList_C<vrkLine_C*> lines;
  utList_C<vrkPOI_C*> pois;
};

Objects Collect(BenchTrip& trip) {
  Objects objects;
  CollectTripObjects(trip.project, objects.lines, objects.pois);
  return objects;
}

void BM_GenerateDataTexts(benchmark::State& state) {
  BenchTrip& trip = Shared();
  if (!trip.project) {
    state.SkipWithError("trip not built");
    return;
  }
  const Objects objects = Collect(trip);
  for (auto _ : state) {
    const QString lines = TripLineArrayText(objects.lines, false);
    const QString markers = TripMarkerArrayText(objects.pois, QString(), false);
    benchmark::DoNotOptimize(lines.size() + markers.size());
  }
}
BENCHMARK(BM_GenerateDataTexts)->Unit(benchmark::kMillisecond);

void BM_ProjectWriteMapPage(benchmark::State& state) {
  BenchTrip& trip = Shared();
  if (!trip.project) {
    state.SkipWithError("trip not built");
    return;
  }
  const Objects objects = Collect(trip);
  const std::u16string page = utFromUtf8(trip.folder.Path("page.htm").string());
  for (auto _ : state) {
    MapPageOption_S options;
    benchmark::DoNotOptimize(trip.project->WriteMapPage(page.c_str(), objects.pois, objects.lines, options, u""));
  }
}
BENCHMARK(BM_ProjectWriteMapPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

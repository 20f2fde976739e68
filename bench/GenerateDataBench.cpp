// The data texts the live map page asks for ("GenerateData": the line and placemark arrays) of a
// trip of 1,000,000 track points in 20 tracks and 5,000 placemarks.

#include <benchmark/benchmark.h>

#include "BenchTrip.h"
#include "wayfarn/TripMapPage.h"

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

}  // namespace

BENCHMARK_MAIN();

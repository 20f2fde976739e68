// The folder form of a trip map page of 20 tracks with 1,000,000 points in all (the page
// resources, the option object and the page written by the HTML exporter), against making the same
// line objects with vrkPageText::AppendJsLine alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchTrip.h"
#include "wayfarn/TripMapPageWriter.h"
#include "vrkPageTexts.h"

namespace {

constexpr int kTracks = 20;
constexpr int kPointsPerTrack = 50000;

using Trip = BenchTrip;
// Goes through UTF-16, so characters outside ASCII survive whatever the platform's narrow encoding
// is.
QString Q(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// Built on the first call, ahead of either timed loop, with no placemarks: 20 * 50,000 points make
// the million.
Trip& Shared() {
  static Trip trip("trip-map-page", kTracks, kPointsPerTrack, 0);
  return trip;
}

void BM_TripMapPage(benchmark::State& state) {
  Trip& trip = Shared();
  if (!trip.project) {
    state.SkipWithError("trip not built");
    return;
  }
  TripMapPageWriter writer;
  // TripLines takes no project, so the trip must have been built by Shared() before this call.
  const std::vector<vrkLine_C*> lines = TripMapPageWriter::TripLines();
  MapPageFailure_S failure;
  const std::filesystem::path page = trip.folder.Path("out/trip.htm");
  std::filesystem::create_directories(page.parent_path());
  for (auto _ : state) {
    // Appending an empty path adds a trailing separator, so the folder argument ends in a slash.
    // Each iteration writes the same page again.
    if (!writer.WriteExportPage(Q(page.parent_path() / ""), Q(page), QStringLiteral("trip"), lines, {}, 0,
                                failure)) {
      state.SkipWithError("page not written");
      return;
    }
  }
  // The size of the page left by the last iteration, read after timing has ended.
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
    // Starts empty in each iteration, so the string's growth is part of the measured time.
    std::u16string text;
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
      vrkJsLine_S line;
      vrkPageText::MakeJsLine(utList_C<vrkLine_C*>::GetNext(pos), false, false, line);
      vrkPageText::AppendJsLine(text, line);
    }
    // Keeps the compiler from discarding text that nothing else reads.
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_LineObjectsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

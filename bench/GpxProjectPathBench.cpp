// The user's whole path with a big GPX file (RunGpxProjectPath: import into a new project, save,
// close, reopen, GPX export), against `gpsbabel -i gpx -f IN -o gpx -F /dev/null` on the same file
// in the same run.
// Counters of BM_GpxProjectPathVsGpsbabel: import_s, save_s (its commit_s and transaction_s),
// close_s, reopen_s and export_s (each stage), ours_s (their sum), peer_s, ratio (ours_s / peer_s;
// goal at most 0.5),
// the same in processor time (ours_cpu_s, peer_cpu_s, cpu_ratio; steadier on a busy machine),
// ours_peak_MB (peak resident set of this process over the path, its peak reset before) and
// peer_peak_MB (peak resident set of gpsbabel, from its rusage; goal ours no more), points_in and
// points_out (track points of the file and of the export; they must agree). It runs on the file
// with a heart rate in Garmin's extensions at every point (/1) and on the plain file of time and
// elevation alone (/0).
// BM_SmallGpxFilesVsOne imports 10,000 files of 20 points (small_files_s) and the same 200,000
// points in one file (one_file_s), one after the other in each round; goal ratio (small_files_s /
// one_file_s) at most 2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchGpxTrack.h"
#include "BenchPaths.h"
#include "BenchPeak.h"
#include "BenchUsage.h"
#include "RunProgram.h"

namespace {

constexpr int32_t kPoints = 1000000;
constexpr int32_t kSmallFiles = 10000;
constexpr int32_t kSmallPoints = 20;

// Occurrences of the text in the file.
int32_t CountInFile(const std::filesystem::path& path, const char* text) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t count = 0;
  for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++count;
  return count;
}

void BM_GpxProjectPathVsGpsbabel(benchmark::State& state) {
  const BenchSubFolder folder("gpx-project-path-bench");
  const std::filesystem::path input = folder.Path("in.gpx");
  WriteBenchGpxTrack(input, 0, kPoints, state.range(0) != 0);
  GpxPathStages_S stages;
  double peer = 0.0, oursPeak = 0.0, peerPeak = 0.0, oursCpu = 0.0, peerCpu = 0.0;
  int32_t pointsOut = 0;
  for (auto _ : state) {
    ResetPeak();
    double cpu = CpuSeconds(RUSAGE_SELF);
    if (!RunGpxProjectPath(folder.Path("project"), input, folder.Path("ours.gpx"), stages))
      state.SkipWithError("our path failed");
    oursCpu += CpuSeconds(RUSAGE_SELF) - cpu;
    oursPeak = std::max(oursPeak, PeakMegabytes());
    pointsOut = CountInFile(folder.Path("ours.gpx"), "<trkpt ");

    cpu = CpuSeconds(RUSAGE_CHILDREN);
    auto start = std::chrono::steady_clock::now();
    if (RunMeasured({"gpsbabel", "-i", "gpx", "-f", input.string(), "-o", "gpx", "-F", "/dev/null"},
                    folder.Path("peer-rusage.txt"), peerPeak) != 0)
      state.SkipWithError("gpsbabel failed");
    peer += LapSeconds(start);
    peerCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["import_s"] = stages.import / runs;
  state.counters["save_s"] = stages.Save() / runs;
  state.counters["commit_s"] = stages.commit / runs;
  state.counters["transaction_s"] = stages.transaction / runs;
  state.counters["close_s"] = stages.close / runs;
  state.counters["reopen_s"] = stages.reopen / runs;
  state.counters["export_s"] = stages.exportGpx / runs;
  state.counters["ours_s"] = stages.Total() / runs;
  state.counters["peer_s"] = peer / runs;
  state.counters["ratio"] = peer > 0.0 ? stages.Total() / peer : 0.0;
  state.counters["ours_cpu_s"] = oursCpu / runs;
  state.counters["peer_cpu_s"] = peerCpu / runs;
  state.counters["cpu_ratio"] = peerCpu > 0.0 ? oursCpu / peerCpu : 0.0;
  state.counters["ours_peak_MB"] = oursPeak;
  state.counters["peer_peak_MB"] = peerPeak;
  state.counters["points_in"] = CountInFile(input, "<trkpt ");
  state.counters["points_out"] = pointsOut;
  if (pointsOut != kPoints) state.SkipWithError("the export does not hold every point");
}
BENCHMARK(BM_GpxProjectPathVsGpsbabel)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

// Imports every file of the list; the points read, -1 on a failure.
int32_t ImportAll(const std::vector<std::u16string>& files) {
  int32_t count = 0;
  for (const std::u16string& file : files) {
    LogPointList points(false);
    if (ImportXmlTrackFile(file.c_str(), points, 0, nullptr) != TrackImportResult::kOk) return -1;
    count += points.GetCount();
  }
  return count;
}

// `files` files of `pointsPerFile` points each, together the first points of the ride in order.
std::vector<std::u16string> WriteFiles(const BenchSubFolder& folder, const std::string& prefix, int32_t files,
                                       int32_t pointsPerFile) {
  std::vector<std::u16string> paths;
  for (int32_t i = 0; i < files; ++i) {
    const std::filesystem::path path = folder.Path(prefix + std::to_string(i) + ".gpx");
    WriteBenchGpxTrack(path, i * pointsPerFile, pointsPerFile);
    paths.push_back(path.u16string());
  }
  return paths;
}

void BM_SmallGpxFilesVsOne(benchmark::State& state) {
  const BenchSubFolder folder("gpx-small-files-bench");
  const std::vector<std::u16string> small = WriteFiles(folder, "small", kSmallFiles, kSmallPoints);
  const std::vector<std::u16string> one = WriteFiles(folder, "one", 1, kSmallFiles * kSmallPoints);
  double smallSeconds = 0.0, oneSeconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (ImportAll(small) != kSmallFiles * kSmallPoints)
      state.SkipWithError("points of the small files were lost");
    smallSeconds += LapSeconds(start);
    if (ImportAll(one) != kSmallFiles * kSmallPoints) state.SkipWithError("points of the one file were lost");
    oneSeconds += LapSeconds(start);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["small_files_s"] = smallSeconds / runs;
  state.counters["one_file_s"] = oneSeconds / runs;
  state.counters["ratio"] = oneSeconds > 0.0 ? smallSeconds / oneSeconds : 0.0;
}
BENCHMARK(BM_SmallGpxFilesVsOne)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// A 1,000,000-point GPX track, read by the track import into log points and written again by the
// GPX writer, against `gpsbabel -i gpx -f IN -o gpx -F OUT` on the same file, in one run.
// Counters: ours_s and peer_s (seconds per conversion; import_s and export_s are our halves),
// speedup (peer_s / ours_s; goal at least 3), the same in processor time (ours_cpu_s, peer_cpu_s,
// cpu_speedup; steadier on a busy machine), ours_peak_MB (peak resident set of this process, which
// holds nothing else of size) and peer_peak_MB (peak resident set of the gpsbabel children); goal
// ours below the peer's.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchFolder.h"
#include "BenchGpxTrack.h"
#include "BenchPaths.h"
#include "BenchUsage.h"
#include "RunProgram.h"

namespace {

constexpr int kPoints = 1000000;

// The test track, written once to a temporary folder and removed at exit.
class GpxFile {
 public:
  GpxFile() : m_folder("gpx-exchange-bench") { WriteBenchGpxTrack(Input(), 0, kPoints); }

  std::filesystem::path Input() const { return m_folder.Path("in.gpx"); }
  std::filesystem::path Output(const char* name) const { return m_folder.Path(name); }

 private:
  BenchSubFolder m_folder;
};

const GpxFile& File() {
  static GpxFile file;
  return file;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_GpxImportExportVsGpsbabel(benchmark::State& state) {
  const GpxFile& file = File();
  double ours = 0.0, peer = 0.0, oursCpu = 0.0, peerCpu = 0.0, importSeconds = 0.0, exportSeconds = 0.0;
  int points = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    points = ConvertBenchGpx(file.Input(), file.Output("ours.gpx"), importSeconds, exportSeconds);
    ours += Seconds(start);
    oursCpu += CpuSeconds(RUSAGE_SELF) - cpu;
    if (points != kPoints) state.SkipWithError("the import or the export failed");

    start = std::chrono::steady_clock::now();
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    if (platform::runProgram({"gpsbabel", "-i", "gpx", "-f", file.Input().string(), "-o", "gpx", "-F",
                              file.Output("peer.gpx").string()},
                             std::string()) != 0) {
      state.SkipWithError("gpsbabel failed");
    }
    peer += Seconds(start);
    peerCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["points"] = points;
  state.counters["ours_s"] = ours / runs;
  state.counters["import_s"] = importSeconds / runs;
  state.counters["export_s"] = exportSeconds / runs;
  state.counters["peer_s"] = peer / runs;
  state.counters["speedup"] = ours > 0.0 ? peer / ours : 0.0;
  state.counters["ours_cpu_s"] = oursCpu / runs;
  state.counters["peer_cpu_s"] = peerCpu / runs;
  state.counters["cpu_speedup"] = oursCpu > 0.0 ? peerCpu / oursCpu : 0.0;
  state.counters["ours_peak_MB"] = PeakMegabytes(RUSAGE_SELF);
  state.counters["peer_peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}
BENCHMARK(BM_GpxImportExportVsGpsbabel)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

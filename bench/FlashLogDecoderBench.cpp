// Decoding a 16 MB MTK flash dump (a real 64 KB dump 256 times over): the flash log decoder against
// the gpsbabel command on the same file in one run, in turn within each round. Both read the file.
// BM_FlashLogDecoderVsGpsbabel/0 decodes the dump into track points, as a download decodes the
// logger's memory (gpsbabel too makes track points of it); /1 decodes every record with each of
// its fields and satellites, as the raw data viewer shows them. gpsbabel writes its GPX track to
// /dev/null. Counters: records (points or records made), ours_s, peer_s and ratio
// (ours_s / peer_s; goal at most 0.05).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchPaths.h"
#include "RunProgram.h"

namespace {

constexpr int kCopies = 256;

// The 16 MB dump, written once to a temporary folder and removed at exit.
class Dump {
 public:
  Dump() : m_root(BenchFolder().path() / "flash-log-decoder-bench") {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    WriteBenchDump(path(), SUITE_SOURCE_DIR, kCopies);
    m_bytes = std::filesystem::file_size(path());
  }
  ~Dump() { std::filesystem::remove_all(m_root); }

  std::filesystem::path path() const { return m_root / "dump.bin"; }
  std::filesystem::path root() const { return m_root; }
  size_t bytes() const { return m_bytes; }

 private:
  std::filesystem::path m_root;
  size_t m_bytes = 0;
};

const Dump& TheDump() {
  static Dump dump;
  return dump;
}

// Track points in gpsbabel's GPX of the dump, counted once.
int PeerPoints() {
  static const int points = [] {
    const Dump& dump = TheDump();
    const std::string gpx = (dump.root() / "peer.gpx").string();
    if (platform::runProgram(
            {"gpsbabel", "-t", "-i", "mtk-bin", "-f", dump.path().string(), "-o", "gpx", "-F", gpx},
            std::string()) != 0) {
      return -1;
    }
    std::ifstream in(gpx);
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("<trkpt ") != std::string::npos) ++count;
    return count;
  }();
  return points;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FlashLogDecoderVsGpsbabel(benchmark::State& state) {
  const Dump& dump = TheDump();
  int records = 0;
  double ours = 0.0, peer = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    records = DecodeBenchDump(dump.path(), state.range(0) == 0 ? DumpDecode::kTrackPoints : DumpDecode::kRecords);
    benchmark::DoNotOptimize(records);
    ours += Seconds(start);
    start = std::chrono::steady_clock::now();
    if (platform::runProgram(
            {"gpsbabel", "-t", "-i", "mtk-bin", "-f", dump.path().string(), "-o", "gpx", "-F", "/dev/null"},
            std::string()) != 0) {
      state.SkipWithError("gpsbabel failed");
    }
    peer += Seconds(start);
  }
  const int peerPoints = PeerPoints();
  if (peerPoints < 0)
    state.SkipWithError("gpsbabel failed");
  else if (records < peerPoints)
    state.SkipWithError("fewer points than the peer decodes");
  const double runs = static_cast<double>(state.iterations());
  state.counters["records"] = records;
  state.counters["peer_points"] = peerPoints;
  state.counters["ours_s"] = ours / runs;
  state.counters["peer_s"] = peer / runs;
  state.counters["ratio"] = peer > 0.0 ? ours / peer : 0.0;
}
BENCHMARK(BM_FlashLogDecoderVsGpsbabel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

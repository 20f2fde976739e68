// A full 2 MB log memory download of an MTK logger from the fake logger of the logger tests over a
// pseudo-terminal, through the real serial layer, links and session. The logger runs new firmware,
// so the memory is read at 460800 baud; the fake holds both directions to the line's rate (ten bits
// a byte, at the rate in effect) and counts the wire time of every sentence exchanged, which the
// elapsed time is set against.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchPorts.h"
#include "CMtkLoggerSession.h"
#include "FakeMtkLogger.h"
#include "FlashLogDecoder.h"
#include "LoggerResult.h"

namespace {

constexpr const char* kAdapter = "CP210x USB to UART Bridge Controller";
constexpr uint32_t kMemorySize = 0x200000;
// The write address whose download ends at 2 MB.
constexpr uint32_t kWriteAddress = 0x1F0000;

// The test dump repeated to fill the memory.
std::vector<uint8_t> Memory() {
  std::ifstream in(std::filesystem::path(SUITE_SOURCE_DIR) / "base/logger/tests/data/mtk_logger.bin",
                   std::ios::binary);
  const std::vector<uint8_t> sector(std::istreambuf_iterator<char>(in), {});
  std::vector<uint8_t> memory;
  while (!sector.empty() && memory.size() < kMemorySize)
    memory.insert(memory.end(), sector.begin(), sector.end());
  return memory;
}

void BM_PacedDownload460800(benchmark::State& state) {
  BenchPorts ports("mtk-logger-bench");
  const std::vector<uint8_t> memory = Memory();
  LogPointList want(false);
  FlashLogDecoder(memory.data(), memory.size()).DecodeMemoryFile(want);
  double wireSeconds = 0;
  for (auto _ : state) {
    FakeMtkLogger::Options options;
    options.firmware = "M-core_2.02";
    options.memory = memory;
    options.writeAddress = kWriteAddress;
    options.paced = true;
    FakeMtkLogger fake(options);
    CMtkLoggerSession session(nullptr, nullptr, 5, false, ports.offer(fake.devicePath(), kAdapter));
    LogPointList points(false);
    utAString_C name;
    if (session.DownloadPoints(points, name) != LoggerResult::kOk || points.GetCount() != want.GetCount()) {
      state.SkipWithError("download failed");
      break;
    }
    FakeMtkLogger::State after = fake.state();
    wireSeconds = after.wireSeconds;
    state.counters["points"] = points.GetCount();
    state.counters["bytes"] = static_cast<double>(after.bytesIn + after.bytesOut);
  }
  state.counters["wire_s"] = wireSeconds;
}

}  // namespace

// Elapsed time over wire_s is the figure to watch (goal: at most 1.15).
BENCHMARK(BM_PacedDownload460800)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

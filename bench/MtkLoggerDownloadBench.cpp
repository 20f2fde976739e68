// A full 2 MB log memory download of an MTK logger from the fake logger of the logger tests over a
// pseudo-terminal, through the real serial layer, links and session. The logger runs new firmware,
// so the memory is read at 460800 baud; the fake holds both directions to the line's rate (ten bits
// a byte, at the rate in effect) and counts the wire time of every sentence exchanged, which the
// elapsed time is set against.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CMtkLoggerSession.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "FakeMtkLogger.h"
#include "FlashLogDecoder.h"
#include "LoggerResult.h"

namespace {

constexpr uint32_t kMemorySize = 0x200000;
// The write address whose download ends at 2 MB.
constexpr uint32_t kWriteAddress = 0x1F0000;

// Settings store and port list of the benchmark's own, in a temporary folder.
class BenchPorts {
 public:
  BenchPorts() : m_root(std::filesystem::temp_directory_path() / "mtk-logger-bench") {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    ::setenv(platform::env::kSettingsFile, (m_root / "settings.db").c_str(), 1);
    ::setenv(platform::env::kSysRoot, (m_root / "no-sys").c_str(), 1);
  }
  ~BenchPorts() { std::filesystem::remove_all(m_root); }

  int32_t offer(const std::string& devicePath) {
    ::setenv(platform::env::kVirtualPorts, (devicePath + "=CP210x USB to UART Bridge Controller").c_str(), 1);
    std::vector<ComPort> ports;
    ComPortTable().List(ports);
    for (const ComPort& port : ports) {
      if (port.devicePath == devicePath) return static_cast<int32_t>(port.number);
    }
    return 0;
  }

 private:
  std::filesystem::path m_root;
};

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
  BenchPorts ports;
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
    CMtkLoggerSession session(nullptr, nullptr, 5, false, ports.offer(fake.devicePath()));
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

// A full download of a parameter logger's 42496-record memory from the fake logger of the logger
// tests over a pseudo-terminal, through the real serial layer, link and session. The paced run
// holds the fake to 115200 baud (ten bits a byte, both directions in turn); its time is set against
// the wire limit of the bytes exchanged. The unpaced run shows what the software costs without
// the wire.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchPorts.h"
#include "CParamLoggerSession.h"
#include "FakeParamLogger.h"
#include "LoggerResult.h"

namespace {

constexpr const char* kAdapter = "Prolific USB-to-Serial Comm Port";
constexpr uint32_t kBaud = 115200;

class CountingBuilder : public LogTrackBuilder_V {
 public:
  int32_t BuildTracks(const LogPointList& points, LoggerProgress&) override {
    count = points.GetCount();
    return LoggerResult::kOk;
  }
  int32_t count = 0;
};

void Download(benchmark::State& state, uint32_t pacingBaud) {
  BenchPorts ports("param-logger-bench");
  double wireSeconds = 0;
  for (auto _ : state) {
    FakeParamLogger::Options options;
    options.records = FakeParamLogger::kMemoryRecords;
    options.pacingBaud = pacingBaud;
    FakeParamLogger fake(options);
    int32_t port = ports.offer(fake.devicePath(), kAdapter);
    CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, false, port, nullptr, nullptr);
    CountingBuilder builder;
    int32_t result = session.DownloadLog(builder);
    if (result != LoggerResult::kOk || builder.count != static_cast<int32_t>(options.records)) {
      state.SkipWithError("download failed");
      break;
    }
    FakeParamLogger::State after = fake.state();
    wireSeconds = static_cast<double>(after.bytesIn + after.bytesOut) * 10.0 / kBaud;
    state.counters["records"] = builder.count;
    state.counters["bytes"] = static_cast<double>(after.bytesIn + after.bytesOut);
  }
  state.counters["wire_s"] = wireSeconds;
}

void BM_PacedDownload(benchmark::State& state) { Download(state, kBaud); }
void BM_UnpacedDownload(benchmark::State& state) { Download(state, 0); }

}  // namespace

// Elapsed time over wire_s is the figure to watch (goal: at most 1.2).
BENCHMARK(BM_PacedDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UnpacedDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

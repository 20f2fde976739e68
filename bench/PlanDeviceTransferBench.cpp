// A whole plan written to and read back from the fake parameter logger of the logger tests over a
// pseudo-terminal, at the wire rate of 115200 baud, through the real serial layer, session and
// plan link: one placemark command and 99 route point commands each way. The empty transfer is
// the link's opening and closing alone (its wait for the logger's own output), which the full
// transfers include.

#include <benchmark/benchmark.h>

#include "BenchPorts.h"
#include "FakeParamLogger.h"
#include "LoggerResult.h"
#include "carvello/PlanDeviceTransfer.h"

namespace {

constexpr const char* kAdapter = "Prolific USB-to-Serial Comm Port";
constexpr uint32_t kBaud = 115200;

enum class Transfer { kEmpty, kWrite, kRead };

void Run(benchmark::State& state, Transfer transfer) {
  BenchPorts ports("plan-transfer-bench");
  FakeParamLogger::Options options;
  options.pacingBaud = kBaud;
  FakeParamLogger fake(options);
  const int32_t port = ports.offer(fake.devicePath(), kAdapter);
  for (auto _ : state) {
    LogPointList fixed(false);
    LogPointList numbered(false);
    if (transfer == Transfer::kWrite) {
      for (int k = 0; k < 4 + 99; ++k) {
        LogPoint point;
        point.latitude = 47.0 + k / 1000.0;
        point.longitude = 8.0 + k / 1000.0;
        (k < 4 ? fixed : numbered).AddMarked(point, k >= 4, k < 4, false);
      }
    }
    PlanLinkSession session(false, port, nullptr, nullptr);
    const int32_t result = transfer == Transfer::kRead ? ReadPlanFromDevice(session, fixed, numbered)
                                                       : WritePlanToDevice(session, fixed, numbered);
    if (result != LoggerResult::kOk) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  const FakeParamLogger::State after = fake.state();
  state.counters["wire_s"] = static_cast<double>(after.bytesIn + after.bytesOut) * 10.0 / kBaud /
                             static_cast<double>(state.iterations());
}

void BM_EmptyTransfer(benchmark::State& state) { Run(state, Transfer::kEmpty); }
void BM_WritePlan(benchmark::State& state) { Run(state, Transfer::kWrite); }
void BM_ReadPlan(benchmark::State& state) { Run(state, Transfer::kRead); }

}  // namespace

// A full transfer less the empty one, over 100 exchanges, is the time an exchange costs (goal:
// at most 20 ms, of which the wire takes about 7 ms: wire_s / 100).
BENCHMARK(BM_EmptyTransfer)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlan)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlan)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

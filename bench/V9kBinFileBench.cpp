// A removable-drive logger's session file of 100,000 records (a lap course driven at 10 Hz, one
// marked point per 1,000): read into points and built into tracks and placemarks of a new project,
// against decoding the same records alone. Counters: records, and the waypoints made.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "LogPointList.h"
#include "wayfarn/V9kBinFile.h"
#include "wayfarn/V9kLogRecord.h"
#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

constexpr int kRecords = 100000;
const std::filesystem::path kFolder = BenchFolder().path() / "v9k-bin-bench";

// Writes the count lowest bytes of value, lowest first: 900 (0x0384) with count 2 becomes 84 03.
// The caller must make sure that at + count stays within the string.
void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// ddmm.mmmm of degrees.
double DM(double degrees) {
  // 25.05 gives 2500 + 0.05 * 60 = 2503. Truncating towards zero keeps the sign of both parts
  // alike, so -25.5 gives -2530.
  const double whole = std::trunc(degrees);
  return whole * 100.0 + (degrees - whole) * 60.0;
}

// Bytes that are not set below keep the zero the string was filled with.
std::string SessionBytes() {
  std::string bytes(static_cast<size_t>(kRecords) * V9kLogRecord::kSize, '\0');
  for (int i = 0; i < kRecords; ++i) {
    const size_t at = static_cast<size_t>(i) * V9kLogRecord::kSize;
    // A lap takes 2 * pi / 0.001, about 6,283 records, so the file holds nearly 16 laps.
    const double angle = i * 0.001;
    // Marks records 999, 1999 and so on, 100 of them in the file.
    bytes[at + 1] = i % 1000 == 999 ? 'B' : '\0';
    // The tenths go here and the whole seconds at offset 20: record 1234 gets 400 here and the
    // start time plus 123 there.
    Put(bytes, at + 2, static_cast<uint64_t>(i % 10 * 100), 2);
    Put(bytes, at + 4, std::bit_cast<uint64_t>(DM(25.05 + 0.01 * std::sin(angle))), 8);
    Put(bytes, at + 12, std::bit_cast<uint64_t>(DM(121.5 + 0.01 * std::cos(angle))), 8);
    Put(bytes, at + 20, static_cast<uint32_t>(1273672980 + i / 10), 4);
    Put(bytes, at + 24, std::bit_cast<uint32_t>(80.0f), 4);
  }
  return bytes;
}

const std::filesystem::path& SessionFile() {
  // The lambda runs once, on the first call. The unnamed stream is closed at the end of its
  // statement, so the file is fully written before its path is returned.
  static const std::filesystem::path file = [] {
    std::filesystem::create_directories(kFolder);
    const std::filesystem::path path = kFolder / "10051201.BIN";
    std::ofstream(path, std::ios::binary) << SessionBytes();
    return path;
  }();
  return file;
}

void BM_ReadIntoProject(benchmark::State& state) {
  const std::u16string bin = utFromUtf8(SessionFile().string());
  int64_t wayPoints = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // run starts at 0 in each call of this function, so a database of the same name may be left
    // from before. Removing it lets each run start from an empty project.
    const std::filesystem::path db = kFolder / ("trip" + std::to_string(run++) + ".db");
    std::filesystem::remove(db);
    auto project = std::make_unique<vrkProject_C>(nullptr);
    project->Open(utFromUtf8(db.string()).c_str());
    vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    std::FILE* file = utFileOpen(bin.c_str(), u"rb");
    LogPointList points(false);
    utList_C<vrkLine_C*> lines;
    state.ResumeTiming();
    const int32_t read = ReadV9kBinFile(*project, type, lines, file, points);
    benchmark::DoNotOptimize(read);
    state.PauseTiming();
    wayPoints = read;
    // The file is closed and the project destroyed before the database is removed, since Windows
    // refuses to delete a file that is still open.
    utFileClose(file);
    project.reset();
    std::filesystem::remove(db);
    // The loop stops the timer itself when it ends, so the timer must be running again here.
    state.ResumeTiming();
  }
  state.counters["records"] = kRecords;
  state.counters["points"] = static_cast<double>(wayPoints);
}
BENCHMARK(BM_ReadIntoProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeOnly(benchmark::State& state) {
  // The records are made once, before the loop, and decoded from memory, so this baseline has no
  // file reading in it.
  const std::string bytes = SessionBytes();
  for (auto _ : state) {
    // A new list for each iteration keeps points from piling up. Its destruction falls inside the
    // timed loop.
    LogPointList points(false);
    for (int i = 0; i < kRecords; ++i) {
      LogPoint point =
          V9kLogRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + i * V9kLogRecord::kSize)
              .ToLogPoint();
      if (V9kLogRecord::HasPosition(point)) points.Add(point);
    }
    benchmark::DoNotOptimize(points.GetCount());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A project of 1,000,000 track points in 2,000 lines: created point by point through the object
// store, saved and closed, then opened again (the whole file is loaded), against a bare SQLite
// program that inserts and reads the same waypoint rows with one prepared statement in one
// transaction. Counters: vs_bare (store time / bare time; goal at most 2 for insert and for load),
// vs_bare_cpu (the same with processor time), both from the fastest runs, and bytes_per_point (heap
// held by the open project per point; goal under 100).
// Value lookups by owner and definition among 10,000 and 100,000 values: through the store's
// index of links by start, against a walk over every value as GetByLink made it before. Counters:
// ns_per_lookup, scan_ns_per_lookup and vs_scan (index time / walk time).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchFolder.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

constexpr int kLines = 2000;
constexpr int kPointsPerLine = 500;
constexpr double kPoints = double(kLines) * kPointsPerLine;

std::filesystem::path FilePath(const char* name) { return BenchFolder().path() / name; }

// Heap in use, the blocks that malloc maps by themselves included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall and processor seconds since the watch was made.
struct Stopwatch {
  struct Times {
    double wall, cpu;
  };
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::clock_t cpuStart = std::clock();

  Times Elapsed() const { return {Seconds(start), double(std::clock() - cpuStart) / CLOCKS_PER_SEC}; }
};

// The fastest runs of both programs over the iterations, which a busy machine disturbs least.
struct BestTimes {
  Stopwatch::Times bare{1e30, 1e30}, ours{1e30, 1e30};

  void Add(benchmark::State& state, Stopwatch::Times bareRun, Stopwatch::Times ourRun) {
    state.SetIterationTime(ourRun.wall);
    bare = {std::min(bare.wall, bareRun.wall), std::min(bare.cpu, bareRun.cpu)};
    ours = {std::min(ours.wall, ourRun.wall), std::min(ours.cpu, ourRun.cpu)};
    state.counters["bare_s"] = bare.wall;
    state.counters["store_s"] = ours.wall;
    state.counters["vs_bare"] = ours.wall / bare.wall;
    state.counters["vs_bare_cpu"] = ours.cpu / bare.cpu;
  }
};

struct Point {
  double lon, lat, alt;
};

Point PointAt(int line, int i) { return {8.0 + line * 1e-3 + i * 1e-5, 47.0 + i * 1e-5, 400.0 + i * 0.1}; }

// The bare program: the waypoint table of the project file, filled and read back directly.
Stopwatch::Times BareInsert(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  const Stopwatch watch;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE WP (fID INT PRIMARY KEY, fZero INT, fParentID INT, fNextID INT, fGPSLogID INT, "
               "fMapID INT, fPosX INT, fPosY INT, fLongitude DOUBLE, fLatitude DOUBLE, fAltitude DOUBLE, "
               "fOrder INT, fTemperature DOUBLE, fMBar DOUBLE, fBPM DOUBLE, fRPM DOUBLE, fMBarAlti DOUBLE, "
               "fRPMSpeed DOUBLE);",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO WP VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);", -1,
                     &insert, nullptr);
  int id = 0;
  for (int line = 1; line <= kLines; ++line) {
    for (int i = 0; i < kPointsPerLine; ++i) {
      const Point p = PointAt(line, i);
      ++id;
      sqlite3_bind_int(insert, 1, id);
      sqlite3_bind_int(insert, 2, 0);
      sqlite3_bind_int(insert, 3, line);
      sqlite3_bind_int(insert, 4, i + 1 < kPointsPerLine ? id + 1 : 0);
      for (int c = 5; c <= 8; ++c) sqlite3_bind_int(insert, c, 0);
      sqlite3_bind_double(insert, 9, p.lon);
      sqlite3_bind_double(insert, 10, p.lat);
      sqlite3_bind_double(insert, 11, p.alt);
      sqlite3_bind_int(insert, 12, i);
      for (int c = 13; c <= 18; ++c) sqlite3_bind_double(insert, c, 0.0);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return watch.Elapsed();
}

Stopwatch::Times BareLoad(const std::filesystem::path& file) {
  const Stopwatch watch;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM WP ;", -1, &select, nullptr);
  // Every column, as the store reads them: the measures that are mostly 0 apart.
  std::vector<vrkWayPoint_C> rows;
  std::vector<double> side;
  rows.reserve(static_cast<size_t>(kPoints));
  while (sqlite3_step(select) == SQLITE_ROW) {
    vrkWayPoint_C w{};
    w.id = sqlite3_column_int(select, 0);
    w.deleted = static_cast<uint8_t>(sqlite3_column_int(select, 1));
    w.lineId = sqlite3_column_int(select, 2);
    w.nextId = sqlite3_column_int(select, 3);
    w.gpsLogId = sqlite3_column_int(select, 4);
    w.mapId = sqlite3_column_int(select, 5);
    w.x = sqlite3_column_int(select, 6);
    w.y = sqlite3_column_int(select, 7);
    w.lon = sqlite3_column_double(select, 8);
    w.lat = sqlite3_column_double(select, 9);
    w.alt = sqlite3_column_double(select, 10);
    w.order = sqlite3_column_int(select, 11);
    w.temperature = sqlite3_column_double(select, 12);
    w.bpm = sqlite3_column_double(select, 14);
    for (const int c : {13, 15, 16, 17}) {
      const double value = sqlite3_column_double(select, c);
      if (value != 0.0) side.push_back(value);
    }
    rows.push_back(w);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  benchmark::DoNotOptimize(rows.data());
  benchmark::DoNotOptimize(side.data());
  return watch.Elapsed();
}

Stopwatch::Times StoreInsert(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  const std::u16string path = utFromUtf8(file.string());
  const Stopwatch watch;
  vrkObjStore_C store;
  if (!store.Open(kVrkObjectTypes, path.c_str(), nullptr)) return {-1, -1};
  for (int line = 1; line <= kLines; ++line) {
    vrkLine_C* l = store.CreateLine(kVrkLine, u"track", nullptr, nullptr, nullptr, nullptr, 0);
    vrkWayPoint_C* previous = nullptr;
    for (int i = 0; i < kPointsPerLine; ++i) {
      const Point p = PointAt(line, i);
      vrkWayPoint_C* w = store.CreateWayPoint(kVrkWP, l, duPoint_C(0, 0), duCoordinate_C(p.lon, p.lat, p.alt),
                                              nullptr, nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
      if (previous) previous->SetField(previous->nextId, w->id, true);
      previous = w;
    }
  }
  store.Commit();
  store.Close();
  return watch.Elapsed();
}

void BM_ObjStoreInsert(benchmark::State& state) {
  BestTimes best;
  for (auto _ : state) {
    const Stopwatch::Times bare = BareInsert(FilePath("objstore-bench-bare.db"));
    best.Add(state, bare, StoreInsert(FilePath("objstore-bench.db")));
  }
}

void BM_ObjStoreLoad(benchmark::State& state) {
  const std::filesystem::path file = FilePath("objstore-bench.db");
  if (!std::filesystem::exists(file)) StoreInsert(file);
  if (!std::filesystem::exists(FilePath("objstore-bench-bare.db")))
    BareInsert(FilePath("objstore-bench-bare.db"));
  const std::u16string path = utFromUtf8(file.string());
  BestTimes best;
  for (auto _ : state) {
    const Stopwatch::Times bare = BareLoad(FilePath("objstore-bench-bare.db"));
    malloc_trim(0);
    const size_t before = HeapInUse();
    const Stopwatch watch;
    vrkObjStore_C store;
    const bool opened = store.Open(kVrkObjectTypes, path.c_str(), nullptr);
    const Stopwatch::Times ours = watch.Elapsed();
    const size_t held = HeapInUse() - before;
    if (!opened) state.SkipWithError("the project does not open");
    best.Add(state, bare, ours);
    state.counters["bytes_per_point"] = double(held) / kPoints;
    state.counters["held_MB"] = double(held) / (1 << 20);
  }
}

// The first value of the owner and definition by a walk that lists every match, as the store did
// without its index.
const vrkVal_C* WalkForValue(const vrkObjTable_C* values, const vrkObj_C* owner, const vrkValD_C* def) {
  utList_C<const vrkVal_C*> list;
  for (int32_t id = 1; id <= values->GetHighest(); ++id) {
    const auto* value = static_cast<const vrkVal_C*>(values->Find(id));
    if (value && !value->deleted && value->startType == owner->typeCode && value->startId == owner->id &&
        value->endType == def->typeCode && value->endId == def->id)
      list.AddTail(value);
  }
  return list.GetHeadOrNull();
}

void BM_ValueLookup(benchmark::State& state) {
  constexpr int kDefs = 8;
  constexpr int kLookups = 1000;
  const int owners = static_cast<int>(state.range(0)) / kDefs;
  const std::filesystem::path file = FilePath("objstore-bench-values.db");
  std::filesystem::remove(file);
  const std::u16string path = utFromUtf8(file.string());
  vrkObjStore_C store;
  if (!store.Open(kVrkObjectTypes, path.c_str(), nullptr))
    return state.SkipWithError("the project does not open");
  std::vector<vrkValD_C*> defs;
  for (int d = 0; d < kDefs; ++d)
    defs.push_back(store.CreateValD(kVrkValD, u"field", nullptr, 0, nullptr, 0));
  std::vector<vrkPOI_C*> pois;
  for (int i = 0; i < owners; ++i) {
    pois.push_back(store.CreatePOI(kVrkPOI, u"poi", duPoint_C(0, 0), duCoordinate_C(8.0, 47.0, 0.0), nullptr,
                                   nullptr, 0));
    for (vrkValD_C* def : defs) store.CreateVal(kVrkVal, pois.back(), def, u"value");
  }
  std::mt19937 random(20261215);
  std::vector<std::pair<vrkPOI_C*, vrkValD_C*>> asked;
  for (int i = 0; i < kLookups; ++i)
    asked.emplace_back(pois[random() % pois.size()], defs[random() % defs.size()]);
  const vrkObjTable_C* values = store.GetDB()->GetTable(kVrkVal);
  double indexed = 0;
  double walked = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const auto& [poi, def] : asked) benchmark::DoNotOptimize(def->GetPOIValue(poi));
    indexed += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (const auto& [poi, def] : asked) benchmark::DoNotOptimize(WalkForValue(values, poi, def));
    walked += Seconds(start);
  }
  const double lookups = double(state.iterations()) * kLookups;
  state.counters["ns_per_lookup"] = indexed / lookups * 1e9;
  state.counters["scan_ns_per_lookup"] = walked / lookups * 1e9;
  state.counters["vs_scan"] = indexed / walked;
  store.Close();
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_ValueLookup)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjStoreInsert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjStoreLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

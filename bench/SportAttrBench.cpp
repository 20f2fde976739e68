// Attribute reads as the equipment lists and grids make them: 1,000 value objects with 8 keys
// each, every value read once per iteration by key name through the key cache, against reads
// through value definitions held by the caller (the object store's own cost). Counters:
// ns_per_read and vs_direct (cached-by-name time / held-definition time; goal at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "velorit/CSportValueObj.h"
#include "WorkspaceMgr.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

// Both readers walk the same objects and keys in the same order and add up text lengths, so they
// differ only in how they reach a value. The data comes from one fixture that is built on first
// use and kept until the process ends. The benchmark runs the two readers in turn and works out
// its counters from their own clock readings, not from the library's time, which covers both
// passes together.
constexpr int kObjects = 1000;
constexpr const char16_t* kKeys[] = {
    u"EquipmentValueName",   u"EquipmentValueBrand",   u"EquipmentValueModel", u"EquipmentValuePrice",
    u"EquipmentValueWeight", u"EquipmentValueBuyDate", u"EquipmentValueNote",  u"EquipmentValueSportType"};
constexpr int kKeyCount = static_cast<int>(std::size(kKeys));

class BenchObj : public CSportValueObj {
 public:
  explicit BenchObj(vrkPOI_C* poi) : CSportValueObj(poi, u"VrkTypeNameEquipment") {}
  int GetObjType() const override { return kEquipment; }
};

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

struct Fixture {
  Fixture() {
    // The random number keeps runs apart, which matters because the destructor deletes the whole
    // folder.
    folder = BenchFolder().path() / ("sport-attr-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder / "data");
    WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    mgr.SetInstallDir(Wide(folder), Wide(folder / "data"));
    mgr.SetWorkspaceFolder(Wide(folder / "ws"));
    int32_t error = 0;
    mgr.NewProject(utWString_C(u"SportProjIndex"), error);
    vrkType_C* type = mgr.FindOrCreateType(9, u"VrkTypeNameEquipment");
    for (int i = 0; i < kObjects; ++i) {
      vrkPOI_C* poi = CreatePOI(mgr.GetActiveProject(), u"Equipment", type, duPoint_C(-1, -1),
                                duCoordinate_C(-5000.0, -5000.0, -5000.0), nullptr, 0);
      objects.push_back(std::make_unique<BenchObj>(poi));
      for (const char16_t* key : kKeys) objects.back()->SetInt(key, i);
    }
    // Looked up by the same type and keys the objects were filled with, in kKeys order, so that
    // ReadDirect needs no name lookup while timed.
    for (const char16_t* key : kKeys) defs.push_back(mgr.FindOrCreateValueDef(type, key, 1, false));
  }
  ~Fixture() {
    // The objects wrap records of the project, so they go before it closes; the folder goes last,
    // once the project in it is closed.
    objects.clear();
    WorkspaceMgr::Instance().CloseProject(false);
    fs::remove_all(folder);
  }
  fs::path folder;
  std::vector<std::unique_ptr<BenchObj>> objects;
  std::vector<vrkValD_C*> defs;
};

Fixture& Shared() {
  // The library may call the benchmark function several times while it settles on an iteration
  // count; the static builds the data just once.
  static Fixture fixture;
  return fixture;
}

double ReadByName(Fixture& f) {
  const auto start = std::chrono::steady_clock::now();
  size_t length = 0;
  for (const auto& object : f.objects)
    for (const char16_t* key : kKeys) length += object->GetText(key).GetLength();
  // Using the sum keeps the compiler from dropping the reads.
  benchmark::DoNotOptimize(length);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadDirect(Fixture& f) {
  const auto start = std::chrono::steady_clock::now();
  size_t length = 0;
  // Each record has a value for each definition because Fixture sets all keys on all objects; the
  // value is used without a check.
  for (const auto& object : f.objects)
    for (const vrkValD_C* def : f.defs)
      length += utWString_C(def->GetPOIValue(object->GetRecord())->GetText()).GetLength();
  benchmark::DoNotOptimize(length);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AttributeReads(benchmark::State& state) {
  Fixture& f = Shared();
  double byName = 0;
  double direct = 0;
  for (auto _ : state) {
    // Alternating the passes spreads changes in machine speed over both sums.
    byName += ReadByName(f);
    direct += ReadDirect(f);
  }
  // Ten iterations make 10 * 1000 * 8 = 80,000 reads, so 0.004 s by name gives 50 ns per read.
  const double reads = double(state.iterations()) * kObjects * kKeyCount;
  state.counters["ns_per_read"] = byName / reads * 1e9;
  state.counters["vs_direct"] = byName / direct;
}
BENCHMARK(BM_AttributeReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

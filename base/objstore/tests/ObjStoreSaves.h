#pragma once

#include <unistd.h>

#include <string>

#include "KillWriter.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

// The saves of the kill test and benchmark: a writer that continues the file and per save adds a
// map "map <n>" and its waypoints, telling the parent before and after each save, until killed.
namespace objstore_saves {

constexpr int kWayPointsPerSave = 25;

inline std::u16string MapName(int n) { return utFromUtf8("map " + std::to_string(n)); }

[[noreturn]] inline void WriteUntilKilled(const std::u16string& path, const testsupport::SaveReporter& report) {
  vrkObjStore_C store;
  if (!store.Open(kVrkObjectTypes, path.c_str(), nullptr)) _exit(2);
  vrkObjTable_C* maps = store.GetDB()->GetTable(kVrkMap);
  for (int n = maps->GetHighest() + 1;; ++n) {
    const std::u16string name = MapName(n);
    vrkMap_C* map = store.CreateMap(kVrkMap, name.c_str(), nullptr, nullptr, 0);
    for (int i = 0; map && i < kWayPointsPerSave; ++i)
      store.CreateWayPoint(kVrkWP, nullptr, duPoint_C(i, n), duCoordinate_C(8.0 + i, 47.0, 400.0), map, nullptr,
                           nullptr, i, 0, 0, 0, 0, 0, 0);
    report.Begin(n);
    if (!store.Commit()) _exit(4);
    report.Done(n);
  }
}

}  // namespace objstore_saves

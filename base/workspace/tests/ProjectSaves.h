#pragma once

#include <unistd.h>

#include <set>
#include <string>

#include "KillWriter.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"
#include "vrkProject.h"

// The saves of the project kill and full-disk tests and benchmarks: per save a map "save <n>" with
// its waypoints in the open project; a filler map of long-named waypoints gives the project its
// size.
namespace project_saves {

constexpr int kWayPointsPerSave = 25;

inline std::u16string MapName(int n) { return utFromUtf8("save " + std::to_string(n)); }

// The next save's map; false when the project cannot take it.
inline bool AddSave(vrkProject_C* project, int n) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  vrkMap_C* map = store ? store->CreateMap(kVrkMap, MapName(n).c_str(), nullptr, nullptr, 0) : nullptr;
  for (int i = 0; map && i < kWayPointsPerSave; ++i)
    store->CreateWayPoint(kVrkWP, nullptr, duPoint_C(i, n), duCoordinate_C(8.0 + i * 1e-4, 47.0, 400.0), map, nullptr,
                          nullptr, i, 0, 0, 0, 0, 0, 0);
  return map != nullptr;
}

constexpr const char16_t* kFillerName = u"filler";

// About that many bytes of long-named places, without a map.
inline void AddFiller(vrkProject_C* project, int bytes) {
  constexpr int kNameLength = 400;  // UTF-16: about 800 bytes a place
  const std::u16string name = kFillerName + std::u16string(kNameLength, u'p');
  vrkObjStore_C* store = project->GetStore();
  for (int i = 0; i < bytes / (2 * kNameLength); ++i)
    store->CreatePOI(kVrkPOI, name.c_str(), duPoint_C(i, 0), duCoordinate_C(8.0, 47.0, 400.0), nullptr, nullptr, 0);
}

// Deletes the filler, so that the database keeps its size with free pages.
inline void RemoveFiller(vrkProject_C* project) {
  vrkObjStore_C* store = project->GetStore();
  for (vrkObj_C* record = store->GetFirst(kVrkPOI); record;) {
    vrkObj_C* next = store->GetNext(record);
    const char16_t* name = static_cast<vrkPOI_C*>(record)->name;
    if (name && std::u16string(name).starts_with(kFillerName)) store->Delete(record, false);
    record = next;
  }
}

// The number of saves the project holds, each whole; -1 with the fault when one is missing or
// incomplete.
inline int CountSaves(vrkProject_C* project, std::string& fault) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store) {
    fault = "not open";
    return -1;
  }
  std::set<std::u16string> names;
  for (vrkObj_C* record = store->GetFirst(kVrkMap); record; record = store->GetNext(record))
    if (const char16_t* name = static_cast<vrkMap_C*>(record)->name) names.insert(name);
  int count = 0;
  while (names.count(MapName(count + 1))) ++count;
  if (names.count(MapName(count + 2))) {
    fault = "save " + std::to_string(count + 1) + " is missing";
    return -1;
  }
  return count;
}

// The writer of the kill tests: per save a map, then the program's save (true when it succeeded),
// telling the parent before and after each, until it is killed.
template <class Save>
[[noreturn]] void WriteUntilKilled(vrkProject_C* project, const Save& save, const testsupport::SaveReporter& report) {
  std::string fault;
  if (!project) _exit(2);
  for (int n = CountSaves(project, fault) + 1;; ++n) {
    if (!AddSave(project, n)) _exit(5);
    report.Begin(n);
    if (!save()) _exit(4);
    report.Done(n);
  }
}

}  // namespace project_saves

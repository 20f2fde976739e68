#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "duGeometry.h"
#include "utWString.h"
#include "vrkObj.h"

class vrkProject_C;

// Which object now stands for a record identifier. Restoring an object makes a new record with a
// new identifier; the undo records keep the old one and look the current object up here. An object
// deleted through Drop leaves the map, and a record marked deleted is never handed out.
template <typename Record>
class TrackEditIdMap {
 public:
  void Set(int32_t id, Record* object) {
    auto [it, added] = m_objects.try_emplace(id, object);
    if (!added) {
      if (it->second == object) return;
      std::erase(m_ids[it->second], id);
      it->second = object;
    }
    m_ids[object].push_back(id);
  }
  Record* Find(int32_t id) const {
    const auto it = m_objects.find(id);
    return it == m_objects.end() || it->second->IsDeleted() ? nullptr : it->second;
  }
  // Forgets every identifier that names the object; call before deleting it.
  void Drop(const Record* object) {
    const auto it = m_ids.find(object);
    if (it == m_ids.end()) return;
    for (int32_t id : it->second) m_objects.erase(id);
    m_ids.erase(it);
  }
  void Clear() {
    m_objects.clear();
    m_ids.clear();
  }

 private:
  std::unordered_map<int32_t, Record*> m_objects;
  std::unordered_map<const Record*, std::vector<int32_t>> m_ids;
};

// The three identifier maps of the track edits, for the whole run.
struct TrackEditIdMaps {
  static TrackEditIdMaps& Instance();
  TrackEditIdMap<vrkWayPoint_C> wayPoints;
  TrackEditIdMap<vrkLine_C> lines;
  TrackEditIdMap<vrkPOI_C> placeMarks;
};

// One way point as it was, to put it back into its line.
struct WayPointSnapshot {
  // Takes the point (an empty snapshot for null) and enters it and its line in the maps.
  static WayPointSnapshot Take(vrkProject_C* project, vrkWayPoint_C* point);

  bool IsEmpty() const { return wayPointId == -1; }
  // The way point that now stands for the snapshot's; null when there is none.
  vrkWayPoint_C* Current() const;
  vrkLine_C* CurrentLine() const;
  // A new way point of the snapshot's line after the given one (first for null), with the undo
  // coordinate, level, log time and speed; the map entry of the old identifier goes to it. Null,
  // restoring nothing, when the line is no longer there.
  vrkWayPoint_C* RestoreAfter(vrkWayPoint_C* after) const;

  vrkProject_C* project = nullptr;
  duCoordinate_C undoCoordinate;
  duCoordinate_C redoCoordinate;
  int32_t level = -1;
  bool hasLog = false;
  uint32_t logHigh = 0;
  uint32_t logLow = 0;
  double speed = 0.0;
  // The point's order word (logger point value and mark), which a restored point keeps.
  int32_t order = 0;
  int32_t wayPointId = -1;
  int32_t lineId = -1;
};

// One placemark as it was.
struct PlaceMarkSnapshot {
  // Takes the POI and enters it in the placemark map.
  static PlaceMarkSnapshot Take(vrkProject_C* project, vrkPOI_C* poi);

  vrkPOI_C* Current() const;
  // A new POI with the name, type, coordinate and icon, without a map position; the map entry of
  // the old identifier goes to it. Null when the store refuses it.
  vrkPOI_C* Restore() const;

  vrkProject_C* project = nullptr;
  int32_t placeMarkId = -1;
  duCoordinate_C coordinate;
  utWString_C name;
  vrkType_C* type = nullptr;
  utWString_C iconFile;
};

// Removes the way point from its line, and from the maps first.
bool RemoveTrackWayPoint(vrkWayPoint_C* point);

#pragma once

#include <cstdint>
#include <unordered_map>

#include "utMsgHub.h"

class vrkProject_C;
struct vrkLine_C;
struct vrkPOI_C;
struct vrkWayPoint_C;

// The objects that undo records refer to, by the identifier each had when the record was made:
// an object that an undo deletes and makes again gets a new identifier, which the maps follow.
// Lookups go through the project's store, so an object that is gone is found as none. The maps
// belong to one project: they are emptied (and forget the project) when a trip closes or another
// opens, and whenever another project is set.
class TripIdentityMaps {
 public:
  static TripIdentityMaps& Instance();

  TripIdentityMaps(const TripIdentityMaps&) = delete;
  TripIdentityMaps& operator=(const TripIdentityMaps&) = delete;

  void SetProject(vrkProject_C* project);
  vrkProject_C* Project() const { return m_project; }
  void Clear();

  void NoteWayPoint(int32_t firstId, const vrkWayPoint_C* w);
  void NoteLine(int32_t firstId, const vrkLine_C* line);
  void NotePlaceMark(int32_t firstId, const vrkPOI_C* poi);
  vrkWayPoint_C* WayPoint(int32_t firstId) const;
  vrkLine_C* Line(int32_t firstId) const;
  vrkPOI_C* PlaceMark(int32_t firstId) const;

 private:
  using Map = std::unordered_map<int32_t, int32_t>;

  TripIdentityMaps();
  ~TripIdentityMaps();
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  struct vrkObj_C* Find(const Map& map, uint8_t typeCode, int32_t firstId) const;

  vrkProject_C* m_project = nullptr;
  Map m_wayPoints;
  Map m_lines;
  Map m_placeMarks;
  int32_t m_listener = 0;
};

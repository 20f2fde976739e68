#pragma once

#include <cstdint>
#include <unordered_map>

#include "duGeometry.h"
#include "utList.h"
#include "vrkObj.h"

class vrkLayoutHost_C;

// Logger measurements of a new waypoint.
struct vrkMeasures_S {
  double temperature = 0.0;
  double mbar = 0.0;
  double bpm = 0.0;
  double rpm = 0.0;
  double mbarAlti = 0.0;
  double rpmSpeed = 0.0;
};

// The values of a waypoint's GPS log record; the time is a file time, high word first.
struct vrkLogValues_S {
  uint32_t timeHigh = 0;
  uint32_t timeLow = 0;
  double speed = 0.0;
  double accelX = 0.0;
  double accelY = 0.0;
  double accelZ = 0.0;
};

// A waypoint's order word holds its point value plus this when the point is marked.
constexpr int32_t kPointMark = 65536;

// A new first waypoint of the line (on the global map when none is given), or null; its order word
// is the negated sum of value and mark, on an empty line the sum as InsertWayPointAfter keeps it.
vrkWayPoint_C* PrependWayPoint(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                               const duCoordinate_C& coordinate, const vrkMap_C* map, int32_t value,
                               bool mark, const vrkMeasures_S& measures);
// A new waypoint after the given one (after the last without one), or null; a waypoint without
// a map needs a valid coordinate. Its order word is the sum of value and mark.
vrkWayPoint_C* InsertWayPointAfter(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                   const duCoordinate_C& coordinate, const vrkMap_C* map,
                                   vrkWayPoint_C* after, int32_t value, bool mark,
                                   const vrkMeasures_S& measures);
vrkWayPoint_C* PrependWayPointWithLog(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                      const duCoordinate_C& coordinate, const vrkMap_C* map, int32_t value,
                                      bool mark, const vrkMeasures_S& measures, const vrkLogValues_S& log);
vrkWayPoint_C* InsertWayPointWithLogAfter(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                          const duCoordinate_C& coordinate, const vrkMap_C* map,
                                          vrkWayPoint_C* after, int32_t value, bool mark,
                                          const vrkMeasures_S& measures, const vrkLogValues_S& log);
// A new waypoint after the given one, or the line's new first one when after is null, holding the
// given order word unchanged; with a log record when log is given. What the undo of a removal puts back.
vrkWayPoint_C* InsertOrPrependWayPoint(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                       const duCoordinate_C& coordinate, const vrkMap_C* map,
                                       vrkWayPoint_C* after, int32_t order, const vrkMeasures_S& measures,
                                       const vrkLogValues_S* log);
// Takes the waypoint out of its line and deletes it with its GPS log record.
bool RemoveWayPoint(vrkWayPoint_C* w);
// Moves the waypoint to a new coordinate (altitude kept when the new one is not above 0).
bool MoveWayPoint(vrkWayPoint_C* w, const duCoordinate_C& coordinate);

namespace vrkWayPoint {
// Deletes the GPS log record and the waypoint, leaving the line alone.
void DeleteWithLog(vrkWayPoint_C* w);
// Moves the waypoint after another of its line, or to the front for null.
bool MoveAfter(vrkWayPoint_C* w, vrkWayPoint_C* after);
bool SetPixelPos(vrkWayPoint_C* w, const duPoint_C& pos);
bool SetNextID(vrkWayPoint_C* w, int32_t id, bool save);
vrkLine_C* GetLine(const vrkWayPoint_C* w);
vrkMap_C* GetMapFolder(const vrkWayPoint_C* w);
// Level outside 0-17: the chain neighbour; otherwise the nearest one shown at the level.
vrkWayPoint_C* GetNext(const vrkWayPoint_C* w, int32_t level);
vrkWayPoint_C* GetPrev(const vrkWayPoint_C* w, int32_t level);
int32_t GetVPs(const vrkWayPoint_C* w, utListBase_C& list);
vrkVP_C* GetVP(const vrkWayPoint_C* w);
// By waypoint identifier, what GetVP gives for each live waypoint of the line that has a VP, from
// one walk of the line's VPs.
std::unordered_map<int32_t, vrkVP_C*> GetFirstVPs(const vrkLine_C* line);
duPoint_C GetPos(const vrkWayPoint_C* w);
duCoordinate_C GetCoordinate(const vrkWayPoint_C* w);
bool GetLogTimeSpeed(const vrkWayPoint_C* w, uint32_t& high, uint32_t& low, double& speed);
// The log record's time as one 100-ns count; false without a log record.
bool GetLogTime(const vrkWayPoint_C* w, uint64_t& time);
bool GetGSensor(const vrkWayPoint_C* w, double& x, double& y, double& z);
int32_t GetPointValue(const vrkWayPoint_C* w);
bool HasPointMark(const vrkWayPoint_C* w);
}  // namespace vrkWayPoint

namespace vrkLine {
bool SetFirstWayPointID(vrkLine_C* line, int32_t id, bool save);
}  // namespace vrkLine

#pragma once

#include <cstdint>
#include <vector>

#include "wayfarn/TripMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// The track "Pass" of the open trip: five points ten minutes apart going north-east from 8 E 46 N
// at 1000 m, speeds 10 to 14; null when it could not be made. The points go into points.
inline vrkLine_C* AddPassTrack(std::vector<vrkWayPoint_C*>* points = nullptr) {
  TripMgr& workspace = TripMgr::Instance();
  vrkProject_C* project = workspace.GetActiveProject();
  vrkLine_C* line = project ? CreateLine(project, u"Pass", workspace.GetRouteType(), nullptr, nullptr) : nullptr;
  if (!line) return nullptr;
  vrkWayPoint_C* point = nullptr;
  for (int i = 0; i < 5; ++i) {
    vrkLogValues_S log;
    log.timeHigh = 30000000;
    log.timeLow = static_cast<uint32_t>(i) * 600000000u;
    log.speed = 10.0 + i;
    point = InsertWayPointWithLogAfter(project, line, duPoint_C(0, 0), duCoordinate_C(8.0 + 0.01 * i, 46.0 + 0.01 * i, 1000.0),
                                       nullptr, point, 0, false, vrkMeasures_S(), log);
    if (!point) return nullptr;
    if (points) points->push_back(point);
  }
  return line;
}

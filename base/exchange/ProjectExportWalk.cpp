/*
 * Gives the exports plain vectors of lines and waypoints in place of linked lists, and the rules
 * for the positions and altitudes they write.
 */
#include "ProjectExportWalk.h"

#include <cmath>

#include "vrkLineOps.h"
#include "vrkProjExport.h"

std::vector<vrkLine_C*> LinesByStartTime(const utList_C<vrkLine_C*>& lines) {
  std::vector<vrkLine_C*> sorted;
  sorted.reserve(static_cast<size_t>(lines.GetCount()));
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    // Null entries are left out, so the sort and the callers get real lines only.
    if (vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos)) sorted.push_back(line);
  }
  SortLinesByStartTime(sorted.data(), static_cast<int32_t>(sorted.size()));
  return sorted;
}

std::vector<vrkWayPoint_C*> WayPointsOf(const vrkLine_C* line) {
  utList_C<vrkWayPoint_C*> list;
  vrkLine::ListWayPoints(line, list, -1);
  std::vector<vrkWayPoint_C*> points;
  points.reserve(static_cast<size_t>(list.GetCount()));
  for (utListNode_S* pos = list.GetHeadPosition(); pos;)
    points.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos));
  return points;
}

bool IsExportPosition(double longitude, double latitude) {
  // A comparison with NaN is false, which is what turns such a position down.
  return std::fabs(longitude) <= 180.0 && std::fabs(latitude) <= 90.0;
}

// The limit itself counts as unset: -3000 gives 0, while -2999.5 is kept.
double ExportAltitude(double metres) { return metres <= -3000.0 ? 0.0 : metres; }

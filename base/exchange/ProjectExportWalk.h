#pragma once

#include <vector>

#include "duGeometry.h"
#include "utList.h"
#include "vrkObj.h"

// What the project exports share when they walk lines: the order of the lines, the waypoints of
// a line and which positions are written.

// The listed lines by start time, earliest first, lines without one last; the list itself is
// left in its order.
std::vector<vrkLine_C*> LinesByStartTime(const utList_C<vrkLine_C*>& lines);
// The waypoints of a line along its chain from the first, at every display level.
std::vector<vrkWayPoint_C*> WayPointsOf(const vrkLine_C* line);
// Longitude in -180..180 and latitude in -90..90, ends included; NaN never passes.
bool IsExportPosition(double longitude, double latitude);
// The altitude the exports write: 0 for -3000 m or less (the unset -5000 among them), else as it is.
double ExportAltitude(double metres);

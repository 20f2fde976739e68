#pragma once

#include <cstdint>
#include <functional>

#include "duGeometry.h"
#include "utList.h"
#include "vrkObj.h"

class vrkLayoutHost_C;
class vrkLineSegment_C;

// A new line with an empty layout, on the project's global map when none is given; null when the
// project or type is missing or the database refuses the row.
vrkLine_C* CreateLine(vrkLayoutHost_C* project, const char16_t* name, const vrkType_C* type,
                      const vrkMap_C* map, const vrkLine_C* parent);
// Splits the line after w into itself and a new line "<name>-2"; false, with nothing changed,
// when w is not an inner waypoint of a line or the new line cannot be made.
bool SplitLine(vrkWayPoint_C* w, vrkLine_C*& second);
// Joins the lines in start-time order into the earliest one, which is left as the list's only
// item and returned; null for an empty list.
vrkLine_C* MergeLines(utList_C<vrkLine_C*>& lines);
// Deletes the line with its style link, VPs, waypoints, child lines and layout, and with
// deletePOIs the POIs of its VPs.
bool DeleteLine(vrkLine_C* line, bool deletePOIs);

namespace vrkLine {
bool SetName(vrkLine_C* line, const char16_t* name);
const char16_t* GetName(const vrkLine_C* line);
vrkType_C* GetType(const vrkLine_C* line);
vrkMap_C* GetMap(const vrkLine_C* line);
bool IsGroup(const vrkLine_C* line);
int32_t GetChildLines(const vrkLine_C* line, utListBase_C& list);
vrkVStyle_C* GetStyle(const vrkLine_C* line);
int32_t GetValues(const vrkLine_C* line, utListBase_C& list, const vrkType_C* type);
void DeleteValues(const vrkLine_C* line, const vrkType_C* type);
int32_t GetVPList(const vrkLine_C* line, utListBase_C& list);
vrkVP_C* GetFirstVP(const vrkLine_C* line);
vrkVP_C* GetLastVP(const vrkLine_C* line);
// The last VP of the nearest waypoint before w that has VPs, or null.
vrkVP_C* FindVPBefore(const vrkLine_C* line, const vrkWayPoint_C* w);
vrkWayPoint_C* GetFirstWayPoint(const vrkLine_C* line);
vrkWayPoint_C* GetLastWayPoint(const vrkLine_C* line);
// Waypoints in chain order at the display level (-1 or outside 0-17: all); the ends always.
int32_t GetWayPoints(const vrkLine_C* line, utListBase_C& list, bool sameMap, int32_t level);
// Calls visit with every waypoint in chain order, as GetWayPoints at all levels gives them.
void VisitWayPoints(const vrkLine_C* line, const std::function<void(vrkWayPoint_C*)>& visit);
// The same with each waypoint's GPS log record, null when it has none or the record is deleted.
void VisitWayPointLogs(const vrkLine_C* line,
                       const std::function<void(vrkWayPoint_C*, const vrkGPSLog_C*)>& visit);
int32_t ListWayPoints(const vrkLine_C* line, utListBase_C& list, int32_t level);
double GetTotalDistance(const vrkLine_C* line);
double GetDistanceTo(const vrkLine_C* line, const vrkWayPoint_C* w);
// The stored start time; a first waypoint with a different log time rewrites the stored words.
bool GetStartTime(vrkLine_C* line, uint32_t& high, uint32_t& low);
// The start time GetStartTime would give, without writing anything.
bool PeekStartTime(const vrkLine_C* line, uint32_t& high, uint32_t& low);
bool GetEndTime(const vrkLine_C* line, uint32_t& high, uint32_t& low);
// The layout's boxes; true when set, also for a line along one latitude or longitude.
bool GetBoundingBox(vrkLine_C* line, duGeoRect_C& out);
bool GetPixelBounds(vrkLine_C* line, duRect_C& out);
int32_t GetSegmentsInRect(const vrkLine_C* line, utListBase_C& list, const duGeoRect_C& rect);
int32_t CountLayoutPoints(const vrkLine_C* line);
}  // namespace vrkLine

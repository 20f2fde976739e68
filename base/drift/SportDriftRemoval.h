#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "SportPointTable.h"
#include "utList.h"
#include "utWString.h"

struct vrkLine_C;
struct vrkPOI_C;

// Makes the POI of a real stop at its point ("Stop for ..." text); true when one was made.
using SportStopHook = std::function<bool(const SportTrackPoint_S& point, const utWString_C& text)>;
// Told of every point that a pass deletes, before it leaves the point list.
using SportRemoveHook = std::function<void(const SportTrackPoint_S& point)>;

// The four drift passes; each marks the rows of a fresh table of the points. The stop pass hands
// each stop of more than 20 minutes none of whose points has a VP to the hook, and returns the
// indexes of the points that got a POI.
void MarkJumps(std::span<const SportTrackPoint_S> points, SportPointTable& rows);
void MarkSpikes(std::span<const SportTrackPoint_S> points, SportPointTable& rows);
std::vector<size_t> MarkStops(std::span<const SportTrackPoint_S> points, SportPointTable& rows,
                              const SportStopHook& makeStop);
void MarkSlowClusters(std::span<const SportTrackPoint_S> points, SportPointTable& rows);

// Up to two rounds of the four passes over the points, deleting what they mark; a stop point that
// got a POI in a round is not deleted in that round. Returns the number of drift points found.
int32_t RemoveDriftPoints(std::vector<SportTrackPoint_S>& points, const SportStopHook& makeStop,
                          const SportRemoveHook& removed);
// The same with the passes' table in rows, whose storage is reused from call to call; what rows
// holds before and after the call is of no use.
int32_t RemoveDriftPoints(std::vector<SportTrackPoint_S>& points, const SportStopHook& makeStop,
                          const SportRemoveHook& removed, SportPointTable& rows);
// Removes the standing points before, between and after the fast parts of a race; returns the
// number deleted. Points are kept when no part of the track is fast.
int32_t RemoveIdlePoints(std::vector<SportTrackPoint_S>& points, const SportRemoveHook& removed);
// The same with the table in rows, whose storage is reused from call to call.
int32_t RemoveIdlePoints(std::vector<SportTrackPoint_S>& points, const SportRemoveHook& removed,
                         SportPointTable& rows);

// Makes a stop's POI at the waypoint in the line's project, linked to the line there, with the log
// time; null when it cannot.
using SportStopPOIMaker = std::function<vrkPOI_C*(vrkLine_C* line, vrkWayPoint_C* waypoint,
                                                  const utWString_C& text, uint64_t time)>;

// The same on a line: deleted points leave the line with their log records, the new stop POIs are
// appended to the list, and the display levels are recomputed. Both build their tables in the
// thread's scratch table.
int32_t RemoveDriftPoints(vrkLine_C* line, utList_C<vrkPOI_C*>& stops, const SportStopPOIMaker& makePOI);
// The drift points the passes find on the line, which stays as it is.
int32_t CountDriftPoints(const vrkLine_C* line);
int32_t RemoveIdlePoints(vrkLine_C* line);

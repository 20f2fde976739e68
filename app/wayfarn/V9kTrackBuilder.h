#pragma once

#include <cstdint>

#include "LogPointList.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// The gap between two track points above which a removable-drive logger's session is cut.
inline constexpr int64_t kV9kTrackGapSeconds = 3600;

// Makes the project objects of one session file's points, in list order: plain points become
// waypoints of track lines, marked points (kind 2) placemarks. Points with a time of 0, a negative
// speed, or less than a second before the previous track point are skipped. A track starts at the
// first track point, where the time runs back by a second or more, and after a gap of more than
// gapSeconds; it is named "Track<yyyy/mm/dd_hh:mm>" from the local time of its first point.
// The new lines are appended to the caller's list. Returns 0; 13 when no point was taken; 10 when a
// line or waypoint could not be made, after deleting this call's lines again (lines that earlier
// calls left in the list stay, and so do placemarks).
int32_t BuildTracksFromPoints(vrkProject_C& project, const vrkType_C* lineType, const LogPointList& points,
                              utList_C<vrkLine_C*>& lines, int64_t gapSeconds);

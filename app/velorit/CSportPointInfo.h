#pragma once

#include <cstdint>

struct vrkWayPoint_C;

// One point of a track as the charts, the replay and the speedometer exchange it (hub code 310):
// the waypoint (null outside the track) and its place, speed in km/h, pace and times in 100-ns
// units, altitude in metres and distance in km from the first point. Owns nothing; the waypoint
// belongs to the track's line.
struct CSportPointInfo {
  vrkWayPoint_C* waypoint = nullptr;
  double lon = 0.0, lat = 0.0, speed = 0.0;
  int64_t pace = 0;  // written only for a speed above 0
  double elevation = 0.0, distance = 0.0;
  uint64_t time = 0;    // the point's log time
  int64_t elapsed = 0;  // since the track's first point

  // Zeroes the pace and both times, so that a point of speed 0 reports no pace; the rest stays.
  CSportPointInfo& Clear() {
    pace = 0;
    time = 0;
    elapsed = 0;
    return *this;
  }
};

// The name the replay and the panes use for the record.
using TrackPointInfo_S = CSportPointInfo;

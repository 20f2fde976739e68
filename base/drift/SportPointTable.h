#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "utWString.h"

struct vrkLine_C;
struct vrkWayPoint_C;

// 100-ns units of the log times.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// What the track tools read of one waypoint. A point without GPS log record has hasLog false, time
// 0 and speed 0. The waypoint is null for points that tests build directly.
struct SportTrackPoint_S {
  double lon = 0.0;
  double lat = 0.0;
  double alt = -5000.0;  // metres; -5000 is no altitude
  uint64_t time = 0;     // 100-ns units since 1601 UTC
  double speed = 0.0;    // km/h
  bool hasLog = false;
  bool hasVP = false;  // a VP (for example a POI) is attached at the waypoint
  int32_t level = -1;  // display level, -1 when not set
  vrkWayPoint_C* waypoint = nullptr;
};

// One row of a track's point table, one per point in line order.
struct SportPointRow_S {
  vrkWayPoint_C* waypoint = nullptr;
  double distance = 0.0;   // km along the track from the first point
  double speed = 0.0;      // logged speed, km/h
  uint8_t segmentEnd = 0;  // 1 on the rows that close an altitude-smoothing segment
  double altitude = 0.0;   // metres, 0 for negative or missing altitudes
  double smoothedAltitude = 0.0;
  double grade = 0.0;    // percent
  double climb = 0.0;    // metres, cumulative
  double descent = 0.0;  // metres, cumulative
  int64_t elapsed = 0;   // 100-ns units since the first point's log time
  int32_t mark = 0;      // 0 when built; the drift passes set 1 or 2
};

using SportPointTable = std::vector<SportPointRow_S>;

// Great-circle km between two points; 0 when either has no valid position.
double TrackPointDistanceKm(const SportTrackPoint_S& a, const SportTrackPoint_S& b);

// The points of the line in line order (every waypoint, no level filter); empty without a line.
std::vector<SportTrackPoint_S> ReadTrackPoints(const vrkLine_C* line);

// One row per point: distance, elapsed time, altitude smoothed over stretches of 0.2 km with their
// grade, and cumulative climb and descent. Empty for no points. A point without log record keeps
// the time of the point before it.
SportPointTable BuildPointTable(std::span<const SportTrackPoint_S> points);
// The same into an existing table, whose storage is reused.
void BuildPointTable(std::span<const SportTrackPoint_S> points, SportPointTable& rows);
SportPointTable BuildPointTable(const vrkLine_C* line);

// A point table lent to one computation at a time on this thread; its storage is kept for the
// next one. A computation that starts while the table is lent (from a hook of another) gets a
// table of its own.
class SportScratchTable {
 public:
  SportScratchTable();
  ~SportScratchTable();
  SportScratchTable(const SportScratchTable&) = delete;
  SportScratchTable& operator=(const SportScratchTable&) = delete;
  SportPointTable& Rows() { return *m_rows; }

 private:
  bool m_shared;
  SportPointTable m_own;
  SportPointTable* m_rows;
};

// "%dhr %.2dmin %.2dsec" of a span of 100-ns units; hours are not folded into days.
void FormatDuration(int64_t span, utWString_C& text);

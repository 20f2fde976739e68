/*
 * Turns a track into one table row per point for the drift and idle-point passes: waypoints become
 * plain points, and these become distances, elapsed times, smoothed altitudes, grades and climb
 * sums. Building takes three steps in a fixed order: raw values first, then the smoothing
 * segments, which need the distances, then climb and descent, which add up the smoothed altitudes.
 * The per-thread scratch table spares an allocation for each computation.
 */
#include "SportPointTable.h"

#include "duGeometry.h"
#include "utList.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

constexpr double kSegmentLengthKm = 0.2;
constexpr double kMaxGrade = 20.0;

thread_local SportPointTable scratchRows;
thread_local bool scratchLent = false;

// Mean altitude of rows a to b - 1, the grade from the row a value to it, both spread over a to b.
void CloseSegment(SportPointTable& rows, size_t a, size_t b) {
  // Row b only closes the stretch: its altitude is left out of this mean and counts in the next
  // segment, if one follows, whose call overwrites row b. Altitudes 10, 20 and 30 closed at row 2
  // give 15.
  double sum = 0.0;
  for (size_t r = a; r < b; ++r) sum += rows[r].altitude;
  const double mean = sum / static_cast<double>(b - a);
  double grade = 0.0;
  const double run = (rows[b].distance - rows[a].distance) * 1000.0;
  // rows[a] still holds the mean of the segment before, so the grade is taken before the loop
  // below overwrites it. From 15 to 35 over 250 m is 8 %. The first segment has no earlier mean
  // and keeps grade 0.
  if (a > 0 && run > 0.0) {
    grade = (mean - rows[a].smoothedAltitude) * 100.0 / run;
    if (grade < -kMaxGrade || grade > kMaxGrade) grade = 0.0;
  }
  for (size_t r = a; r <= b; ++r) {
    rows[r].smoothedAltitude = mean;
    rows[r].grade = grade;
  }
  rows[b].segmentEnd = 1;
}

}  // namespace

double TrackPointDistanceKm(const SportTrackPoint_S& a, const SportTrackPoint_S& b) {
  return CoordinateDistanceKm(duCoordinate_C(a.lon, a.lat, a.alt), duCoordinate_C(b.lon, b.lat, b.alt));
}

std::vector<SportTrackPoint_S> ReadTrackPoints(const vrkLine_C* line) {
  std::vector<SportTrackPoint_S> points;
  if (!line) return points;
  utList_C<vrkWayPoint_C*> list;
  if (vrkLine::GetWayPoints(line, list, false, -1) <= 0) return points;
  points.reserve(static_cast<size_t>(list.GetCount()));
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    vrkWayPoint_C* w = utList_C<vrkWayPoint_C*>::GetNext(pos);
    SportTrackPoint_S p;
    p.lon = w->lon;
    p.lat = w->lat;
    p.alt = w->alt;
    uint32_t high = 0, low = 0;
    double speed = 0.0;
    if (vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) {
      p.hasLog = true;
      // Widened first, since shifting a 32-bit value by 32 is undefined.
      p.time = (uint64_t{high} << 32) | low;
      p.speed = speed;
    }
    p.hasVP = vrkWayPoint::GetVP(w) != nullptr;
    p.level = GetDisplayLevel(w);
    p.waypoint = w;
    points.push_back(p);
  }
  return points;
}

void BuildPointTable(std::span<const SportTrackPoint_S> points, SportPointTable& rows) {
  // Clearing keeps the storage but makes resize reset each row; otherwise old marks, segment ends
  // and row 0's climb would stay.
  rows.clear();
  if (points.empty()) return;
  rows.resize(points.size());
  uint64_t base = 0;
  for (const SportTrackPoint_S& p : points) {
    if (p.hasLog) {
      base = p.time;
      break;
    }
  }
  // Points before the first logged one thus get elapsed 0.
  uint64_t time = base;
  for (size_t i = 0; i < points.size(); ++i) {
    const SportTrackPoint_S& p = points[i];
    SportPointRow_S& row = rows[i];
    row.waypoint = p.waypoint;
    if (p.hasLog) time = p.time;
    row.elapsed = static_cast<int64_t>(time - base);
    row.speed = p.hasLog ? p.speed : 0.0;
    row.altitude = p.alt < 0.0 ? 0.0 : p.alt;
    row.distance = i == 0 ? 0.0 : rows[i - 1].distance + TrackPointDistanceKm(points[i - 1], p);
    // This value lasts only in a table of one row, which closes no segment.
    row.smoothedAltitude = row.altitude;
  }
  size_t a = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    // The straight distance is never longer than the path, so a short path needs no check.
    const bool beyond = rows[i].distance - rows[a].distance > kSegmentLengthKm &&
                        TrackPointDistanceKm(points[a], points[i]) > kSegmentLengthKm;
    if (beyond || i + 1 == points.size()) {
      CloseSegment(rows, a, i);
      a = i;
    }
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    const double d = rows[i].smoothedAltitude - rows[i - 1].smoothedAltitude;
    rows[i].climb = rows[i - 1].climb + (d > 0.0 ? d : 0.0);
    rows[i].descent = rows[i - 1].descent + (d < 0.0 ? -d : 0.0);
  }
}

SportPointTable BuildPointTable(std::span<const SportTrackPoint_S> points) {
  SportPointTable rows;
  BuildPointTable(points, rows);
  return rows;
}

SportPointTable BuildPointTable(const vrkLine_C* line) {
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  return BuildPointTable(points);
}

// Only the object that found the table free clears the flag again, so a nested one cannot release
// it while the outer one still uses it.
SportScratchTable::SportScratchTable() : m_shared(!scratchLent), m_rows(m_shared ? &scratchRows : &m_own) {
  scratchLent = true;
}

SportScratchTable::~SportScratchTable() {
  if (m_shared) scratchLent = false;
}

void FormatDuration(int64_t span, utWString_C& text) {
  const int64_t hours = span / kTicksPerHour;
  int64_t rest = span - hours * kTicksPerHour;
  const int64_t minutes = rest / kTicksPerMinute;
  rest -= minutes * kTicksPerMinute;
  const int64_t seconds = rest / kTicksPerSecond;
  Format(text, u"%dhr %.2dmin %.2dsec", static_cast<int>(hours), static_cast<int>(minutes),
         static_cast<int>(seconds));
}

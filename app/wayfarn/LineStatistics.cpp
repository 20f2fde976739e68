/*
 * Sums up a line's times, length, climbs and speeds. The point table gives distances, and the
 * timed points feed a stop tracker that starts afresh at each piece of a merged track. closePiece
 * adds a finished piece to the sums, and the averages come last since they divide by the settled
 * times.
 */
#include "wayfarn/LineStatistics.h"

#include <algorithm>

#include "GraphStopTracker.h"
#include "SportPointTable.h"
#include "wayfarn/TrackPieces.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int64_t kTicksPerMs = 10000;
constexpr double kTicksPerHour = 36e9;

int64_t Join(uint32_t high, uint32_t low) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// A tick is 100 ns, so 30 km over 72e9 ticks, two hours, gives 15; an empty span gives 0 instead
// of a division by zero.
double PerHour(double km, int64_t span) { return span > 0 ? km / (static_cast<double>(span) / kTicksPerHour) : 0.0; }

}  // namespace

LineStatistics_S CalcLineStatistics(vrkLine_C* line) {
  LineStatistics_S stats;
  if (line == nullptr) return stats;
  uint32_t high = 0;
  uint32_t low = 0;
  if (vrkLine::GetStartTime(line, high, low)) stats.startTime = Join(high, low);
  if (vrkLine::GetEndTime(line, high, low)) stats.endTime = Join(high, low);
  stats.totalTime = std::max<int64_t>(0, stats.endTime - stats.startTime);

  const SportPointTable table = BuildPointTable(line);
  const std::vector<bool> pieceStarts = TrackPieces::PieceStartFlags(line);
  // Each piece of a merged track counts its own stops; the time between pieces is neither moving
  // nor stopped.
  GraphStopTracker stops;
  bool started = false;
  int64_t first = 0;
  int64_t last = 0;
  int64_t moving = 0;
  int64_t stopped = 0;
  double gapKm = 0.0;
  const auto closePiece = [&] {
    if (!started) return;
    const int64_t span = last - first;
    // The stops are capped at the span so that the piece's moving time cannot go negative.
    const int64_t pieceStopped = std::min(stops.Finish(), span);
    moving += span - pieceStopped;
    stopped += pieceStopped;
    stats.maxSpeed = std::max(stats.maxSpeed, stops.MaxSpeed());
  };
  for (size_t i = 0; i < table.size(); ++i) {
    if (i < pieceStarts.size() && pieceStarts[i]) {
      // A jump from 10.0 to 12.5 km between pieces adds 2.5 to the gap, later taken off the
      // length. Row i - 1 is read, so the first row must carry no flag.
      gapKm += table[i].distance - table[i - 1].distance;
      closePiece();
      stops = GraphStopTracker();
      started = false;
    }
    double speed = 0.0;
    // Points without a time feed no stops, yet their distance counts through the table.
    if (!vrkWayPoint::GetLogTimeSpeed(table[i].waypoint, high, low, speed)) continue;
    const int64_t logTime = Join(high, low);
    if (!started) first = logTime;
    started = true;
    last = logTime;
    stops.Add(logTime, (logTime - first) / kTicksPerMs, speed);
  }
  if (!table.empty()) {
    stats.lengthKm = std::max(0.0, table.back().distance - gapKm);
    stats.totalAscent = table.back().climb;
    stats.totalDescent = table.back().descent;
  }
  if (std::find(pieceStarts.begin(), pieceStarts.end(), true) == pieceStarts.end()) {
    stats.stoppedTime = std::min(stops.Finish(), stats.totalTime);
    stats.movingTime = stats.totalTime - stats.stoppedTime;
    stats.maxSpeed = stops.MaxSpeed();
  } else {
    closePiece();
    // Moving time is settled first: with a total of 100, 70 moving and 40 stopped give 70 and 30.
    stats.movingTime = std::min(moving, stats.totalTime);
    stats.stoppedTime = std::min(stopped, stats.totalTime - stats.movingTime);
  }
  stats.averageSpeed = PerHour(stats.lengthKm, stats.totalTime);
  stats.averageMovingSpeed = PerHour(stats.lengthKm, stats.movingTime);
  return stats;
}

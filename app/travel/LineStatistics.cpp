#include "LineStatistics.h"

#include <algorithm>

#include "GraphStopTracker.h"
#include "SportPointTable.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int64_t kTicksPerMs = 10000;
constexpr double kTicksPerHour = 36e9;

int64_t Join(uint32_t high, uint32_t low) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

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
  GraphStopTracker stops;
  bool started = false;
  int64_t first = 0;
  for (const SportPointRow_S& row : table) {
    double speed = 0.0;
    if (!vrkWayPoint::GetLogTimeSpeed(row.waypoint, high, low, speed)) continue;
    const int64_t logTime = Join(high, low);
    if (!started) first = logTime;
    started = true;
    stops.Add(logTime, (logTime - first) / kTicksPerMs, speed);
  }
  if (!table.empty()) {
    stats.lengthKm = table.back().distance;
    stats.totalAscent = table.back().climb;
    stats.totalDescent = table.back().descent;
  }
  stats.stoppedTime = std::min(stops.Finish(), stats.totalTime);
  stats.movingTime = stats.totalTime - stats.stoppedTime;
  stats.maxSpeed = stops.MaxSpeed();
  stats.averageSpeed = PerHour(stats.lengthKm, stats.totalTime);
  stats.averageMovingSpeed = PerHour(stats.lengthKm, stats.movingTime);
  return stats;
}

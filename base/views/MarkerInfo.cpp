#include "MarkerInfo.h"

#include <cmath>

#include "duUnits.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 600000000;

// Through the unit system's own factors; any other system value is taken as km.
double DisplayToKm(int64_t thousandths, int32_t distanceSystem) {
  duUnits_C units;
  units.SetDistanceSystem(distanceSystem);
  return static_cast<double>(thousandths) / 1000.0 / units.KmToDisplayOrSame(1.0);
}

int64_t RowX(const GraphRow_S& row, bool timeAxis) { return timeAxis ? row.time : row.distance; }

}  // namespace

int32_t FindMarkRow(std::span<const GraphRow_S> rows, bool timeAxis, int64_t mark) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const int64_t x = RowX(rows[i], timeAxis);
    if (x < mark) continue;
    if (i > 0 && x - mark > mark - RowX(rows[i - 1], timeAxis)) return static_cast<int32_t>(i - 1);
    return static_cast<int32_t>(i);
  }
  return -1;
}

void FillMarkerInfo(const MarkerEnd_S& end1, const MarkerEnd_S& end2, int32_t distanceSystem, MarkerInfo_S& info) {
  info.latitude1 = end1.latitude;
  info.longitude1 = end1.longitude;
  info.latitude2 = end2.latitude;
  info.longitude2 = end2.longitude;
  info.time1 = end1.time;
  info.time2 = end2.time;
  info.speed1 = end1.speed;
  info.speed2 = end2.speed;
  info.span = end1.time > end2.time ? end1.time - end2.time : end2.time - end1.time;
  info.distance1 = DisplayToKm(end1.distance, distanceSystem);
  info.distance2 = DisplayToKm(end2.distance, distanceSystem);
  info.distanceDifference = std::fabs(info.distance2 - info.distance1);
  info.speedDifference = info.speed2 - info.speed1;
  info.averageSpeed = 0.0;
  info.acceleration = 0.0;
  if (info.span > 0) {
    // Whole seconds, except under one second, where whole seconds would be 0.
    const double seconds = info.span >= kTicksPerSecond
                               ? static_cast<double>(info.span / kTicksPerSecond)
                               : static_cast<double>(info.span) / static_cast<double>(kTicksPerSecond);
    info.averageSpeed = info.distanceDifference / (seconds / 3600.0);
    info.acceleration = info.speedDifference * 1000.0 / 3600.0 / seconds;
  }
  info.altitude1 = end1.altitude;
  info.altitude2 = end2.altitude;
  info.altitudeDifference = info.altitude2 - info.altitude1;
  info.grade = info.distanceDifference > 0.0 ? info.altitudeDifference * 100.0 / (info.distanceDifference * 1000.0) : 0.0;
  const int64_t minutes = info.span / kTicksPerMinute;
  info.verticalSpeed = minutes >= 1 ? info.altitudeDifference / static_cast<double>(minutes) : 0.0;
}

#include "GraphSeriesValue.h"

#include "duTruncate.h"
#include "duUnits.h"

int64_t ScaledSpeed(double kmh, int64_t distanceSystem) {
  int64_t value = TruncToInt32(kmh * 100.0);
  if (value < 0) value = 0;
  if (distanceSystem != 0) value = TruncToInt32(duUnits_C::Instance().KmToDisplay(static_cast<double>(value)));
  return value;
}

int64_t ScaledAltitude(double meters, int64_t distanceSystem) {
  int64_t value = TruncToInt32(meters);
  if (value < -500) value = 0;
  if (distanceSystem != 0)
    value = TruncToInt32(duUnits_C::Instance().MetersToDisplayAltitude(static_cast<double>(value)));
  return value;
}

int64_t ScaledGroundElevation(double meters, int64_t distanceSystem, bool& missing) {
  int64_t value = TruncToInt32(meters);
  if (value == 0) missing = true;
  if (distanceSystem != 0)
    value = TruncToInt32(duUnits_C::Instance().MetersToDisplayAltitude(static_cast<double>(value)));
  return value;
}

int64_t ScaledWhole(double value) { return TruncToInt32(value); }

int64_t ScaledAcceleration(const GraphSample_S& previous, const GraphSample_S& current, const GraphSample_S* next) {
  GraphSample_S point = current;
  if (next) {
    const bool rising = previous.speed < current.speed && current.speed < next->speed;
    const bool falling = previous.speed > current.speed && current.speed > next->speed;
    if (rising || falling) point = *next;
  }
  const int64_t dt = (point.time - previous.time) / 10000;
  if (dt == 0) return 0;
  return TruncToInt32((point.speed - previous.speed) / static_cast<double>(dt) * 1000.0 * 1000.0 / 3600.0 * 100.0);
}

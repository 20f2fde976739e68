#pragma once

#include <cstdint>

struct vrkObj_C;
struct vrkWayPoint_C;
class CPhoto;

// One row of a chart: a waypoint with a log record, its X values and the scaled values of the two
// series. A value marked missing is left out of its series.
struct GraphRow_S {
  int64_t time = 0;      // milliseconds since the line's start
  int64_t distance = 0;  // thousandths of the display unit from the start
  uint8_t pointFlags = 0;
  vrkWayPoint_C* waypoint = nullptr;
  double groundElevation = 0.0;  // metres
  int64_t value[2] = {0, 0};
  uint8_t missing[2] = {0, 0};
};

// A placemark bound to a track point, drawn as a circle on each series.
struct GraphPlacemark_S {
  vrkObj_C* object = nullptr;
  vrkWayPoint_C* waypoint = nullptr;
  CPhoto* photo = nullptr;
  int64_t time = 0;
  int64_t distance = 0;
  int64_t scaledX = 0;
  int64_t screenX = 0;
  int64_t value[2] = {0, 0};
  int64_t screenY[2] = {0, 0};
  int32_t row = -1;
};

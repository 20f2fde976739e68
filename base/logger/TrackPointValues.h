#pragma once

#include <cstdint>

// Logger values of a new track point besides its position, time and speed.
struct TrackPointValues_S {
  double temperature = 0.0;
  double pressure = 0.0;
  double heartRate = 0.0;
  double cadence = 0.0;
  // Stored as the waypoint's point value; the downloads pass the record's fix flags.
  int32_t order = 0;
  // Raw G-sensor readings, 64 to one g.
  int32_t gX = 0;
  int32_t gY = 0;
  int32_t gZ = 0;
};

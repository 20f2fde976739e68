#pragma once

#include <cstdint>

#include "LogPoint.h"

// One 64-byte record of a removable-drive logger's session file (little-endian): byte 1 'B' for a
// point marked on the logger, milliseconds at 2, latitude and longitude as signed ddmm.mmmm
// doubles at 4 and 12, Unix seconds at 20, speed (km/h), altitude (m) and a further float at 24,
// 28 and 32, raw G-sensor x, y, z at 36. The record carries no fix or validity mark.
struct V9kLogRecord {
  static constexpr int32_t kSize = 64;
  static constexpr char kMarked = 'B';

  char mark = 0;
  uint16_t milliseconds = 0;
  double latitude = 0.0;   // ddmm.mmmm
  double longitude = 0.0;  // dddmm.mmmm
  int32_t time = 0;
  float speed = 0.0f;
  float altitude = 0.0f;
  float extra = 0.0f;
  int16_t gX = 0;
  int16_t gY = 0;
  int16_t gZ = 0;

  // Decodes the first kSize bytes.
  static V9kLogRecord Decode(const uint8_t* bytes);
  // Degrees of a signed degrees-and-minutes value: 2503.5 -> 25.058333, -12130.0 -> -121.5.
  static double DegreesFromDM(double value);

  // The point it stands for: kind 2 when marked, else 0; position in degrees; valid flag 1.
  LogPoint ToLogPoint() const;
  // A point has a position when both values are finite and on the globe and they are not both 0.0
  // (which the logger writes without a fix); the equator and the prime meridian alone count.
  static bool HasPosition(const LogPoint& point);
};

#pragma once

#include <cstdint>

// One logged position with its time, fix and sensor values: the neutral record between a logger
// download (or a GPX import) and the tracks made from it. Copied whole by value; a new point is all
// zero. Its texts are interned in one pool that lives as long as the program.
struct LogPoint {
  // Kind codes.
  static constexpr int32_t kTrackPoint = 0;
  static constexpr int32_t kFlaggedPoint = 1;
  static constexpr int32_t kMarkerOnly = 2;
  // The time of an erased 32-bit time field.
  static constexpr int64_t kErasedTime = 4294967295LL;

  LogPoint();

  // Intern the text and keep the pooled pointer; a null text changes nothing.
  const char16_t* SetName(const char16_t* text);
  void SetTrackName(const char16_t* text);
  void SetDescription(const char16_t* text);
  void SetExtensionType(const char16_t* text);

  // True when the point has a fix, a position on the globe and a time after windowStart and (when
  // windowEnd is above 0) before windowEnd; an erased time never passes.
  bool IsAcceptable(int64_t windowStart, int64_t windowEnd) const;

  int32_t kind;
  int32_t trackStart;
  int32_t validity;
  int64_t time;  // seconds since 1970-01-01 00:00 UTC
  double latitude;
  double longitude;
  float height;  // metres
  float speed;   // km/h
  float heading;
  float heartRate;
  float cadence;
  float temperature;
  uint16_t milliseconds;
  int16_t gX;
  int16_t gY;
  int16_t gZ;
  uint8_t pause;
  const char16_t* name;
  const char16_t* trackName;
  const char16_t* description;
  const char16_t* extensionType;
};

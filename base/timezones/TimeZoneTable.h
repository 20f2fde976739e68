#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "utWString.h"

// The computer's time zones under their Windows standard names ("W. Europe Standard Time"), from
// tzdata through the CLDR mapping of Windows zone names to tz zones.
struct TimeZoneInfo_S {
  int32_t bias = 0;          // minutes, UTC = local + bias, outside daylight time
  int32_t daylightBias = 0;  // minutes added to the bias during daylight time (-60 for most zones)
};

// A Windows zone name and the tz zone that stands for it.
struct WindowsTimeZone_S {
  const char* windowsName;
  const char* ianaId;
};

// The Windows zones the programs offer, ordered by their base offset, west to east (the world-wide
// rows of the CLDR windowsZones mapping).
const std::vector<WindowsTimeZone_S>& WindowsTimeZoneTable();

// "(UTC+01:00) W. Europe Standard Time": the offset from UTC of a bias, then the zone's name.
utWString_C TimeZoneDisplayName(const char* windowsName, int32_t bias);

// The zone of that exact Windows name, with its rules of the given year; none when unknown.
std::optional<TimeZoneInfo_S> FindTimeZone(const utWString_C& windowsName, int32_t year);
// The Windows name of the computer's current zone; empty when it has none.
utWString_C CurrentTimeZoneName();

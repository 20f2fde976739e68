#pragma once

#include <cstdint>

#include "utWString.h"

class CPlanRoute;

// What the map page hands to the route property dialog and takes back after OK.
struct LineProp_S {
  utWString_C name;
  // Windows colour value: red in the low byte, then green, then blue.
  uint32_t color = 0x800000;
  double opacity = 0.7;  // passed through, not shown
  int32_t width = 3;     // 1 to 8
  double distance = -1.0;  // km; negative: no length
  utWString_C description;
};

// The same for the placemark property dialog. Positions in degrees, -5000 unset.
struct PlaceMarkProp_S {
  static constexpr double kUnset = -5000.0;
  utWString_C name;
  int32_t category = 0;  // index of the placemark categories
  double latitude = kUnset;
  double longitude = kUnset;
  double altitude = kUnset;  // metres; the dialog fills it from the elevation tiles
  utWString_C description;
  CPlanRoute* route = nullptr;
};

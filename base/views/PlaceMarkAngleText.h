#pragma once

#include <cstdint>

#include "utWString.h"

// A latitude (kind 2) or longitude (kind 1) as the coordinate displays show it: decimal degrees
// with six decimals and a degree sign for a coordinate form other than 0, else degrees, minutes,
// rounded seconds and the hemisphere letter.
utWString_C PlaceMarkAngleText(double degrees, int32_t kind, int32_t latLongUnit);

#pragma once

#include <cstdint>

#include "PlaceMarkAngleText.h"
#include "utWString.h"

// The texts and choices of the route and placemark property dialogs.

inline constexpr int32_t kLineWidthMin = 1;
inline constexpr int32_t kLineWidthMax = 8;
inline constexpr int32_t kPlaceMarkCategories = 9;

// "<value> <unit>" of a route length in the distance unit (0 metric, 1 imperial); "--" for the
// value of a negative length. Sets the program's distance system to the unit.
utWString_C LineDistanceText(double km, int32_t distanceUnit);
// "<value> <unit>" of an altitude in metres or feet by the distance unit (sets the system too);
// "--" for an unknown altitude (-5000).
utWString_C PlaceMarkAltitudeText(double metres, int32_t distanceUnit);

// The width OK stores: the chosen item's (index + 1), or, with none chosen, the record's own width,
// also one the list does not offer (a line the user did not touch keeps its look), but at least 1:
// a line of width 0 draws nothing.
int32_t ChosenLineWidth(int32_t selectedIndex, int32_t recordWidth);
// The category OK stores: the chosen item's, or the record's own when none is chosen (never -1),
// so that OK on a placemark whose category the list does not offer (one from a logger or from
// another version) does not erase a category the user never touched.
int32_t ChosenPlaceMarkCategory(int32_t selectedCategory, int32_t recordCategory);

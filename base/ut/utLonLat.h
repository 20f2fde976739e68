#pragma once

// False when the longitude lies outside -180 .. 180 or the latitude outside -90 .. 90 (infinities
// too), or either is not a number; the limits themselves are valid. The one test of a position.
bool IsValidLonLat(double longitude, double latitude);

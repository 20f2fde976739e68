#pragma once

#include <QString>

#include <cstdint>

// A latitude or longitude (duGeoAngle_C kind) as Wayfarn shows it: with the "LatLongUnit" setting
// 0 whole degrees, the degree sign, minutes, seconds and the hemisphere letter; otherwise signed
// decimal degrees with six decimals and the degree sign.
QString LatLongText(double degrees, int32_t kind, int32_t latLongUnit);

#pragma once

#include <QString>

#include <cstdint>

// The status bar's location text of a position: "Latitude: <lat> \t Longitude: <lon>" and twelve
// blanks, each angle in degrees, minutes and seconds with its hemisphere letter for the
// latitude/longitude unit 0, else in decimal degrees.
QString MapLocationText(double latitude, double longitude, int32_t latLongUnit);

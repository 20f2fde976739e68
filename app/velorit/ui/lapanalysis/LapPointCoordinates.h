#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The coordinate texts of the lap point type dialog. kind is duGeoAngle_C's: 2 latitude, 1
// longitude.
// "N 25 2 39.48" (degrees, minutes, seconds) or "N 25.044300" (decimal degrees).
QString FormatLapCoordinate(double degrees, int32_t kind, bool dms);
// Degrees of a typed coordinate in either form (a hemisphere letter or a leading minus for the
// sign); none for a text that holds no coordinate, a letter of the other axis or a value beyond
// 90 (latitude) or 180 (longitude) degrees. The text is read as typed: characters outside ASCII
// separate numbers and never stand for digits.
std::optional<double> ReadLapCoordinate(const QString& text, int32_t kind);

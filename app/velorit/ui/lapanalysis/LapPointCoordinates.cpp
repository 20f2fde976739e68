/*
 * Converts between degrees and coordinate text by way of duGeoAngle_C. Writing only picks a format
 * string; reading first filters the characters, then lets the angle class parse them and checks
 * axis and range.
 */
#include "velorit/ui/lapanalysis/LapPointCoordinates.h"

#include <cmath>

#include "duGeoAngle.h"

QString FormatLapCoordinate(double degrees, int32_t kind, bool dms) {
  duGeoAngle_C angle(degrees, kind, utAString_C(dms ? "%H %D %M %.2s" : "%H %d"));
  return QString::fromLatin1(angle.GetText().GetStr() ? angle.GetText().GetStr() : "");
}

std::optional<double> ReadLapCoordinate(const QString& text, int32_t kind) {
  // Each non-ASCII character becomes a blank, so "25°2′39″" reads as 25 2 39. Besides numbers and
  // blanks only one hemisphere letter may stand in the text.
  QByteArray ascii;
  int letters = 0;
  bool digit = false;
  for (const QChar c : text.toUpper()) {
    const char16_t u = c.unicode();
    if (u >= 0x80 || c.isSpace()) {
      ascii.append(' ');
      continue;
    }
    if (u == 'N' || u == 'S' || u == 'E' || u == 'W')
      ++letters;
    else if (u >= '0' && u <= '9')
      digit = true;
    else if (u != '.' && u != '-' && u != '+')
      return std::nullopt;
    ascii.append(static_cast<char>(u));
  }
  // "N" alone has no digit and "N 25 S" has two letters, so both stop before parsing.
  if (!digit || letters > 1) return std::nullopt;
  duGeoAngle_C angle(utAString_C(ascii.constData()), kind);
  // A letter of the other axis gives another kind, as in "E 121 30 0" read as a latitude.
  if (angle.IsEmpty() || angle.GetKind() != kind) return std::nullopt;
  const double limit = kind == duGeoAngle_C::kLatitude ? 90.0 : 180.0;
  if (!std::isfinite(angle.GetDegrees()) || std::fabs(angle.GetDegrees()) > limit) return std::nullopt;
  return angle.GetDegrees();
}

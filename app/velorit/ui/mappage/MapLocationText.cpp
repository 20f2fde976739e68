/*
 * Formats a latitude and a longitude with one shared angle formatter and joins them with their
 * translated labels into one line.
 */
#include "velorit/ui/mappage/MapLocationText.h"

#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "duGeoAngle.h"
#include "utAString.h"

namespace {

QString AngleText(double value, int32_t kind, int32_t latLongUnit) {
  const utAString_C pattern(latLongUnit == 0 ? "%D\xb0%M'%S\"%H" : "%c\xb0");
  const duGeoAngle_C angle(value, kind, pattern);
  // The degree sign is the single byte 0xB0, so the text is read as Latin-1, which UTF-8 decoding
  // would spoil.
  return QString::fromLatin1(angle.GetText().GetStr());
}

}  // namespace

QString MapLocationText(double latitude, double longitude, int32_t latLongUnit) {
  return LangText(IDS_LATITUDE) + u' ' + AngleText(latitude, duGeoAngle_C::kLatitude, latLongUnit) +
         QStringLiteral(" \t ") + LangText(IDS_LONGITUDE) + u' ' +
         AngleText(longitude, duGeoAngle_C::kLongitude, latLongUnit) + QString(12, u' ');
}

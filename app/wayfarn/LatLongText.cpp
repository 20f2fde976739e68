/*
 * Formats an angle in narrow strings and joins the degree sign in as a QChar, so the format
 * strings stay plain ASCII.
 */
#include "wayfarn/LatLongText.h"

#include "duGeoAngle.h"
#include "utAString.h"

QString LatLongText(double degrees, int32_t kind, int32_t latLongUnit) {
  duGeoAngle_C angle(degrees, kind, utAString_C(""));
  const QString sign = QString(QChar(0x00B0));
  if (latLongUnit == 0) {
    const QString whole = QString::fromLatin1(angle.Format(utAString_C("%D")).GetStr());
    return whole + sign + QString::fromLatin1(angle.Format(utAString_C("%M'%S\"%H")).GetStr());
  }
  return QString::fromLatin1(angle.Format(utAString_C("%c")).GetStr()) + sign;
}

#include "PlaceMarkAngleText.h"

#include "duGeoAngle.h"

namespace {

constexpr char16_t kDegreeSign[] = u"\u00B0";

}  // namespace

utWString_C PlaceMarkAngleText(double degrees, int32_t kind, int32_t latLongUnit) {
  duGeoAngle_C angle(degrees, kind, utAString_C("%c"));
  utWString_C text;
  if (latLongUnit != 0) {
    text = utWString_C(angle.Format(utAString_C("%c")).GetStr());
    text.Append(kDegreeSign);
  } else {
    text = utWString_C(angle.Format(utAString_C("%D")).GetStr());
    text.Append(kDegreeSign);
    text.Append(utWString_C(angle.Format(utAString_C("%M'%S\"%H")).GetStr()));
  }
  return text;
}

#include "PlanPropTexts.h"

#include <algorithm>

#include "duGeoAngle.h"
#include "duUnits.h"

namespace {

constexpr char16_t kDegreeSign[] = u"\u00B0";

utWString_C Joined(const utWString_C& value, const utWString_C& unit) {
  utWString_C text(value);
  text.Append(u" ");
  text.Append(unit);
  return text;
}

}  // namespace

utWString_C LineDistanceText(double km, int32_t distanceUnit) {
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(distanceUnit);
  utWString_C value;
  utWString_C unit;
  units.FormatDistance(km, value, unit, false);
  if (km < 0.0) value = u"--";
  return Joined(value, unit);
}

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

utWString_C PlaceMarkAltitudeText(double metres, int32_t distanceUnit) {
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(distanceUnit);
  utWString_C value;
  utWString_C unit;
  units.FormatAltitude(metres, value, unit, false);
  return Joined(value, unit);
}

int32_t ChosenLineWidth(int32_t selectedIndex, int32_t recordWidth) {
  if (selectedIndex >= 0) return selectedIndex + 1;
  return std::clamp(recordWidth, kLineWidthMin, kLineWidthMax);
}

int32_t ChosenPlaceMarkCategory(int32_t selectedCategory, int32_t recordCategory) {
  return selectedCategory >= 0 ? selectedCategory : recordCategory;
}

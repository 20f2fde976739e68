/*
 * Makes the length and altitude texts of the property dialogs through the shared units object, and
 * decides which width and category OK stores.
 */
#include "carvello/PlanPropTexts.h"

#include <algorithm>

#include "duGeometry.h"
#include "duUnits.h"

namespace {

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
  // Replaced only after the formatting call, so the unit it gave stays: -1.0 reads "--" and then
  // the unit.
  if (km < 0.0) value = u"--";
  return Joined(value, unit);
}

utWString_C PlaceMarkAltitudeText(double metres, int32_t distanceUnit) {
  // Leaves before the units object is touched, so an unknown altitude carries no unit and the
  // distance system stays as it was.
  if (metres == kUnsetCoordinate) return utWString_C(u"--");
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(distanceUnit);
  utWString_C value;
  utWString_C unit;
  units.FormatAltitude(metres, value, unit, false);
  return Joined(value, unit);
}

int32_t ChosenLineWidth(int32_t selectedIndex, int32_t recordWidth) {
  // Index 2 stores width 3. With nothing chosen (-1), a record width of 12 stays 12 and 0 becomes
  // 1; no upper limit is applied.
  if (selectedIndex >= 0) return selectedIndex + 1;
  return std::max(recordWidth, kLineWidthMin);
}

int32_t ChosenPlaceMarkCategory(int32_t selectedCategory, int32_t recordCategory) {
  return selectedCategory >= 0 ? selectedCategory : recordCategory;
}

/*
 * Turns the numbers, dates, costs and distances of equipment into display text, taking words from
 * the language table and distances from the unit system passed in. Typed distances go the other
 * way, back to km.
 */
#include "velorit/EquipmentTexts.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDate.h"
#include "velorit/EquipmentStrings.h"
#include "duUnits.h"
#include "utLangString.h"

utWString_C EquipUnitName(int32_t unit) {
  // The position is the unit code, so the order must stay and the bound of 4 below must grow with
  // the table.
  static constexpr uint32_t kNames[] = {IDS_YEAR, IDS_UNIT_MONTH, IDS_UNIT_WEEK, IDS_DAYS};
  return unit >= 0 && unit < 4 ? LoadLangString(kNames[unit]) : utWString_C();
}

utWString_C EquipPeriodText(int32_t number, int32_t unit) {
  utWString_C text;
  Format(text, u"%d %s", number, EquipUnitName(unit).GetStr());
  return text;
}

utWString_C EquipDaysText(int64_t days) {
  utWString_C text;
  // The cast makes the argument match "%lld" where int64_t is a plain long.
  Format(text, u"%lld %s", static_cast<long long>(days), LoadLangString(IDS_DAYS).GetStr());
  return text;
}

utWString_C EquipDateText(const CSportDate& date) {
  utWString_C text;
  Format(text, u"%d/%d/%d", date.GetYear(), date.GetMonth(), date.GetDay());
  return text;
}

utWString_C EquipMoneyText(double value) {
  utWString_C text;
  Format(text, u"%.2f", value);
  return text;
}

utWString_C EquipDistanceNumber(double km, const duUnits_C& units) {
  utWString_C number, unit;
  units.FormatDistance(km, number, unit, false);
  return number;
}

utWString_C EquipDistanceText(double km, const duUnits_C& units) {
  utWString_C number, unit;
  units.FormatDistance(km, number, unit, false);
  number.Append(u' ');
  number.Append(unit);
  return number;
}

utWString_C EquipCountText(uint32_t captionId, int32_t count) {
  utWString_C text;
  Format(text, u"%s  %d", LoadLangString(captionId).GetStr(), count);
  return text;
}

utWString_C EquipCostText(uint32_t captionId, double cost) {
  utWString_C text;
  Format(text, u"%s  %.2f", LoadLangString(captionId).GetStr(), cost);
  return text;
}

double DisplayDistanceToKm(double value, const duUnits_C& units) {
  const double perKm = units.KmToDisplay(1.0);
  // Divides by what 1 km shows as: at about 0.6214 mi per km, 62.2 mi gives about 100.1 km. The
  // test also keeps a zero factor out of the division.
  return perKm > 0.0 ? value / perKm : value;
}

duUnits_C& SettingsDistanceUnits() {
  duUnits_C& units = duUnits_C::Instance();
  // Set again on each call, so a changed setting takes effect; it changes the shared instance for
  // its other users as well.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  return units;
}

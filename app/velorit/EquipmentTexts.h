#pragma once

#include <cstdint>

#include "utWString.h"

class CSportDate;
class duUnits_C;

// The texts the equipment windows show for the values of items and maintenance records, in the
// display language.

// "Year", "Month", "Week" or "day(s)" for the unit codes 0 to 3; empty for any other code.
utWString_C EquipUnitName(int32_t unit);
// "%d %s": a life or alarm period, e.g. "2 Year"; an unknown unit leaves the number and a blank.
utWString_C EquipPeriodText(int32_t number, int32_t unit);
// "%d day(s)".
utWString_C EquipDaysText(int64_t days);
// "%d/%d/%d": year, month, day.
utWString_C EquipDateText(const CSportDate& date);
// "%.2f": a price or a cost.
utWString_C EquipMoneyText(double value);
// A distance in the display unit with one decimal, a blank and the unit ("62.2 mi").
utWString_C EquipDistanceText(double km, const duUnits_C& units);
// The number alone of EquipDistanceText, for an edit box.
utWString_C EquipDistanceNumber(double km, const duUnits_C& units);
// "%s  %d" and "%s  %.2f": a total's caption, two blanks and its value.
utWString_C EquipCountText(uint32_t captionId, int32_t count);
utWString_C EquipCostText(uint32_t captionId, double cost);
// The process unit system with its distance system set from the DistanceUnit setting.
duUnits_C& SettingsDistanceUnits();
// A distance typed in the display unit, in km; unchanged for a system outside km, miles and
// nautical miles.
double DisplayDistanceToKm(double value, const duUnits_C& units);

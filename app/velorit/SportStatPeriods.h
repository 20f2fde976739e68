#pragma once

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/SportStatKinds.h"
#include "utWString.h"

class CSportTrack;
class CSportUser;

// Time units of the statistics table and chart: one row or bar per day, week (Sunday to
// Saturday), month, or activity.
enum StatTimeUnit_E : int32_t { kStatByDay = 0, kStatByWeek = 1, kStatByMonth = 2, kStatByActivity = 3 };

// The period index of a date: its day number, week number or month index (counted from January of
// year 1 as 0); 0 for the activity unit and other numbers.
int32_t StatPeriodIndex(const CSportDate& date, int32_t unit);
// The days of period index i of a unit: the day, the week from its Sunday, the whole month; all
// zero for the activity unit and other numbers.
CSportDateSpan StatPeriodSpan(int32_t unit, int32_t index);
// "Jan" .. "Dec"; months outside 1..12 take January or December.
const char16_t* StatMonthAbbreviation(int32_t month);

// The table's date text of a period: "2012/3/5", "2012/5/6 ~ 2012/5/12", "2012/Feb".
utWString_C StatTableDateText(int32_t unit, const CSportDateSpan& period);
// The table's date text of an activity: month and day of its local start, then its name.
utWString_C StatActivityDateText(const CSportDate& start, const utWString_C& name);
// The chart's label of a period under the axis (short) and over the hovered bar (long).
utWString_C StatChartPeriodLabel(int32_t unit, const CSportDateSpan& period, bool shortForm);
// The chart's label of an activity: "3/5" short, "<name> 03/05" long.
utWString_C StatChartActivityLabel(const CSportDate& start, const utWString_C& name, bool shortForm);

// The rows of a statistics span. For days, weeks and months: one entry per period from the span's
// first period to its last (none for an inverted span), each with the user's tracks of the sport
// type (9 all types) whose local start day lies in it, in the user's track order. For activities:
// one entry per track of the span, first = 1. Without a user the periods stay empty and there
// are no activities. Each track's figures are read once, beside it, for the table and the chart.
struct StatPeriods_S {
  int32_t unit = kStatByDay;
  int32_t first = 0;
  std::vector<std::vector<CSportTrack*>> tracks;
  std::vector<std::vector<SportStatTrack_S>> figures;  // figures[i][k] of tracks[i][k]

  int32_t Count() const { return static_cast<int32_t>(tracks.size()); }
  // The days of entry i (not for activities).
  CSportDateSpan Span(int32_t i) const { return StatPeriodSpan(unit, first + i); }
  // The table's date text of entry i.
  utWString_C DateText(int32_t i) const;
};
StatPeriods_S CollectStatPeriods(CSportUser* user, const CSportDateSpan& span, int32_t unit, int32_t sportType);

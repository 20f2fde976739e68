#pragma once

#include <cstdint>
#include <vector>

#include "utWString.h"

// Times are 64-bit counts of 100-ns units since 1601-01-01 00:00 UTC; durations are 64-bit counts
// of the same units.
using SportTime = uint64_t;
using SportDuration = int64_t;

constexpr SportDuration kSportSecond = 10'000'000;
constexpr SportDuration kSportMinute = 60 * kSportSecond;
constexpr SportDuration kSportHour = 60 * kSportMinute;
constexpr SportDuration kSportDay = 24 * kSportHour;
constexpr SportDuration kSportWeek = 7 * kSportDay;

// A calendar day; all zero means no date. Dates compare field by field (year, month, day).
class CSportDate {
 public:
  constexpr CSportDate() = default;
  constexpr CSportDate(int32_t year, int32_t month, int32_t day) : m_year(year), m_month(month), m_day(day) {}

  int32_t GetYear() const { return m_year; }
  int32_t GetMonth() const { return m_month; }
  int32_t GetDay() const { return m_day; }
  void SetYear(int32_t year) { m_year = year; }
  void SetMonth(int32_t month) { m_month = month; }
  void SetDay(int32_t day) { m_day = day; }
  // A real calendar day (not the empty date, month 1..12, day within the month).
  bool IsValid() const;

  bool IsAfter(const CSportDate& other) const { return other < *this; }
  friend bool operator==(const CSportDate&, const CSportDate&) = default;
  friend bool operator<(const CSportDate& a, const CSportDate& b);

  // Whole days and weeks from the reference Sunday 2000-01-02 (both at 12:00). Weeks run Sunday
  // to Saturday, also for days before the reference (negative numbers).
  int32_t GetDayNumber() const;
  int32_t GetWeekNumber() const;
  // Months counted from January of year 1 as 0.
  int32_t GetMonthIndex() const {
    return static_cast<int32_t>(static_cast<int64_t>(m_year) * 12 + m_month - 13);
  }

 private:
  int32_t m_year = 0;
  int32_t m_month = 0;
  int32_t m_day = 0;
};

// Both ends belong to the span; the default span is all zero.
class CSportDateSpan {
 public:
  // Period kinds of FromPeriod.
  enum Period : int32_t {
    kThisWeek = 0,
    kThisMonth,
    kThisYear,
    kLastWeek,
    kLastMonth,
    kLastYear,
    kPastMonth,
    kPast3Months,
    kPast6Months,
    kPastYear,
    kPast30Days,
    kPast60Days,
    kPast90Days,
  };

  CSportDateSpan() = default;
  CSportDateSpan(const CSportDate& start, const CSportDate& end) : m_start(start), m_end(end) {}

  void Set(int32_t startYear, int32_t startMonth, int32_t startDay, int32_t endYear, int32_t endMonth,
           int32_t endDay);
  CSportDate GetStart() const { return m_start; }
  CSportDate GetEnd() const { return m_end; }
  friend bool operator==(const CSportDateSpan&, const CSportDateSpan&) = default;

  // Week n after the reference Sunday: Sunday to Saturday.
  void SetWeek(int32_t week);
  // The whole month of that index (see CSportDate::GetMonthIndex).
  void SetMonthIndex(int32_t index);
  // The span of a period kind around the date; all zero for an unknown kind or an invalid date.
  static CSportDateSpan FromPeriod(const CSportDate& date, int32_t kind);

 private:
  CSportDate m_start;
  CSportDate m_end;
};

// The date at 12:00 UTC; 0 for a date that is not a real calendar day.
SportTime DateToFileTime(const CSportDate& date);
// The UTC calendar day of a time; no date past the year 30827.
CSportDate FileTimeToDate(SportTime time);

struct LocalParts_S {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Local time = UTC - (bias - 60 when daylight, else bias) minutes.
LocalParts_S FileTimeToLocalParts(SportTime time, int32_t bias, bool daylight);
SportTime SubtractSpan(SportTime time, SportDuration span);

// The program-wide display time zone.
void SetDisplayTimeZone(int32_t bias, bool daylight, const utWString_C& name);
void GetDisplayTimeZone(int32_t& bias, bool& daylight, utWString_C& name);

// Both dates of the span become the reference date plus n days.
void DateFromDayNumber(CSportDateSpan& span, int32_t day);
// The Sunday on or before the date to the Saturday after it.
CSportDateSpan WeekSpanOf(const CSportDate& date);
// Day 1 to the last day of the date's month.
CSportDateSpan MonthSpanOf(const CSportDate& date);
// The weeks (Sunday to Saturday) that hold a day of the month, from the week of day 1 to the week
// of the last day, appended to the list; returns the list's count.
int32_t WeeksOfMonth(std::vector<CSportDateSpan>& weeks, int32_t year, int32_t month);

struct DurationParts_S {
  int64_t hours = 0;
  int32_t minutes = 0, seconds = 0, milliseconds = 0;
};
// Hours, minutes, seconds (and milliseconds) of a span, each truncating.
DurationParts_S SplitDuration(SportDuration span);
DurationParts_S SplitDurationEx(SportDuration span);
DurationParts_S SplitRangeDuration(SportTime start, SportTime end);
// Length of end - start in hours, counted in whole seconds.
double RangeHours(SportTime start, SportTime end);

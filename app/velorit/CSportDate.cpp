/*
 * Does calendar and clock arithmetic on plain year/month/day values and 64-bit times. A date is
 * turned into a std::chrono day count, shifted there and turned back, so month lengths and leap
 * years come from the library. Day and week numbers are measured between noon times from
 * DateToFileTime; month steps go through the month index. WeekSpanOf, MonthSpanOf and FromPeriod
 * answer an invalid date with an empty span. The display time zone is the one piece of shared
 * state: it is only stored and read back here, while FileTimeToLocalParts takes its bias as an
 * argument.
 */
#include "velorit/CSportDate.h"

#include <chrono>
#include <tuple>

#include "utFileTime.h"

namespace {

using namespace std::chrono;

constexpr CSportDate kReference(2000, 1, 2);

year_month_day ToChrono(const CSportDate& date) {
  return year_month_day(year(date.GetYear()), month(static_cast<unsigned>(date.GetMonth())),
                        day(static_cast<unsigned>(date.GetDay())));
}

CSportDate FromChrono(const year_month_day& ymd) {
  return CSportDate(static_cast<int32_t>(ymd.year()),
                    static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
                    static_cast<int32_t>(static_cast<unsigned>(ymd.day())));
}

// Month and year ends carry over because the sum is made on a day count: 2000-01-02 with -7 gives
// 1999-12-26.
CSportDate AddDays(const CSportDate& date, int64_t count) {
  return FromChrono(year_month_day(sys_days(ToChrono(date)) + days(count)));
}

CSportDate LastDayOf(int32_t yearValue, int32_t monthValue) {
  const year_month_day_last last(year(yearValue), month_day_last(month(static_cast<unsigned>(monthValue))));
  return CSportDate(yearValue, monthValue, static_cast<int32_t>(static_cast<unsigned>(last.day())));
}

// Days between the reference and the date, both at 12:00 (whole days, since both are at noon).
int64_t DaysFromReference(const CSportDate& date) {
  // The casts to signed come before the subtraction, so a date before the reference gives a
  // negative count instead of wrapping. An invalid date has time 0 and comes out as -145732, not
  // as an error.
  return (static_cast<int64_t>(DateToFileTime(date)) - static_cast<int64_t>(DateToFileTime(kReference))) /
         kSportDay;
}

// Division in C++ truncates toward zero, so a negative value with a remainder is taken one lower:
// -1 / 7 gives 0, corrected to -1, which puts Saturday 2000-01-01 in week -1 and not in week 0.
// Expects a positive divisor.
int32_t FloorDivide(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return static_cast<int32_t>(quotient);
}

// The month `back` months before the date's, with the date's day cut to that month's length.
CSportDate MonthsBack(const CSportDate& date, int32_t back) {
  // 2023-03-31 one month back: index 24266 becomes 24265, whose month ends on 2023-02-28, so day
  // 31 is cut to 28. The index also carries January back into December of the year before.
  CSportDateSpan month;
  month.SetMonthIndex(date.GetMonthIndex() - back);
  const CSportDate last = month.GetEnd();
  return CSportDate(last.GetYear(), last.GetMonth(),
                    date.GetDay() < last.GetDay() ? date.GetDay() : last.GetDay());
}

struct DisplayTimeZone {
  int32_t bias = 0;
  bool daylight = false;
  utWString_C name;
};

DisplayTimeZone& DisplayZone() {
  static DisplayTimeZone zone;
  return zone;
}

}  // namespace

// The year range is tested first, so ToChrono is not reached with a year that std::chrono::year
// cannot hold. The upper bound matches the limit in FileTimeToDate.
bool CSportDate::IsValid() const { return m_year >= 1601 && m_year <= 30827 && ToChrono(*this).ok(); }

bool operator<(const CSportDate& a, const CSportDate& b) {
  return std::tie(a.m_year, a.m_month, a.m_day) < std::tie(b.m_year, b.m_month, b.m_day);
}

int32_t CSportDate::GetDayNumber() const { return static_cast<int32_t>(DaysFromReference(*this)); }

int32_t CSportDate::GetWeekNumber() const { return FloorDivide(DaysFromReference(*this), 7); }

void CSportDateSpan::Set(int32_t startYear, int32_t startMonth, int32_t startDay, int32_t endYear,
                         int32_t endMonth, int32_t endDay) {
  m_start = CSportDate(startYear, startMonth, startDay);
  m_end = CSportDate(endYear, endMonth, endDay);
}

void CSportDateSpan::SetWeek(int32_t week) {
  m_start = AddDays(kReference, static_cast<int64_t>(week) * 7);
  m_end = AddDays(m_start, 6);
}

void CSportDateSpan::SetMonthIndex(int32_t index) {
  // Undoes GetMonthIndex: 24265 / 12 floors to 2022, so the year is 2023, and 24265 - 2022 * 12 +
  // 1 = 2, February.
  const int32_t yearValue = FloorDivide(index, 12) + 1;
  const int32_t monthValue = static_cast<int32_t>(index - (static_cast<int64_t>(yearValue) - 1) * 12 + 1);
  m_start = CSportDate(yearValue, monthValue, 1);
  m_end = LastDayOf(yearValue, monthValue);
}

CSportDateSpan CSportDateSpan::FromPeriod(const CSportDate& date, int32_t kind) {
  if (!date.IsValid()) return CSportDateSpan();
  const int32_t y = date.GetYear();
  switch (kind) {
    case kThisWeek:
      return WeekSpanOf(date);
    case kThisMonth:
      return MonthSpanOf(date);
    case kThisYear:
      return CSportDateSpan(CSportDate(y, 1, 1), CSportDate(y, 12, 31));
    case kLastWeek: {
      const CSportDateSpan week = WeekSpanOf(date);
      return CSportDateSpan(AddDays(week.m_start, -7), AddDays(week.m_end, -7));
    }
    case kLastMonth:
      return MonthSpanOf(MonthsBack(CSportDate(y, date.GetMonth(), 1), 1));
    case kLastYear:
      return CSportDateSpan(CSportDate(y - 1, 1, 1), CSportDate(y - 1, 12, 31));
    // The "past" kinds end on the date itself and start on the same day number in the earlier
    // month, cut where that month is shorter.
    case kPastMonth:
      return CSportDateSpan(MonthsBack(date, 1), date);
    case kPast3Months:
      return CSportDateSpan(MonthsBack(date, 3), date);
    case kPast6Months:
      return CSportDateSpan(MonthsBack(date, 6), date);
    case kPastYear:
      return CSportDateSpan(MonthsBack(date, 12), date);
    // Both ends count, so this span holds 31 days: the date and the 30 before it.
    case kPast30Days:
      return CSportDateSpan(AddDays(date, -30), date);
    case kPast60Days:
      return CSportDateSpan(AddDays(date, -60), date);
    case kPast90Days:
      return CSportDateSpan(AddDays(date, -90), date);
    default:
      return CSportDateSpan();
  }
}

SportTime DateToFileTime(const CSportDate& date) {
  if (!date.IsValid()) return 0;
  // Noon leaves room on both sides: a shift of less than 12 hours either way stays on the same
  // calendar day.
  const sys_seconds noon = sys_days(ToChrono(date)) + hours(12);
  return static_cast<SportTime>(noon.time_since_epoch().count() * kSportSecond +
                                static_cast<int64_t>(utFileTime_C::kUnixEpoch));
}

CSportDate FileTimeToDate(SportTime time) {
  const int64_t daysSince1601 = static_cast<int64_t>(time / static_cast<uint64_t>(kSportDay));
  const int64_t epochDays = static_cast<int64_t>(utFileTime_C::kUnixEpoch / static_cast<uint64_t>(kSportDay));
  const int64_t dayLimit = (sys_days(year(30828) / 1 / 1) - sys_days(year(1601) / 1 / 1)).count();
  // Must come before the conversion below: the largest 64-bit times lie beyond the years
  // std::chrono::year can hold.
  if (daysSince1601 >= dayLimit) return CSportDate();
  return FromChrono(year_month_day(sys_days(days(daysSince1601 - epochDays))));
}

LocalParts_S FileTimeToLocalParts(SportTime time, int32_t bias, bool daylight) {
  const int64_t offsetMinutes = daylight ? static_cast<int64_t>(bias) - 60 : bias;
  // A negative offset wraps as unsigned and so adds: bias -60 with daylight is -120 minutes, which
  // makes local time two hours later than UTC. A time smaller than a positive offset wraps to a
  // huge value, for which FileTimeToDate gives no date; the date fields are then 0 while the clock
  // fields are still filled.
  const SportTime local = time - static_cast<SportTime>(offsetMinutes * kSportMinute);
  const SportDuration ofDay = static_cast<SportDuration>(local % static_cast<uint64_t>(kSportDay));
  const CSportDate date = FileTimeToDate(local);
  LocalParts_S parts;
  parts.year = date.GetYear();
  parts.month = date.GetMonth();
  parts.day = date.GetDay();
  parts.hour = static_cast<int32_t>(ofDay / kSportHour);
  parts.minute = static_cast<int32_t>(ofDay % kSportHour / kSportMinute);
  parts.second = static_cast<int32_t>(ofDay % kSportMinute / kSportSecond);
  return parts;
}

SportTime SubtractSpan(SportTime time, SportDuration span) { return time - static_cast<SportTime>(span); }

void SetDisplayTimeZone(int32_t bias, bool daylight, const utWString_C& name) {
  DisplayZone() = DisplayTimeZone{bias, daylight, name};
}

// Before the first SetDisplayTimeZone this gives bias 0, no daylight time and an empty name.
void GetDisplayTimeZone(int32_t& bias, bool& daylight, utWString_C& name) {
  const DisplayTimeZone& zone = DisplayZone();
  bias = zone.bias;
  daylight = zone.daylight;
  name = zone.name;
}

void DateFromDayNumber(CSportDateSpan& span, int32_t day) {
  const CSportDate date = AddDays(kReference, day);
  span = CSportDateSpan(date, date);
}

CSportDateSpan WeekSpanOf(const CSportDate& date) {
  if (!date.IsValid()) return CSportDateSpan();
  // c_encoding counts Sunday as 0 up to Saturday as 6, so Wednesday 2000-01-05 goes back 3 days to
  // 2000-01-02, and a Sunday stays where it is.
  const int32_t sinceSunday = static_cast<int32_t>(weekday(sys_days(ToChrono(date))).c_encoding());
  const CSportDate sunday = AddDays(date, -sinceSunday);
  return CSportDateSpan(sunday, AddDays(sunday, 6));
}

CSportDateSpan MonthSpanOf(const CSportDate& date) {
  if (!date.IsValid()) return CSportDateSpan();
  return CSportDateSpan(CSportDate(date.GetYear(), date.GetMonth(), 1),
                        LastDayOf(date.GetYear(), date.GetMonth()));
}

int32_t WeeksOfMonth(std::vector<CSportDateSpan>& weeks, int32_t year, int32_t month) {
  const CSportDate first(year, month, 1);
  if (!first.IsValid()) return static_cast<int32_t>(weeks.size());
  // Up to the week of the last day, though it ends in the next month: the month's last days would
  // otherwise be in no week of the list.
  const int32_t lastWeek = LastDayOf(year, month).GetWeekNumber();
  // January 2000 runs from week -1 (day 1 is a Saturday) to week 4 (day 31), which makes six
  // spans.
  for (int32_t week = first.GetWeekNumber(); week <= lastWeek; ++week) {
    CSportDateSpan span;
    span.SetWeek(week);
    weeks.push_back(span);
  }
  return static_cast<int32_t>(weeks.size());
}

// Hours are not folded into days, so 30 hours stay 30. A negative span gives parts that are
// negative or zero.
DurationParts_S SplitDurationEx(SportDuration span) {
  DurationParts_S parts;
  parts.hours = span / kSportHour;
  SportDuration rest = span % kSportHour;
  parts.minutes = static_cast<int32_t>(rest / kSportMinute);
  rest %= kSportMinute;
  parts.seconds = static_cast<int32_t>(rest / kSportSecond);
  rest %= kSportSecond;
  parts.milliseconds = static_cast<int32_t>(rest / 10'000);
  return parts;
}

DurationParts_S SplitDuration(SportDuration span) {
  DurationParts_S parts = SplitDurationEx(span);
  parts.milliseconds = 0;
  return parts;
}

DurationParts_S SplitRangeDuration(SportTime start, SportTime end) {
  // The unsigned difference wraps when end lies before start; the cast turns it back into a
  // negative duration.
  return SplitDurationEx(static_cast<SportDuration>(end - start));
}

double RangeHours(SportTime start, SportTime end) {
  const DurationParts_S parts = SplitRangeDuration(start, end);
  // Milliseconds are left out: 5400.9 seconds count as 5400, which is 1.5 hours.
  return static_cast<double>(parts.hours * 3600 + parts.minutes * 60 + parts.seconds) / 3600.0;
}

/*
 * Gathers a user's daily records over a span of days and derives totals and weight figures from
 * them. The static makers work out the week, month or year around a date and pass the span to the
 * constructor, which fetches one record per day. Totals are not stored: each call adds up one
 * getter over the days again.
 */
#include "velorit/CSportPeriodRecord.h"

#include "velorit/CSportDateRecord.h"
#include "velorit/CSportUser.h"
#include "velorit/SportToday.h"

CSportPeriodRecord::CSportPeriodRecord(CSportUser* owner, const CSportDateSpan& span)
    : m_owner(owner), m_span(span) {
  const CSportDate start = span.GetStart();
  const CSportDate end = span.GetEnd();
  // Without an owner or a valid span the list stays empty, so the sums are zero and GetWeightStats
  // returns false.
  if (!owner || !start.IsValid() || !end.IsValid()) return;
  // Both ends are included, so a span from Sunday to Saturday gives seven records.
  for (int32_t day = start.GetDayNumber(); day <= end.GetDayNumber(); ++day)
    m_days.push_back(owner->GetDateRecord(DateOfDayNumber(day)));
}

CSportPeriodRecord CSportPeriodRecord::GetWeekRecord(CSportUser* owner, const CSportDate& date) {
  return CSportPeriodRecord(owner, WeekSpanOf(date));
}

CSportPeriodRecord CSportPeriodRecord::GetMonthRecord(CSportUser* owner, const CSportDate& date) {
  return CSportPeriodRecord(owner, MonthSpanOf(date));
}

CSportPeriodRecord CSportPeriodRecord::GetYearRecord(CSportUser* owner, const CSportDate& date) {
  if (!date.IsValid()) return CSportPeriodRecord(owner, CSportDateSpan());
  const int32_t year = date.GetYear();
  return CSportPeriodRecord(owner, CSportDateSpan(CSportDate(year, 1, 1), CSportDate(year, 12, 31)));
}

namespace {

// The sum of one value of the daily records.
template <class T>
T SumOf(const std::vector<CSportDateRecord*>& days, T (CSportDateRecord::*value)() const) {
  T total{};
  for (const CSportDateRecord* day : days) total += (day->*value)();
  return total;
}

}  // namespace

SportDuration CSportPeriodRecord::GetWorkoutTime() const {
  return SumOf(m_days, &CSportDateRecord::GetWorkoutTime);
}

double CSportPeriodRecord::GetWorkoutDistance() const {
  return SumOf(m_days, &CSportDateRecord::GetWorkoutDistance);
}

int32_t CSportPeriodRecord::GetWorkoutCalories() const {
  return static_cast<int32_t>(SumOf(m_days, &CSportDateRecord::GetWorkoutCalories));
}

double CSportPeriodRecord::GetWorkoutAscent() const {
  return SumOf(m_days, &CSportDateRecord::GetWorkoutAscent);
}

int32_t CSportPeriodRecord::GetActivityCount() const {
  return SumOf(m_days, &CSportDateRecord::GetActivityCount);
}

bool CSportPeriodRecord::GetWeightStats(double& average, double& minimum) const {
  double sum = 0;
  int32_t count = 0;
  // This start value is left in place when no day has a weight, so callers must check the result
  // before using the minimum.
  minimum = 1000;
  for (const CSportDateRecord* day : m_days) {
    const double weight = day->GetRecordedWeight();
    // Days without a weight must not pull the average down: 70, 0 and 72 give an average of 71 and
    // a minimum of 70.
    if (weight <= 0) continue;
    sum += weight;
    ++count;
    if (weight < minimum) minimum = weight;
  }
  average = count ? sum / count : 0;
  return count > 0;
}

bool CSportPeriodRecord::GetWeightTrend(double& average, double& minimum, int32_t& trend) const {
  trend = kSteady;
  if (!GetWeightStats(average, minimum)) return false;
  const CSportDate start = m_span.GetStart();
  // The start is valid here, as the stats above succeed only with at least one day. For a week
  // starting on Sunday the 8th, the day before is the 7th, which selects the week from the 1st to
  // the 7th.
  const CSportPeriodRecord previous = GetWeekRecord(m_owner, DateOfDayNumber(start.GetDayNumber() - 1));
  double previousAverage = 0, previousMinimum = 0;
  if (previous.GetWeightStats(previousAverage, previousMinimum)) {
    const double difference = average - previousAverage;
    // Smaller changes count as steady, as does a previous week without weights: 70.0 to 70.05 is
    // steady, 70.0 to 70.3 is rising.
    if (difference >= 0.1)
      trend = kRising;
    else if (difference <= -0.1)
      trend = kFalling;
  }
  return true;
}

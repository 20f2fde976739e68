#pragma once

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"

class CSportDateRecord;
class CSportUser;

// The daily records of one week (Sunday to Saturday), month or year of a user, one per day in date
// order. The user owns the daily records; missing ones are made when the period is built.
class CSportPeriodRecord {
 public:
  enum Trend_E : int32_t { kRising = 0, kFalling = 1, kSteady = 2 };

  CSportPeriodRecord(CSportUser* owner, const CSportDateSpan& span);

  static CSportPeriodRecord GetWeekRecord(CSportUser* owner, const CSportDate& date);
  static CSportPeriodRecord GetMonthRecord(CSportUser* owner, const CSportDate& date);
  static CSportPeriodRecord GetYearRecord(CSportUser* owner, const CSportDate& date);

  CSportUser* GetOwner() const { return m_owner; }
  CSportDateSpan GetSpan() const { return m_span; }
  const std::vector<CSportDateRecord*>& GetDays() const { return m_days; }

  SportDuration GetWorkoutTime() const;
  double GetWorkoutDistance() const;
  int32_t GetWorkoutCalories() const;
  double GetWorkoutAscent() const;
  int32_t GetActivityCount() const;

  // Average and minimum of the recorded weights; false when no day has one.
  bool GetWeightStats(double& average, double& minimum) const;
  // As GetWeightStats, with the trend against the week before this period's first day.
  bool GetWeightTrend(double& average, double& minimum, int32_t& trend) const;

 private:
  CSportUser* m_owner;
  CSportDateSpan m_span;
  std::vector<CSportDateRecord*> m_days;
};

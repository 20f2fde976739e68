#pragma once

#include <cstdint>

#include "velorit/CSportDate.h"

// A weight-loss schedule: how many weeks, how much per week and the day the goal is met.
struct WeightPlan_S {
  int32_t weeks = 0;
  double weeklyLoss = 0.0;
  CSportDate goalDate;
};

// The schedule never runs longer than this many weeks.
inline constexpr int32_t kMostPlanWeeks = 1001;

// The weeks to lose start - goal kilograms at the weekly loss; nothing to lose or no loss gives 0
// weeks ending on the start day.
WeightPlan_S PlanByWeeklyLoss(const CSportDate& start, double startWeight, double goalWeight, double weeklyLoss);
// The weekly loss over the weeks; nothing to lose or no weeks gives 0 per week ending on the start.
WeightPlan_S PlanByWeeks(const CSportDate& start, double startWeight, double goalWeight, int32_t weeks);
// The weeks (started weeks count) and weekly loss up to the date; a date not after the start or
// nothing to lose gives 0 and 0.
WeightPlan_S PlanByDate(const CSportDate& start, double startWeight, double goalWeight, const CSportDate& date);

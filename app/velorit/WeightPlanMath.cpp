/*
 * Completes a weight loss plan from a start and a goal weight and one given value: the weekly
 * loss, the number of weeks or the goal date. Each function derives the other two. Without weight
 * to lose, or with a given value that allows no plan, only that value and a goal date are set.
 */
#include "velorit/WeightPlanMath.h"

#include "velorit/SportToday.h"

namespace {

constexpr int32_t kDaysPerWeek = 7;

CSportDate AddWeeks(const CSportDate& date, int32_t weeks) {
  return DateOfDayNumber(date.GetDayNumber() + weeks * kDaysPerWeek);
}

// The smallest n from 1 for which n steps reach the total, at most kMostPlanWeeks.
int32_t WeeksToReach(double total, double step) {
  // For a total of 10 and a step of 3, 6 and 9 fall short and 12 reaches it: 4 weeks.
  int32_t weeks = 1;
  if (total > step) {
    weeks = 2;
    while (weeks <= kMostPlanWeeks - 1 && weeks * step < total) ++weeks;
  }
  return weeks;
}

}  // namespace

WeightPlan_S PlanByWeeklyLoss(const CSportDate& start, double startWeight, double goalWeight, double weeklyLoss) {
  WeightPlan_S plan;
  plan.weeklyLoss = weeklyLoss;
  plan.goalDate = start;
  const double difference = startWeight - goalWeight;
  if (difference > 0 && weeklyLoss > 0) {
    plan.weeks = WeeksToReach(difference, weeklyLoss);
    plan.goalDate = AddWeeks(start, plan.weeks);
  }
  return plan;
}

WeightPlan_S PlanByWeeks(const CSportDate& start, double startWeight, double goalWeight, int32_t weeks) {
  WeightPlan_S plan;
  plan.weeks = weeks;
  plan.goalDate = start;
  const double difference = startWeight - goalWeight;
  if (difference > 0 && weeks > 0) {
    plan.weeklyLoss = difference / weeks;
    plan.goalDate = AddWeeks(start, weeks);
  }
  return plan;
}

WeightPlan_S PlanByDate(const CSportDate& start, double startWeight, double goalWeight, const CSportDate& date) {
  WeightPlan_S plan;
  plan.goalDate = date;
  const double difference = startWeight - goalWeight;
  if (difference > 0 && start < date) {
    // A started week counts as whole: 10 days give 2 weeks, while the goal date stays as given.
    plan.weeks = WeeksToReach(date.GetDayNumber() - start.GetDayNumber(), kDaysPerWeek);
    plan.weeklyLoss = difference / plan.weeks;
  }
  return plan;
}

/*
 * Fetches how far a user has come towards a goal and words it as one line. GetGoalAchievement
 * picks the getter of CSportGoal that fits the goal type and brings the results into one struct of
 * doubles; GoalAchievementLine takes that struct and adds units. Both switch on the same type, so
 * the caller must pass the line the type the figures were fetched for, or they get the wrong unit.
 */
#include "velorit/GoalAchievement.h"

#include "velorit/CSportUser.h"
#include "velorit/CheckedLangFormat.h"
#include "velorit/HealthChartScales.h"
#include "velorit/WeightCtrlStrings.h"
#include "duUnits.h"

namespace {

QString Joined(const utWString_C& number, const utWString_C& unit) {
  // An utWString_C can hold a null buffer, which becomes an empty QString here.
  const auto q = [](const utWString_C& s) { return s.GetStr() ? QString::fromUtf16(s.GetStr()) : QString(); };
  return q(number) + q(unit);
}

}  // namespace

bool GetGoalAchievement(CSportUser& user, int32_t type, int32_t period, const CSportDate& date,
                        GoalAchievement_S& out) {
  const CSportGoal& goal = user.GetGoal();
  switch (type) {
    case kGoalWorkoutTime: {
      // The getter reports whole hours through an int32_t, so the goal goes through a local and is
      // copied only on success, while achieved and percent are written straight into out. Callers
      // should read out only after a true result.
      int32_t hours = 0;
      if (!goal.GetTimeAchievement(user, period, date, hours, out.achieved, out.percent)) return false;
      out.goal = hours;
      return true;
    }
    case kGoalDistance:
      return goal.GetDistanceAchievement(user, period, date, out.goal, out.achieved, out.percent);
    case kGoalCalories: {
      int32_t target = 0, kcal = 0;
      if (!goal.GetCalorieAchievement(user, period, date, target, kcal, out.percent)) return false;
      out.goal = target;
      out.achieved = kcal;
      return true;
    }
    case kGoalElevation:
      return goal.GetAscentAchievement(user, period, date, out.goal, out.achieved, out.percent);
    case kGoalFrequency: {
      int32_t target = 0, count = 0, percent = 0;
      if (!goal.GetFrequencyAchievement(user, period, date, target, count, percent)) return false;
      // The getter counts in integers throughout; the casts are needed because brace
      // initialisation rejects a narrowing conversion from int32_t variables only where double
      // could not hold them, and they keep the widening explicit.
      out = {static_cast<double>(target), static_cast<double>(count), static_cast<double>(percent)};
      return true;
    }
    default:
      return false;
  }
}

QString GoalAchievementLine(const GoalAchievement_S* a, int32_t type) {
  if (!a) return TableText(IDS_WC_NO_ACHIEVEMENT);
  const duUnits_C& units = duUnits_C::Instance();
  QString current, target;
  utWString_C number, unit;
  switch (type) {
    case kGoalWorkoutTime:
      // Width 1 and precision 0: 12.6 hours read "13".
      current = QString::asprintf("%1.f", a->achieved) + TableText(IDS_WC_HOURS);
      target = QString::asprintf("%d", static_cast<int>(a->goal)) + TableText(IDS_WC_HOURS);
      break;
    case kGoalDistance:
      // Both calls reuse number and unit, so each pair has to be joined before the next call
      // overwrites it.
      units.FormatDistance(a->achieved, number, unit, false);
      current = Joined(number, unit);
      units.FormatDistance(a->goal, number, unit, false);
      target = Joined(number, unit);
      break;
    case kGoalCalories:
      current = QString::asprintf("%.1f", a->achieved) + TableText(IDS_WC_KCALS);
      target = QString::asprintf("%d", static_cast<int>(a->goal)) + TableText(IDS_WC_KCALS);
      break;
    case kGoalElevation:
      units.FormatAltitude(a->achieved, number, unit, false);
      current = Joined(number, unit);
      units.FormatAltitude(a->goal, number, unit, false);
      target = Joined(number, unit);
      break;
    // Takes kGoalFrequency and also a type outside the enum, both shown as whole counts.
    default:
      current = QString::asprintf("%d", static_cast<int>(a->achieved)) + TableText(IDS_WC_TIMES);
      target = QString::asprintf("%d", static_cast<int>(a->goal)) + TableText(IDS_WC_TIMES);
      break;
  }
  return FormatCheckedLangText(IDS_WC_ACHIEVEMENT, {current, target, a->percent});
}

/*
 * Keeps a weight-loss plan and workout goals, moves them to and from stored attributes and
 * measures progress against the user's records. Load restores only the one schedule value that the
 * stored kind rests on; ComputeSchedule derives the other two and writes all three back, so Save
 * and GetWeightPlanStatus, which call it, change the object too. The achievement methods first
 * fetch the goal, which also checks the index, then pick the period around the date and divide.
 */
#include "velorit/CSportGoal.h"

#include <algorithm>

#include "velorit/CSportDateRecord.h"
#include "velorit/CSportPeriodRecord.h"
#include "velorit/CSportUser.h"
#include "velorit/SportAttributes.h"
#include "velorit/SportToday.h"
#include "velorit/WeightPlanMath.h"

namespace {

constexpr int32_t kDaysPerWeek = 7;
// Below this loss in kilograms per day the completion date is not predicted from the rate.
constexpr double kLeastDailyLoss = 0.02;
// A prediction further out than this many days (about 10,000 years) is cut here.
constexpr double kMostPredictedDays = 3'650'000;

// Defaults of the workout goals when nothing is stored.
constexpr int32_t kDefaultTime[] = {280, 20, 5};
constexpr double kDefaultDistance[] = {3000, 300, 60};
constexpr int32_t kDefaultCalories[] = {120000, 10000, 2800};
constexpr int32_t kDefaultFrequency[] = {0, 0, 3};

utWString_C Key(const char16_t* stem, int32_t index) {
  utWString_C key;
  Format(key, u"%s%d", stem, index);
  return key;
}

}  // namespace

CSportGoal::CSportGoal() { m_sportTypes.fill(true); }

void CSportGoal::Load(const SportRecordAttrs_C& attrs) {
  attrs.GetDate(u"FieldGoalStartDate", m_startDate);
  attrs.GetDouble(u"FieldGoalStartWeight", m_startWeight);
  attrs.GetDouble(u"FieldGoalStartFat", m_startFat);
  attrs.GetDouble(u"FieldGoalWeightGoal", m_goalWeight);
  int32_t on = 0;
  // Stays off until a known kind is read, so an unknown stored kind leaves no schedule.
  m_planOn = 0;
  if (attrs.GetInt(u"FieldGoalHasFitnessGoal", on) && on != 0) {
    attrs.GetInt(u"FieldGoalSetScheduleType", m_kind);
    if (m_kind == kByWeeklyLoss) {
      m_planOn = 1;
      attrs.GetDouble(u"FieldGoalLossEveryWeek", m_weeklyLoss);
    } else if (m_kind == kByWeeks) {
      m_planOn = 1;
      attrs.GetInt(u"FieldGoalNumOfWeeks", m_weeks);
    } else if (m_kind == kByDate) {
      m_planOn = 1;
      attrs.GetDate(u"FieldGoalGoalDate", m_goalDate);
    }
  }
  // Defaults apply only where no value is stored. A cleared goal is saved as 0, is found again as
  // 0 and so stays cleared.
  for (int32_t i = 0; i < kPeriods; ++i) {
    if (!attrs.GetInt(Key(u"FieldGoalTotalTime", i).GetStr(), m_time[i])) m_time[i] = kDefaultTime[i];
    if (!attrs.GetDouble(Key(u"FieldGoalYearDistance", i).GetStr(), m_distance[i]))
      m_distance[i] = kDefaultDistance[i];
    if (!attrs.GetInt(Key(u"FieldGoalYearCalories", i).GetStr(), m_calories[i]))
      m_calories[i] = kDefaultCalories[i];
    attrs.GetDouble(Key(u"FieldGoalYearAscent", i).GetStr(), m_ascent[i]);
    if (!attrs.GetInt(Key(u"FieldGoalYearTimes", i).GetStr(), m_frequency[i]))
      m_frequency[i] = kDefaultFrequency[i];
  }
  for (int32_t t = 0; t < kSportTypes; ++t) {
    int32_t flag = 0;
    // Without a stored flag each type counts except type 3.
    m_sportTypes[t] = attrs.GetInt(Key(u"FieldGoalSportType", t).GetStr(), flag) ? flag != 0 : t != 3;
  }
}

void CSportGoal::Save(SportRecordAttrs_C& attrs) {
  if (m_goalWeight != 0) {
    attrs.SetDate(u"FieldGoalStartDate", m_startDate);
    attrs.SetDouble(u"FieldGoalStartFat", m_startFat);
    attrs.SetDouble(u"FieldGoalStartWeight", m_startWeight);
    attrs.SetDouble(u"FieldGoalWeightGoal", m_goalWeight);
  }
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate goalDate;
  const bool on = ComputeSchedule(kind, weekly, weeks, goalDate);
  attrs.SetInt(u"FieldGoalHasFitnessGoal", on ? 1 : 0);
  if (on) {
    attrs.SetInt(u"FieldGoalSetScheduleType", kind);
    attrs.SetDouble(u"FieldGoalLossEveryWeek", weekly);
    attrs.SetInt(u"FieldGoalNumOfWeeks", weeks);
    attrs.SetDate(u"FieldGoalGoalDate", goalDate);
  }
  const auto positive = [](int32_t v) { return v > 0 ? v : 0; };
  for (int32_t i = 0; i < kPeriods; ++i) {
    attrs.SetInt(Key(u"FieldGoalTotalTime", i).GetStr(), positive(m_time[i]));
    attrs.SetDouble(Key(u"FieldGoalYearDistance", i).GetStr(), m_distance[i]);
    attrs.SetInt(Key(u"FieldGoalYearCalories", i).GetStr(), positive(m_calories[i]));
    attrs.SetDouble(Key(u"FieldGoalYearAscent", i).GetStr(), m_ascent[i]);
    attrs.SetInt(Key(u"FieldGoalYearTimes", i).GetStr(), positive(m_frequency[i]));
  }
  for (int32_t t = 0; t < kSportTypes; ++t)
    attrs.SetInt(Key(u"FieldGoalSportType", t).GetStr(), m_sportTypes[t] ? 1 : 0);
}

// Fat comes before weight here but after it in GetWeightPlan; both are doubles, so a swapped pair
// compiles without complaint.
void CSportGoal::SetWeightPlan(const CSportDate& start, double startFat, double startWeight,
                               double goalWeight) {
  m_startDate = start;
  m_startFat = startFat;
  m_startWeight = startWeight;
  m_goalWeight = goalWeight;
}

bool CSportGoal::GetWeightPlan(CSportDate& start, double& startWeight, double& startFat,
                               double& goalWeight) const {
  start = m_startDate;
  startWeight = m_startWeight;
  startFat = m_startFat;
  goalWeight = m_goalWeight;
  return m_goalWeight != 0;
}

void CSportGoal::SetScheduleByWeeklyLoss(double kilograms) {
  m_planOn = 1;
  m_kind = kByWeeklyLoss;
  m_weeklyLoss = kilograms;
}

void CSportGoal::SetScheduleByWeeks(int32_t weeks) {
  m_planOn = 1;
  m_kind = kByWeeks;
  m_weeks = weeks;
}

void CSportGoal::SetScheduleByDate(const CSportDate& date) {
  m_planOn = 1;
  m_kind = kByDate;
  m_goalDate = date;
}

bool CSportGoal::ComputeSchedule(int32_t& kind, double& weeklyLoss, int32_t& weeks, CSportDate& goalDate) {
  if (!m_planOn) return false;
  WeightPlan_S plan;
  if (m_kind == kByWeeklyLoss) {
    plan = PlanByWeeklyLoss(m_startDate, m_startWeight, m_goalWeight, m_weeklyLoss);
  } else if (m_kind == kByWeeks) {
    plan = PlanByWeeks(m_startDate, m_startWeight, m_goalWeight, m_weeks);
  } else if (m_kind == kByDate) {
    plan = PlanByDate(m_startDate, m_startWeight, m_goalWeight, m_goalDate);
  } else {
    plan = {m_weeks, m_weeklyLoss, m_goalDate};
  }
  // The whole plan is kept, including the value it was computed from, so a figure changed by the
  // plan function replaces the one that was set.
  m_weeks = plan.weeks;
  m_weeklyLoss = plan.weeklyLoss;
  m_goalDate = plan.goalDate;
  kind = m_kind;
  weeklyLoss = m_weeklyLoss;
  weeks = m_weeks;
  goalDate = m_goalDate;
  return true;
}

void CSportGoal::SetSportType(int32_t type, bool counted) {
  if (type >= 0 && type < kSportTypes) m_sportTypes[type] = counted;
}

bool CSportGoal::GetSportType(int32_t type) const {
  return type >= 0 && type < kSportTypes && m_sportTypes[type];
}

// True as soon as a weight plan exists. Without a schedule planOn is false, and the expected
// weight and predicted date keep their initial values.
bool CSportGoal::GetWeightPlanStatus(CSportUser& user, const CSportDate& date, WeightPlanStatus_S& status) {
  status = WeightPlanStatus_S();
  if (!GetWeightPlan(status.startDate, status.startWeight, status.startFat, status.goalWeight)) return false;
  status.startFatMass = status.startFat * status.startWeight / 100;

  const CSportDateRecord* record = user.GetDateRecord(date);
  const int32_t startDay = status.startDate.GetDayNumber();
  // The start day counts as day 1, so seven days after the start this is 8. It is 0 or less before
  // the start.
  const int32_t days = date.GetDayNumber() - startDay + 1;
  double weight = 0;
  if (record->GetWeight(weight)) {
    status.currentWeight = weight;
    status.weightLost = status.startWeight - weight;
    // With 2 kg lost by day 8 this gives 2 / 8 * 7 = 1.75 kg a week. Before the start the plain
    // difference is used.
    status.averageWeeklyLoss = days > 0 ? status.weightLost / days * kDaysPerWeek : status.weightLost;
  } else {
    // Without a weighing on the day the loss figures stay 0, yet the prediction below does use
    // this weight.
    status.currentWeight = user.GetWeight();
  }
  double fatMass = 0;
  if (record->GetBodyFat(status.currentFat, fatMass)) status.fatMassLost = status.startFatMass - fatMass;
  status.currentFatMass = fatMass;

  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate goalDate;
  status.planOn = ComputeSchedule(kind, weekly, weeks, goalDate);
  if (!status.planOn) return true;

  // The expected weight follows a straight line: 80 to 70 kg over 100 days gives 77 kg 30 days
  // after the start. Without a positive span there is no line to follow and the field stays 0.
  const int32_t planDays = goalDate.GetDayNumber() - startDay;
  if (planDays > 0)
    status.expectedWeight = status.startWeight - (status.startWeight - status.goalWeight) / planDays *
                                                     (date.GetDayNumber() - startDay);
  // One or two days are too few for a rate, so the planned date is given. This also keeps the
  // divisor below at 3 or more.
  if (days < 3) {
    status.predictedDate = goalDate;
    return true;
  }
  const double rate = (status.startWeight - status.currentWeight) / days;
  if (rate >= kLeastDailyLoss) {
    // Counted from the start, not from the date asked for: 80 to 70 kg at 0.1 kg a day ends 100
    // days after the start. The cap keeps large values within int32_t for the cast.
    const double daysToGoal = std::min((status.startWeight - status.goalWeight) / rate, kMostPredictedDays);
    status.predictedDate = DateOfDayNumber(startDay + static_cast<int32_t>(daysToGoal));
  } else {
    // When the loss is too slow, or the weight has risen, the planned date is put off by the days
    // gone so far: by 20 days on day 20.
    status.predictedDate = DateOfDayNumber(goalDate.GetDayNumber() + days);
  }
  return true;
}

namespace {

// Callers come here only after the goal getter has accepted the index, so the last return serves
// index 2 alone.
CSportPeriodRecord PeriodOf(CSportUser& user, int32_t index, const CSportDate& date) {
  if (index == 0) return CSportPeriodRecord::GetYearRecord(&user, date);
  if (index == 1) return CSportPeriodRecord::GetMonthRecord(&user, date);
  return CSportPeriodRecord::GetWeekRecord(&user, date);
}

}  // namespace

bool CSportGoal::GetTimeAchievement(CSportUser& user, int32_t index, const CSportDate& date,
                                    int32_t& goalHours, double& hours, double& percent) const {
  if (!GetTimeGoal(index, goalHours)) return false;
  hours = static_cast<double>(PeriodOf(user, index, date).GetWorkoutTime() / kSportSecond) / 3600;
  percent = hours * 100 / goalHours;
  return true;
}

bool CSportGoal::GetDistanceAchievement(CSportUser& user, int32_t index, const CSportDate& date, double& goal,
                                        double& distance, double& percent) const {
  if (!GetDistanceGoal(index, goal)) return false;
  distance = PeriodOf(user, index, date).GetWorkoutDistance();
  // The goal is above 0 here because GetDistanceGoal returned true. The percent is not capped: 75
  // against 60 gives 125.
  percent = distance * 100 / goal;
  return true;
}

bool CSportGoal::GetCalorieAchievement(CSportUser& user, int32_t index, const CSportDate& date, int32_t& goal,
                                       int32_t& kcal, double& percent) const {
  if (!GetCalorieGoal(index, goal)) return false;
  kcal = PeriodOf(user, index, date).GetWorkoutCalories();
  // The cast comes before the multiplication, which in int32_t would overflow above 21,474,836
  // kcal.
  percent = static_cast<double>(kcal) * 100 / goal;
  return true;
}

bool CSportGoal::GetAscentAchievement(CSportUser& user, int32_t index, const CSportDate& date, double& goal,
                                      double& ascent, double& percent) const {
  if (!GetAscentGoal(index, goal)) return false;
  ascent = PeriodOf(user, index, date).GetWorkoutAscent();
  percent = ascent * 100 / goal;
  return true;
}

bool CSportGoal::GetFrequencyAchievement(CSportUser& user, int32_t index, const CSportDate& date,
                                         int32_t& goal, int32_t& count, int32_t& percent) const {
  if (!GetFrequencyGoal(index, goal)) return false;
  count = PeriodOf(user, index, date).GetActivityCount();
  // The product is formed in 64 bits so that it cannot overflow, and the division drops the
  // fraction: 4 of 3 gives 133.
  percent = static_cast<int32_t>(static_cast<int64_t>(count) * 100 / goal);
  return true;
}

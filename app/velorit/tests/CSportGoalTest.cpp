/*
 * Checks the goal settings and the health formulas beside them: the schedule of a weight plan, the
 * stored goals with their defaults, healthy weight, daily calories and the progress of a plan on a
 * given day. A plan needs its dates and weights from SetWeightPlan and one of three schedules, by
 * weekly loss, by weeks or by date, from which the other values are worked out. The progress test
 * joins this with the weights of the user's day records. Formulas are tested without a user,
 * stored settings with the fixture.
 */
#include "velorit/CSportGoal.h"

#include <gtest/gtest.h>

#include "velorit/CSportDateRecord.h"
#include "velorit/SportHealthCalc.h"
#include "velorit/tests/SportUserFixture.h"

namespace {

using CSportGoalTest = SportUserFixture;

}  // namespace

TEST(CSportGoalSchedule, WeeksLossAndGoalDate) {
  struct Case {
    const char* name;
    int32_t kind;
    double start, goal, weeklyLoss;
    int32_t weeks;
    CSportDate goalDate;
    double expectLoss;
    int32_t expectWeeks;
    int32_t expectDays;  // goal date after the start
  };
  const CSportDate start(2024, 1, 7);
  // Part weeks round up: 10 kg at 0.75 kg a week is 13.3, so 14 weeks or 98 days. Weeks stop at
  // 1001, so 0.001 kg a week does not give 10,000. By date, 9 days make 2 weeks and a loss of 10 /
  // 2 = 5 kg, but the goal date stays 9 days off and is not moved to a full week. With 0 weeks the
  // loss is 0, which avoids a division by zero.
  const Case cases[] = {
      {"0.75 kg a week", CSportGoal::kByWeeklyLoss, 80, 70, 0.75, 0, {}, 0.75, 14, 98},
      {"loss beyond the difference", CSportGoal::kByWeeklyLoss, 80, 70, 20, 0, {}, 20, 1, 7},
      {"tiny loss stops at the cap", CSportGoal::kByWeeklyLoss, 80, 70, 0.001, 0, {}, 0.001, 1001, 7007},
      {"nothing to lose", CSportGoal::kByWeeklyLoss, 70, 70, 0.5, 0, {}, 0.5, 0, 0},
      {"8 weeks for 4 kg", CSportGoal::kByWeeks, 74, 70, 0, 8, {}, 0.5, 8, 56},
      {"0 weeks", CSportGoal::kByWeeks, 74, 70, 0, 0, {}, 0, 0, 0},
      {"by date, same day", CSportGoal::kByDate, 80, 70, 0, 0, start, 0, 0, 0},
      {"by date, 10 weeks", CSportGoal::kByDate, 80, 70, 0, 0, CSportDate(2024, 3, 17), 1.0, 10, 70},
      {"by date, 9 days", CSportGoal::kByDate, 80, 70, 0, 0, CSportDate(2024, 1, 16), 5.0, 2, 9},
      {"by date, far away", CSportGoal::kByDate, 80, 70, 0, 0, CSportDate(2060, 1, 1), 10.0 / 1001, 1001, -1},
  };
  for (const Case& c : cases) {
    CSportGoal goal;
    goal.SetWeightPlan(start, 20, c.start, c.goal);
    if (c.kind == CSportGoal::kByWeeklyLoss) goal.SetScheduleByWeeklyLoss(c.weeklyLoss);
    if (c.kind == CSportGoal::kByWeeks) goal.SetScheduleByWeeks(c.weeks);
    if (c.kind == CSportGoal::kByDate) goal.SetScheduleByDate(c.goalDate);
    // Start values that no case expects, so an output left unset would be noticed.
    int32_t kind = -1, weeks = -1;
    double loss = -1;
    CSportDate date;
    ASSERT_TRUE(goal.ComputeSchedule(kind, loss, weeks, date)) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(weeks, c.expectWeeks) << c.name;
    EXPECT_DOUBLE_EQ(loss, c.expectLoss) << c.name;
    // The far date uses -1 to skip this check, as its weeks are capped and no longer match the
    // days.
    if (c.expectDays >= 0) {
      EXPECT_EQ(date.GetDayNumber() - start.GetDayNumber(), c.expectDays) << c.name;
    }
  }
  // A goal without a schedule must return false and leave the 7s in place.
  CSportGoal off;
  int32_t kind = 7, weeks = 7;
  double loss = 7;
  CSportDate date(1, 1, 1);
  EXPECT_FALSE(off.ComputeSchedule(kind, loss, weeks, date));
  EXPECT_EQ(kind, 7) << "outputs untouched";
}

TEST(CSportGoalArrays, IndexesAndSportTypes) {
  CSportGoal goal;
  int32_t hours = -1;
  // Time goals have the indexes 0 to 2. A write to 3 is ignored, and reading it reports no goal.
  goal.SetTimeGoal(3, 9);
  EXPECT_FALSE(goal.GetTimeGoal(3, hours));
  goal.SetTimeGoal(1, 9);
  EXPECT_TRUE(goal.GetTimeGoal(1, hours));
  EXPECT_EQ(hours, 9);
  goal.ClearTimeGoal(1);
  EXPECT_FALSE(goal.GetTimeGoal(1, hours));
  EXPECT_TRUE(goal.GetSportType(8));
  EXPECT_FALSE(goal.GetSportType(9));
  // 8 is the last sport type. Setting 9 must have no effect, which the next read confirms.
  goal.SetSportType(9, true);
  EXPECT_FALSE(goal.GetSportType(9));
}

TEST_F(CSportGoalTest, SettingsAreStoredWithTheUserAndDefaultsFillGaps) {
  // A fresh user reads the defaults.
  ASSERT_EQ(SaveAndReopen(), 0);
  // The goal belongs to the user, so this reference is good only until the next SaveAndReopen; the
  // code after that asks for it again.
  CSportGoal& fresh = user->GetGoal();
  int32_t value = 0;
  double real = 0;
  EXPECT_TRUE(fresh.GetTimeGoal(0, value));
  EXPECT_EQ(value, 280);
  EXPECT_TRUE(fresh.GetDistanceGoal(2, real));
  EXPECT_DOUBLE_EQ(real, 60);
  EXPECT_TRUE(fresh.GetCalorieGoal(1, value));
  EXPECT_EQ(value, 10000);
  EXPECT_TRUE(fresh.GetFrequencyGoal(2, value));
  EXPECT_EQ(value, 3);
  // Ascent has no default here, unlike time, distance, calories and frequency, so it reports that
  // no goal is set.
  EXPECT_FALSE(fresh.GetAscentGoal(0, real));
  EXPECT_FALSE(fresh.GetSportType(CSportObj::kMotorCycling));
  EXPECT_TRUE(fresh.GetSportType(CSportObj::kRunning));

  fresh.SetWeightPlan(CSportDate(2024, 1, 7), 22.5, 80, 70);
  fresh.SetScheduleByWeeklyLoss(0.75);
  fresh.SetAscentGoal(2, 1500.5);
  fresh.SetCalorieGoal(0, -5);
  fresh.SetSportType(CSportObj::kMotorCycling, true);
  fresh.SetSportType(CSportObj::kRowing, false);
  ASSERT_EQ(SaveAndReopen(), 0);
  CSportGoal& goal = user->GetGoal();
  CSportDate start;
  double startWeight = 0, startFat = 0, goalWeight = 0;
  EXPECT_TRUE(goal.GetWeightPlan(start, startWeight, startFat, goalWeight));
  EXPECT_EQ(start, CSportDate(2024, 1, 7));
  EXPECT_DOUBLE_EQ(startFat, 22.5);
  int32_t kind = -1, weeks = 0;
  double loss = 0;
  CSportDate date;
  EXPECT_TRUE(goal.ComputeSchedule(kind, loss, weeks, date));
  // The schedule is stored with the plan: 10 kg at 0.75 kg a week, rounded up.
  EXPECT_EQ(weeks, 14);
  EXPECT_TRUE(goal.GetAscentGoal(2, real));
  EXPECT_DOUBLE_EQ(real, 1500.5);
  EXPECT_FALSE(goal.GetCalorieGoal(0, value)) << "negative goals are stored as 0";
  EXPECT_TRUE(goal.GetSportType(CSportObj::kMotorCycling));
  EXPECT_FALSE(goal.GetSportType(CSportObj::kRowing));
}

TEST(SportHealthCalc, BmiAgainstTheWhoRanges) {
  struct Case {
    const char* name;
    double height, weight;
    bool ok;
    double lowest, highest, difference, percent, bmi;
    int32_t overweight;
  };
  // The healthy range runs from 18.5 to 24.99 times the height in metres squared: for 180 cm that
  // is 3.24, giving 59.94 to 80.9676 kg. The difference is measured to the nearer limit and is
  // negative below the range; the percentage is relative to that limit. Inside the range the
  // difference is 0, and the percentage is expected to be the -1 it starts with.
  const Case cases[] = {
      {"180 cm 90 kg", 180, 90, true, 59.94, 80.9676, 9.0324, 9.0324 * 100 / 80.9676, 90 / 3.24, 1},
      {"170 cm 50 kg", 170, 50, true, 53.465, 72.22110, 50 - 53.465, (50 - 53.465) * 100 / 53.465, 50 / 2.89,
       0},
      {"170 cm 65 kg", 170, 65, true, 53.465, 72.22110, 0, -1, 65 / 2.89, 0},
      {"no height", 0, 65, false, 0, 0, 0, 0, 0, 0},
      {"no weight", 170, -1, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double lowest = 0, highest = 0, difference = 0, percent = -1, bmi = 0;
    int32_t overweight = -1;
    ASSERT_EQ(EvaluateBmi(c.height, c.weight, lowest, highest, overweight, difference, percent, bmi), c.ok)
        << c.name;
    if (!c.ok) continue;
    EXPECT_NEAR(lowest, c.lowest, 1e-9) << c.name;
    EXPECT_NEAR(highest, c.highest, 1e-9) << c.name;
    EXPECT_EQ(overweight, c.overweight) << c.name;
    EXPECT_NEAR(difference, c.difference, 1e-9) << c.name;
    EXPECT_NEAR(percent, c.percent, 1e-9) << c.name;
    EXPECT_NEAR(bmi, c.bmi, 1e-9) << c.name;
  }
}

TEST(SportHealthCalc, DailyCaloriesByMifflinStJeor) {
  struct Case {
    const char* name;
    double height, weight;
    int32_t age;
    bool female;
    double goal;
    int32_t weeks, level;
    bool ok;
    int32_t deficit, need, allowance;
  };
  // Basal: 9.99 kg + 6.25 cm - 4.92 years, +5 for men, -161 for women.
  const Case cases[] = {
      {"man, level 2", 175, 80, 30, false, 75, 10, 2, true, 550, 2712, 2162},
      {"woman, level 0", 165, 70, 40, true, 65, 20, 0, true, 275, 1646, 1371},
      {"other level", 175, 80, 30, false, 75, 10, 9, true, 550, 2450, 1900},
      {"goal not below", 175, 80, 30, false, 80, 10, 2, false, 0, 0, 0},
      {"no weeks", 175, 80, 30, false, 75, 0, 2, false, 0, 0, 0},
      {"no height", 0, 80, 30, false, 75, 10, 2, false, 0, 0, 0},
      {"basal not positive", 1, 10, 120, true, 5, 10, 2, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t deficit = 0, need = 0, allowance = 0;
    ASSERT_EQ(ComputeDailyCalories(c.height, c.weight, c.age, c.female, c.goal, c.weeks, deficit, need,
                                   allowance, c.level),
              c.ok)
        << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(deficit, c.deficit) << c.name;
    EXPECT_EQ(need, c.need) << c.name;
    EXPECT_EQ(allowance, c.allowance) << c.name;
  }
}

TEST_F(CSportGoalTest, WeightPlanStatusOfADay) {
  // 80 kg to 70 kg at 0.5 kg a week: 20 weeks, the goal date 140 days after the start.
  const CSportDate start(2026, 1, 1);
  const CSportDate goalDate(2026, 5, 21);
  CSportGoal& goal = user->GetGoal();
  goal.SetWeightPlan(start, 25, 80, 70);
  goal.SetScheduleByWeeklyLoss(0.5);
  // The profile weight serves days with no recorded or carried weight, such as 2 January. It is
  // above the start weight to show that a gain counts as 0 lost.
  user->SetWeight(81);
  user->GetDateRecord(CSportDate(2026, 1, 8))->SetWeight(78);
  user->GetDateRecord(CSportDate(2026, 1, 8))->SetBodyFat(20);
  user->GetDateRecord(CSportDate(2026, 1, 20))->SetWeight(79.9);

  struct Case {
    const char* name;
    CSportDate day;
    double current, fat, fatMass, lost, weekly, fatMassLost, expected;
    CSportDate predicted;
  };
  // The start day counts for the average: 2 kg over 8 days is 0.25 a day, or 1.75 a week. The
  // predicted date is the start plus 10 / 0.25 = 40 days. The expected weight counts elapsed days
  // instead, 7 on 8 January. At 0.1 kg in 20 days the plan would take 2000 days, so the goal date
  // plus those 20 days is used. With nothing lost, the goal date itself stands.
  const Case cases[] = {
      {"a quarter kilogram a day",
       {2026, 1, 8},
       78,
       20,
       15.6,
       2,
       1.75,
       4.4,
       80 - 10.0 / 140 * 7,
       {2026, 2, 10}},
      {"second day, profile weight", {2026, 1, 2}, 81, 0, 0, 0, 0, 0, 80 - 10.0 / 140, goalDate},
      {"estimated weight", {2026, 1, 10}, 78, 0, 0, 2, 1.4, 0, 80 - 10.0 / 140 * 9, {2026, 2, 20}},
      {"slow: goal date plus the days",
       {2026, 1, 20},
       79.9,
       0,
       0,
       0.1,
       0.035,
       0,
       80 - 10.0 / 140 * 19,
       {2026, 6, 10}},
  };
  for (const Case& c : cases) {
    WeightPlanStatus_S status;
    ASSERT_TRUE(goal.GetWeightPlanStatus(*user, c.day, status)) << c.name;
    EXPECT_EQ(status.startDate, start) << c.name;
    EXPECT_DOUBLE_EQ(status.startWeight, 80) << c.name;
    // 25 percent of 80 kg.
    EXPECT_DOUBLE_EQ(status.startFatMass, 20) << c.name;
    EXPECT_DOUBLE_EQ(status.goalWeight, 70) << c.name;
    EXPECT_TRUE(status.planOn) << c.name;
    EXPECT_NEAR(status.currentWeight, c.current, 1e-9) << c.name;
    EXPECT_NEAR(status.currentFat, c.fat, 1e-9) << c.name;
    EXPECT_NEAR(status.currentFatMass, c.fatMass, 1e-9) << c.name;
    EXPECT_NEAR(status.weightLost, c.lost, 1e-9) << c.name;
    EXPECT_NEAR(status.averageWeeklyLoss, c.weekly, 1e-9) << c.name;
    // A day without a recorded body fat gives 0 here, not the whole starting fat mass of 20 kg.
    EXPECT_NEAR(status.fatMassLost, c.fatMassLost, 1e-9) << c.name;
    EXPECT_NEAR(status.expectedWeight, c.expected, 1e-9) << c.name;
    EXPECT_EQ(status.predictedDate, c.predicted) << c.name;
  }

  // Removes the schedule but keeps the weights of the plan. The loss so far can still be given,
  // while the expected weight and the predicted date depend on a schedule and stay empty.
  goal.ClearSchedule();
  WeightPlanStatus_S status;
  ASSERT_TRUE(goal.GetWeightPlanStatus(*user, CSportDate(2026, 1, 8), status));
  EXPECT_FALSE(status.planOn);
  EXPECT_DOUBLE_EQ(status.weightLost, 2);
  EXPECT_DOUBLE_EQ(status.expectedWeight, 0);
  EXPECT_EQ(status.predictedDate, CSportDate());

  // A goal weight of 0 means no plan, so there is no status to give.
  goal.SetWeightPlan(start, 25, 80, 0);
  EXPECT_FALSE(goal.GetWeightPlanStatus(*user, CSportDate(2026, 1, 8), status)) << "no goal weight";
}

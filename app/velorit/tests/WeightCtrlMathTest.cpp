/*
 * Checks the arithmetic and the texts behind the weight, goal and wizard pages against figures
 * worked out by hand: body mass index and body fat, weight-loss schedules, chart scales, checked
 * translations, the status page and the wizard buttons. Most expectations are rounded, formatted
 * text, so they depend on the English strings and on the metric system that the fixture sets
 * before each test. The distance system belongs to a shared units object, which is why it is put
 * back to 0 afterwards.
 */
#include <gtest/gtest.h>

#include "velorit/BodyMassScales.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportGoal.h"
#include "velorit/CheckedLangFormat.h"
#include "velorit/FitnessStatusPage.h"
#include "velorit/GoalAchievement.h"
#include "velorit/HealthChartScales.h"
#include "velorit/SportHealthCalc.h"
#include "velorit/VeloritStrings.h"
#include "velorit/WeightPlanMath.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

namespace {

class WeightCtrlMathTest : public ::testing::Test {
 protected:
  WeightCtrlMathTest() {
    InstallVeloritStrings();
    SetLangStringLanguage(kLangEnglishUs);
    // 0 selects metric units here; a test that switches to 1 changes them for the whole process
    // until the destructor runs.
    duUnits_C::Instance().SetDistanceSystem(0);
  }
  ~WeightCtrlMathTest() override { duUnits_C::Instance().SetDistanceSystem(0); }
};

}  // namespace

TEST_F(WeightCtrlMathTest, BodyMassIndexRangeMarkersAndEstimates) {
  double low = 0, high = 0, diff = 0, percent = 0, bmi = 0;
  int32_t over = 0;
  // 70 / 1.75² = 22.857, shown as 22.9. The weight limits follow from the height alone: 18.5 *
  // 3.0625 = 56.66 gives the lower one.
  ASSERT_TRUE(EvaluateBmi(175, 70, low, high, over, diff, percent, bmi));
  EXPECT_EQ(QString::asprintf("%.1f %.1f %.1f", bmi, low, high), QStringLiteral("22.9 56.7 76.5"));
  // 67 % across the green (second) quarter of 1000 px quarters.
  EXPECT_EQ(BmiScalePosition(BodyMassIndex(175, 70), 0, 1000), 1670);
  // An index far above the scale stops at its right end, 4 * 1000, instead of running off it.
  EXPECT_EQ(BmiScalePosition(45, 0, 1000), 4000);

  struct Case {
    double bmi;
    int32_t age, sex;
    double expected;  // negative: no estimate
  };
  // With the same index and age, sex 1 gives 30.55 and sex 0 gives 20.21, so exchanged codes would
  // fail here. A negative age or an index of 0 must yield a negative result, which callers can
  // tell from a real estimate.
  const Case cases[] = {{25, 30, 1, 30.55}, {25, 30, 0, 20.21}, {18, 12, 1, 20.18},
                        {25, -1, 1, -1},    {0, 30, 0, -1}};
  for (const Case& c : cases) {
    const double fat = EstimateBodyFat(c.bmi, c.age, c.sex);
    if (c.expected < 0) EXPECT_LT(fat, 0) << c.bmi << " " << c.age;
    else EXPECT_NEAR(fat, c.expected, 1e-9) << c.bmi << " " << c.age;
  }
}

TEST_F(WeightCtrlMathTest, SuggestionTextsFollowTheIndex) {
  struct Case {
    double height, weight;
    uint32_t id;
    std::vector<const char*> parts;
  };
  // At a height of 100 cm the weight in kg equals the index, so the last two rows set the index
  // directly. 24.995 sits just under 25 and must already count as above average. In the first row
  // the lower limit is 18.5 * 3.24 = 59.94, so 59 kg is 0.94 kg short.
  const Case cases[] = {
      {180, 59, 460, {"0.9kg(1.6%) below", "59.9kg and 81.0kg"}},
      {175, 70, 461, {"between 56.7kg and 76.5kg"}},
      {100, 24.995, 462, {"above average. You should decrease"}},
      {100, 35, 463, {"should fall below 25.0kg"}},
  };
  for (const Case& c : cases) {
    const QString text = BmiSuggestionText(c.height, c.weight, false);
    // The first 14 characters identify which table text was chosen; the parts then check the
    // figures filled into it.
    EXPECT_TRUE(text.startsWith(TableText(c.id).left(14))) << text.toStdString();
    for (const char* part : c.parts) EXPECT_TRUE(text.contains(QLatin1String(part))) << text.toStdString();
  }
  // A height of 0 would mean dividing by zero, so no text is expected.
  EXPECT_TRUE(BmiSuggestionText(0, 70, false).isEmpty());
}

TEST_F(WeightCtrlMathTest, SchedulesOfTypedValues) {
  const CSportDate start(2024, 1, 7);
  const WeightPlan_S half = PlanByWeeklyLoss(start, 90, 80, 0.5);
  // 10 kg at 0.5 a week takes 20 weeks, which puts the goal 20 * 7 = 140 days after the start.
  EXPECT_EQ(half.weeks, 20);
  EXPECT_EQ(half.goalDate.GetDayNumber() - start.GetDayNumber(), 140);
  // 10 / 0.3 = 33.3 weeks; a part of a week counts as a full one.
  EXPECT_EQ(PlanByWeeklyLoss(start, 90, 80, 0.3).weeks, 34);
  EXPECT_DOUBLE_EQ(PlanByWeeks(start, 90, 80, 10).weeklyLoss, 1.0);
  const WeightPlan_S byDate = PlanByDate(start, 90, 80, CSportDate(2024, 1, 22));
  // 7 to 22 January is 15 days, rounded up to 3 weeks, and the weekly loss is then taken from the
  // rounded count: 10 / 3 = 3.3.
  EXPECT_EQ(byDate.weeks, 3);
  EXPECT_EQ(QString::asprintf("%.1f", byDate.weeklyLoss), QStringLiteral("3.3"));
  int32_t deficit = 0, need = 0, allowance = 0;
  ASSERT_TRUE(ComputeDailyCalories(180, 80, 40, false, 75, 10, deficit, need, allowance, 0));
  // The allowance is the need less the deficit: 2078 - 550 = 1528.
  EXPECT_EQ(std::vector<int32_t>({deficit, need, allowance}), std::vector<int32_t>({550, 2078, 1528}));
}

TEST_F(WeightCtrlMathTest, ChartScales) {
  const WeightScale_S weight = FitWeightScale(68, 76);
  EXPECT_EQ(weight.step, 2);
  // The base lies one step below the lowest weight, 68 - 2, so the curve does not touch the bottom
  // edge.
  EXPECT_EQ(weight.base, 66);
  EXPECT_EQ(GoalScaleStep(kGoalDistance, 130), 40);
  EXPECT_EQ(GoalScaleStep(kGoalWorkoutTime, 36000), 10800);
  const GoalBars_S bars = SumGoalBars({10, 0, 30}, 100);
  // The totals accumulate, so the empty entry repeats 10. The average leaves that entry out, 40 /
  // 2 = 20, and the maximum is the goal of 100 because the total of 40 stays below it.
  EXPECT_EQ(bars.totals, std::vector<double>({10, 10, 40}));
  EXPECT_EQ(bars.average, 20);
  EXPECT_EQ(bars.maximum, 100);
  EXPECT_EQ(PlanLine(90, 80, 3), std::vector<double>({90, 85, 80}));
  // A single point has no interval to divide the loss over, so the line holds just the start
  // weight.
  EXPECT_EQ(PlanLine(90, 80, 1), std::vector<double>({90}));
}

TEST_F(WeightCtrlMathTest, ATranslationIsFilledOnlyWhenItsConversionsMatch) {
  // The English text fixes the order and kinds of the arguments: a floating-point number, a
  // string, an integer. A translation that departs from this would read the wrong argument, so the
  // whole English text is used in its place. Precision may differ, and %% takes no argument.
  const QString english = QStringLiteral("Loss %.1f %s per week, %d weeks.");
  struct Case {
    const char* translated;
    const char* expected;
  };
  const Case cases[] = {
      {"%d weeks, %.1f %s", "Loss 0.5 kg per week, 3 weeks."},            // order differs in kind
      {"Verlust %.2f %s, %d Wochen", "Verlust 0.50 kg, 3 Wochen"},      // same kinds
      {"%.1f %s %d %d", "Loss 0.5 kg per week, 3 weeks."},              // one too many
      {"%.1f %n %d", "Loss 0.5 kg per week, 3 weeks."},                 // not a text conversion
      {"%.1f %s %999d", "Loss 0.5 kg per week, 3 weeks."},             // width out of bounds
      {"%.1f%% %s %d", "0.5% kg 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatChecked(QString::fromUtf8(c.translated), english, {0.5, QStringLiteral("kg"), 3}),
              QString::fromUtf8(c.expected))
        << c.translated;
  // The month is passed as 5 and comes out as 05, so the padding comes from the table text.
  EXPECT_EQ(FormatCheckedLangText(424, {20, 2024, 5, 26}),
            QStringLiteral("Projected Time: 20 weeks. Expected completion date: 2024/05/26."));
}

TEST_F(WeightCtrlMathTest, StatusPageTexts) {
  WeightPlanStatus_S s;
  const CSportDate today(2024, 3, 18);
  s.startDate = CSportDate(2024, 3, 1);
  s.startWeight = 80;
  s.goalWeight = 70;
  s.currentWeight = 77.5;
  s.weightLost = 2.5;
  const QString kg = BuildFitnessStatusPage(&s, today, false);
  // 1 to 18 March is 17 days, that is 2 weeks and 3 days.
  EXPECT_TRUE(kg.contains(QStringLiteral("2 week(s) 3 day(s)")));
  EXPECT_TRUE(kg.contains(QStringLiteral(">2.5 kg<")));
  // 2.5 kg lost out of the planned 80 - 70 = 10 kg is 25 %. The share does not depend on the unit,
  // so the page in pounds must show the same figure.
  EXPECT_TRUE(kg.contains(QStringLiteral("id=\"AchievePercent\">25.0%</span>")));
  EXPECT_FALSE(kg.contains(QStringLiteral("Body Fat Percentage:")));
  const QString lb = BuildFitnessStatusPage(&s, today, true);
  EXPECT_TRUE(lb.contains(QStringLiteral(">5.5 pound<")));
  EXPECT_TRUE(lb.contains(QStringLiteral(">25.0%<")));
  // Equal start and goal weights leave no distance to divide by, so dashes stand for the
  // percentage.
  EXPECT_EQ(AchievedPercentText(70, 70, 0), QStringLiteral("--"));
  // Without a plan the page is still built: four figures become dashes and the percentage element
  // is absent altogether.
  const QString none = BuildFitnessStatusPage(nullptr, today, false);
  EXPECT_EQ(none.count(QStringLiteral(">--<")), 4);
  EXPECT_FALSE(none.contains(QStringLiteral("AchievePercent")));
}

TEST_F(WeightCtrlMathTest, AchievementLines) {
  struct Case {
    int32_t type, distanceSystem;
    GoalAchievement_S a;
    const char* expected;
  };
  // Each achievement is given as goal, current value, percentage. Values are passed in metric
  // units and converted for display: 50 km becomes 31.1 mi and 350 m becomes 1148 ft. Time is
  // shown in whole hours, so 12.6 reads 13.
  const Case cases[] = {
      {kGoalWorkoutTime, 0, {20, 12.6, 63.0}, "Current:13hours / Goal: 20hours    (63.0%)"},
      {kGoalFrequency, 0, {3, 2, 66}, "Current:2times / Goal: 3times    (66.0%)"},
      {kGoalDistance, 1, {160, 50, 31.3}, "Current:31.1mi / Goal: 99.4mi    (31.3%)"},
      {kGoalElevation, 1, {700, 350, 50}, "Current:1148ft / Goal: 2296ft    (50.0%)"},
      {kGoalCalories, 0, {1000, 1500, 150}, "Current:1500.0KCals / Goal: 1000KCals    (150.0%)"},
  };
  for (const Case& c : cases) {
    // Set for each case, since the line takes its units from the shared object and a previous case
    // may have left it at 1.
    duUnits_C::Instance().SetDistanceSystem(c.distanceSystem);
    EXPECT_EQ(GoalAchievementLine(&c.a, c.type), QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(GoalAchievementLine(nullptr, kGoalDistance), QStringLiteral("Current:-- / Goal: --     (--%)"));
}

TEST_F(WeightCtrlMathTest, WizardButtonsByModeAndPage) {
  struct Case {
    int32_t mode, page;
    bool valid;
    WizardButtons_S buttons;
  };
  // On kWizardFitnessGoal2, mode 0 enables the second button but mode 1 the third, so where the
  // wizard ends depends on the mode. Input that is not valid on kWizardFitnessGoal1 clears the
  // second flag and leaves the first.
  const Case cases[] = {
      {0, kWizardWelcome, true, {false, true, false}},      {0, kWizardPersonalInfo, true, {false, true, false}},
      {1, kWizardPersonalInfo, false, {false, false, false}}, {0, kWizardAnalysis, true, {true, true, false}},
      {0, kWizardFitnessGoal1, true, {true, true, false}},   {0, kWizardFitnessGoal1, false, {true, false, false}},
      {0, kWizardFitnessGoal2, true, {true, true, false}},   {1, kWizardFitnessGoal2, true, {true, false, true}},
      {0, kWizardWorkoutPlan, true, {true, false, true}},    {2, kWizardWorkoutPlan, true, {false, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonsOfMask(GoalWizardPageMask(c.mode, c.page, c.valid)), c.buttons) << c.mode << " " << c.page;
}

/*
 * Checks the weight curves, the goal bars and the BMI bar against a user with two tracks of 40 and
 * 90 km from last year. The charts read the user's records and the shared unit object, so a test
 * changes those first and then broadcasts the matching hub message to make a chart follow. Taking
 * the active user away must leave the charts consistent as well.
 */
#include <gtest/gtest.h>

#include "velorit/ui/charts/CBMIBarWnd.h"
#include "velorit/ui/charts/CGoalWnd.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/charts/CWeightWnd.h"
#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

namespace {

class HealthChartsTest : public ChartsFixture {
 protected:
  HealthChartsTest() {
    // Last year lies wholly in the past on whatever day the tests run.
    const int32_t year = LocalToday().GetYear() - 1;
    StoreTrack(u"March", CSportDate(year, 3, 5), 40);
    StoreTrack(u"April", CSportDate(year, 4, 7), 90);
    EXPECT_EQ(SaveAndReopen(), 0);
    lastYear = year;
  }
  // The type of the code picks the overload, so each message carries the parameter type it is
  // declared with. The unit overload sends the current distance system, which must therefore be
  // set before the call.
  void Broadcast(utHubCode_T<SportDataChange_S> code) { GetAppMsgHub().Send(-1, code, SportDataChange_S{}); }
  void Broadcast(utHubCode_T<int32_t> code) {
    GetAppMsgHub().Send(-1, code, duUnits_C::Instance().GetDistanceSystem());
  }
  int32_t lastYear = 0;
};

TEST_F(HealthChartsTest, TheCurvesShowWeightsInTheProgramsWeightUnit) {
  // Gives 75.0 kg thirty days ago and 74.0 kg twenty days ago.
  for (int back : {30, 20}) user->GetDateRecord(DaysAgo(back))->SetWeight(72.0 + back / 10.0);
  // The stored setting says kilograms; the program's units, which the chart follows, say pounds.
  CRegistrySetting::g_SetWeightUnit(0);
  duUnits_C::Instance().SetWeightUnit(1);
  CWeightWnd curves;
  curves.resize(640, 240);
  curves.SetCurveType(2);
  // ChartsFixture puts back only the distance system, so the weight unit is restored here, ahead
  // of an ASSERT that could leave the test early. The curve must already hold pounds, about 165.3
  // for 75 kg.
  duUnits_C::Instance().SetWeightUnit(0);
  ASSERT_EQ(curves.GetPeriodCount(), 31);
  EXPECT_DOUBLE_EQ(curves.GetSeries(0)[0], duUnits_C::KgToLbs(75.0));
}

}  // namespace

TEST_F(HealthChartsTest, AYearChartHasABarPerMonthAndAFutureYearChangesNothing) {
  // Index 0 is the goal that the year chart shows, index 1 the one that the month chart shows.
  user->GetGoal().SetDistanceGoal(0, 100);
  user->GetGoal().SetDistanceGoal(1, 55);
  CGoalWnd chart;
  chart.resize(640, 300);
  chart.SetYearGoal(lastYear, kGoalDistance);
  ASSERT_EQ(chart.GetBarCount(), 12);
  // The totals run on from month to month, so December holds 40 + 90 = 130 although its own month
  // has no track.
  EXPECT_EQ(chart.GetBars().totals[11], 130);
  EXPECT_EQ(chart.GetGoal(), 100);
  EXPECT_EQ(chart.GetStep(), 40);
  EXPECT_EQ(chart.GetBarLabel(2, true), QStringLiteral("Mar"));
  user->GetGoal().SetDistanceGoal(0, 200);
  chart.SetYearGoal(LocalToday().GetYear() + 1, kGoalDistance);
  EXPECT_EQ(chart.GetBarCount(), 12);
  EXPECT_EQ(chart.GetBars().totals[11], 130) << "a rejected period keeps the bars";
  EXPECT_EQ(chart.GetGoal(), 200) << "and takes the new goal";
  // April has a track only on the 7th, and the chart shows one bar for that day, not one for each
  // day of the month.
  chart.SetMonthGoal(lastYear, 4, kGoalDistance);
  EXPECT_EQ(chart.GetBarCount(), 1);
  EXPECT_EQ(chart.GetGoal(), 55);
  EXPECT_EQ(chart.GetBarLabel(0, true), QStringLiteral("4/7"));
}

TEST_F(HealthChartsTest, TheGoalChartFollowsTheHubAndKeepsCountAndBarsTogether) {
  CGoalWnd chart;
  chart.resize(640, 300);
  chart.SetYearGoal(lastYear, kGoalDistance);
  ASSERT_EQ(chart.GetBars().totals[11], 130);
  duUnits_C::Instance().SetDistanceSystem(1);
  Broadcast(kAppHubDistanceUnitChanged);
  EXPECT_NEAR(chart.GetBars().totals[11], duUnits_C::Instance().KmToDisplay(40) + duUnits_C::Instance().KmToDisplay(90), 1e-9);
  // 130 km are about 80.8 miles.
  EXPECT_NEAR(chart.GetBars().totals[11], 80.8, 0.1);
  EXPECT_EQ(chart.GetUnitLabel(), QStringLiteral("mi"));
  // The bar count and the totals have to become empty together, or a paint could index bars that
  // are gone.
  db.SetActiveUser(nullptr);
  Broadcast(kAppHubSportDataChanged);
  EXPECT_EQ(chart.GetBarCount(), 0);
  EXPECT_TRUE(chart.GetBars().totals.empty());
  chart.grab();  // paints nothing and reads nothing
}

TEST_F(HealthChartsTest, BodyFatIsEstimatedOnlyWithHeightAndBirthDate) {
  CBMIBarWnd bars;
  bars.resize(600, 300);
  // A body fat of 0 asks for the estimate. The BMI is 70 / 1.75² = 22.86, so the result is 1.39 *
  // 22.86 + 0.16 * 30 - 9, about 27.6.
  bars.SetValues(175, 70, 0, 1, 30);
  EXPECT_GT(bars.BodyFatMarkerX(600), 0);
  EXPECT_TRUE(bars.IsEstimated());
  EXPECT_NEAR(bars.GetBodyFat(), 1.39 * 70 / (1.75 * 1.75) + 0.16 * 30 - 9, 1e-9);
  // An age of -1 stands for a missing birth date. A marker position of 0 means that there is no
  // body fat to show.
  bars.SetValues(175, 70, 0, 1, -1);
  EXPECT_EQ(bars.BodyFatMarkerX(600), 0);
  EXPECT_FALSE(bars.IsEstimated());
  bars.SetValues(0, 70, 0, 1, 30);
  EXPECT_EQ(bars.BodyFatMarkerX(600), 0);
  // The active user without a birth date: no estimate either.
  user->SetHeight(175);
  user->SetWeight(70);
  // With all values zero the chart takes those of the active user. Height and weight are enough
  // for the BMI marker, but not for the estimate.
  bars.SetValues(0, 0, 0, 0, 0);
  bars.grab();
  EXPECT_EQ(bars.GetHeight(), 175);
  EXPECT_FALSE(bars.IsEstimated());
  EXPECT_GT(bars.BmiMarkerX(600), 0);
}

TEST_F(HealthChartsTest, TheCurvesStartAtTheFirstWeighedDayAndFollowTheHub) {
  const CSportDate today = LocalToday();
  for (int back : {30, 20}) user->GetDateRecord(DaysAgo(back))->SetWeight(72.0 + back / 10.0);
  CWeightWnd curves;
  curves.resize(640, 240);
  curves.SetCurveType(2);
  // Both ends count, so 30 days ago to today makes 31 periods. The index is 30 minus the days
  // back: 0 holds 75.0, 10 holds 74.0 and 30 is today.
  ASSERT_EQ(curves.GetPeriodCount(), 31);
  EXPECT_EQ(curves.GetSpan().GetStart(), DaysAgo(30));
  EXPECT_EQ(curves.GetSeries(0)[0], 75.0);
  EXPECT_EQ(curves.GetSeries(0)[10], 74.0);
  user->GetDateRecord(today)->SetHeartRate(60);
  Broadcast(kAppHubSportDataChanged);
  EXPECT_EQ(curves.GetSeries(2)[30], 60.0);
  // A plan of 70 days is shown in weeks, and its weight series runs from the start weight to the
  // target.
  curves.SetPlan(CSportDateSpan(today, DateOfDayNumber(today.GetDayNumber() + 70)), 90, 80);
  EXPECT_EQ(curves.GetPeriodKind(), CWeightWnd::kWeeks);
  EXPECT_EQ(curves.GetSeries(0).front(), 90);
  EXPECT_EQ(curves.GetSeries(0).back(), 80);
  db.SetActiveUser(nullptr);
  Broadcast(kAppHubSportDataChanged);
  EXPECT_EQ(curves.GetSeries(0).size(), static_cast<size_t>(curves.GetPeriodCount()));
}

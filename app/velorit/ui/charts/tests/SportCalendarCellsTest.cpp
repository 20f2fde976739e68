/*
 * Pins the functions that choose the moods, picture sizes, bar fills and texts of the calendar
 * cells. They are called with plain values and need no widget or fixture, and the values mostly
 * sit on both sides of a threshold, so a shifted limit shows at once.
 */
#include "velorit/ui/charts/SportCalendarCells.h"

#include <gtest/gtest.h>

using namespace SportCalendarCells;

namespace {

TEST(SportCalendarCellsTest, DayMoodsFollowTheCalories) {
  // A limit of 50 still belongs to the lower mood, while 300 and 700 already open the next one.
  const std::pair<int32_t, int32_t> cases[] = {{0, kNoMood},   {50, kNoMood},  {51, kNormal},    {299, kNormal},
                                               {300, kHappy},  {699, kHappy},  {700, kVeryHappy}};
  for (const auto& [kcal, mood] : cases) EXPECT_EQ(DayMood(kcal), mood) << kcal;
}

TEST(SportCalendarCellsTest, WeekMoodsAverageTheCappedGoalsOrCountTheCalories) {
  EXPECT_EQ(WeekMood({150, 200, 300}, 0, false), kVeryHappy);
  EXPECT_EQ(WeekMood({125}, 3500, true), kVeryHappy);
  // The goal percentages are averaged: 80 and 70 give 75, which is happy, while 10 and 50 give 30,
  // which is only normal.
  EXPECT_EQ(WeekMood({80, 70}, 0, true), kHappy);
  EXPECT_EQ(WeekMood({10, 50}, 0, true), kNormal);
  // Once there is a goal the calories no longer count, not even 5000. The flag decides whether a
  // poor week is sad or has no mood.
  EXPECT_EQ(WeekMood({10}, 5000, true), kSad);
  EXPECT_EQ(WeekMood({10}, 5000, false), kNoMood);
  // Without goals the calories decide, with steps at 2000, 1200 and 200.
  EXPECT_EQ(WeekMood({}, 2000, false), kVeryHappy);
  EXPECT_EQ(WeekMood({}, 1200, false), kHappy);
  EXPECT_EQ(WeekMood({}, 200, false), kNormal);
  EXPECT_EQ(WeekMood({}, 199, true), kSad);
  EXPECT_EQ(WeekMood({}, 199, false), kNoMood);
}

TEST(SportCalendarCellsTest, PictureSizesFollowTheCellWidth) {
  // The upper limits are inclusive: a width of 100 still gets the 64 picture and 101 the 96 one.
  const std::pair<int32_t, int32_t> cases[] = {{64, 64}, {100, 64}, {101, 96}, {150, 96}, {151, 128}};
  for (const auto& [width, size] : cases) EXPECT_EQ(PictureSize(PictureSizeIndex(width)), size) << width;
}

TEST(SportCalendarCellsTest, BarsFillByTheirShare) {
  EXPECT_EQ(MiniBarFill(14, 4.4), 0);
  EXPECT_EQ(MiniBarFill(14, 5), 0);
  // 6 percent of 14 is only 0.84, yet the fill is 3, so a small share above 5 percent stays
  // visible. At 5 percent and below nothing is filled.
  EXPECT_EQ(MiniBarFill(14, 6), 3);
  EXPECT_EQ(MiniBarFill(14, 50), 7);
  // About 105.6 percent, which must stop at the full length of 14.
  EXPECT_EQ(MiniBarFill(14, 95 * 100.0 / 90), 14);
  EXPECT_EQ(GoalBarFill(100, 40), 40);
  EXPECT_EQ(GoalBarFill(100, 100), 100);
  EXPECT_EQ(GoalBarFill(100, 125), 100);
}

TEST(SportCalendarCellsTest, TextsOfTheCells) {
  const std::pair<int32_t, const char*> days[] = {{1, "(1st day)"},   {2, "(2nd day)"},   {3, "(3rd day)"},
                                                  {4, "(4th day)"},   {11, "(11th day)"}, {21, "(21th day)"},
                                                  {22, "(22th day)"}, {23, "(23th day)"}, {101, "(101th day)"}};
  for (const auto& [day, text] : days) EXPECT_EQ(PlanDayText(day).toStdString(), text);
  // The 30 seconds are dropped, not rounded up to another minute.
  EXPECT_EQ(WorkoutTimeText(95 * kSportMinute + 30 * kSportSecond), QStringLiteral("1hr35min"));
  EXPECT_EQ(WorkoutTimeText(4 * kSportMinute), QStringLiteral("4min"));
  EXPECT_EQ(GoalPercentText(3500 * 100.0 / 2800), QStringLiteral("(125.0%)"));
  EXPECT_EQ(DistanceGoalText(100, 0), QStringLiteral("Goal: 100 km"));
  // The value is taken as already being in the unit shown: 62.2 loses its fraction but is not
  // converted.
  EXPECT_EQ(DistanceGoalText(62.2, 1), QStringLiteral("Goal: 62 mile"));
  EXPECT_EQ(DistanceGoalText(100, 2), QStringLiteral("Goal: 100 km")) << "the nautical system keeps km";
  EXPECT_EQ(BodyFatText(22.5, QStringLiteral("15.8kg")), QStringLiteral("22.5%(15.8kg)"));
  EXPECT_EQ(BodyFatText(20, QStringLiteral("0.0kg")), QStringLiteral("20.0%(0.0kg)"));
}

}  // namespace

/*
 * Checks the week, month and year sums of a user's workouts and weights, and the goal percentages
 * worked out for the same periods. StoreRides saves one-hour rides whose distances are powers of
 * two, so a bit mask names the rides a period should hold and gives the expected distance, count,
 * time and calories at once. Period picks the kind of record for the table-driven tests. The
 * weight test stores no rides and sets its values directly on the user's date records.
 */
#include "velorit/CSportPeriodRecord.h"

#include <gtest/gtest.h>

#include <bit>

#include "velorit/CSportDateRecord.h"
#include "velorit/tests/SportUserFixture.h"

namespace {

// An hour at 10,000,000 ticks a second, 36,000,000,000 in all; the product does not fit 32 bits,
// hence the int64_t operand.
constexpr int64_t kHour = int64_t{3600} * 10000000;

// One hour of cycling on each day, distances that add up to a different sum for every set of days.
// 2025-12-28 is a Sunday; 2026-01-01 a Thursday.
class CSportPeriodRecordTest : public SportUserFixture {
 protected:
  struct Ride {
    CSportDate day;
    double km;
  };
  // The days sit on both sides of the period ends: Saturday 12-27 and Sunday 12-28, 12-31 and 1-1,
  // 1-3 and 1-4, 1-31 and 2-1. A period that starts or ends a day off gains or loses a ride and
  // its sum changes.
  static constexpr Ride kRides[] = {
      {{2025, 12, 27}, 1}, {{2025, 12, 28}, 2}, {{2025, 12, 31}, 4}, {{2026, 1, 1}, 8},
      {{2026, 1, 3}, 16},  {{2026, 1, 4}, 32},  {{2026, 1, 31}, 64}, {{2026, 2, 1}, 128},
  };

  void StoreRides() {
    // The same 70 that CaloriesOf passes to CaloriesFor; the two must change together or the
    // calorie checks fail.
    user->SetWeight(70);
    for (const Ride& ride : kRides) StoreTrack(u"Period ride", ride.day, ride.km, CSportObj::kCycling, 3600);
    // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on and
    // reports further failures.
    ASSERT_EQ(SaveAndReopen(), 0);
  }
  // The calories of the rides whose distances make up the bits of mask.
  static double CaloriesOf(int32_t mask) {
    // Mask 30 (2 + 4 + 8 + 16) picks the rides from 12-28 to 1-3. The total stays a double and the
    // tests cut it to a whole number once; cutting ride by ride could come out lower.
    double total = 0;
    for (const Ride& ride : kRides)
      if (static_cast<int32_t>(ride.km) & mask) total += CSportTrack::CaloriesFor(0, 70, ride.km, kHour);
    return total;
  }
};

enum Kind { kWeek, kMonth, kYear };

CSportPeriodRecord Period(Kind kind, CSportUser* user, const CSportDate& date) {
  if (kind == kWeek) return CSportPeriodRecord::GetWeekRecord(user, date);
  if (kind == kMonth) return CSportPeriodRecord::GetMonthRecord(user, date);
  return CSportPeriodRecord::GetYearRecord(user, date);
}

}  // namespace

TEST_F(CSportPeriodRecordTest, PeriodsAcrossWeekMonthAndYearEnds) {
  StoreRides();
  struct Case {
    const char* name;
    Kind kind;
    CSportDate date;
    CSportDate start, end;
    size_t days;
    int32_t rides;  // the distances of the rides inside, as bits
  };
  // Weeks run from Sunday to Saturday whichever day is asked for, and may span two years. In the
  // 2026 row, 255 is the sum of all eight rides and 7 that of the three in 2025, which leaves 248.
  const Case cases[] = {
      {"week over the new year", kWeek, {2025, 12, 31}, {2025, 12, 28}, {2026, 1, 3}, 7, 2 | 4 | 8 | 16},
      {"week from its Saturday", kWeek, {2026, 1, 3}, {2025, 12, 28}, {2026, 1, 3}, 7, 2 | 4 | 8 | 16},
      {"week before", kWeek, {2025, 12, 27}, {2025, 12, 21}, {2025, 12, 27}, 7, 1},
      {"week after", kWeek, {2026, 1, 4}, {2026, 1, 4}, {2026, 1, 10}, 7, 32},
      {"December", kMonth, {2025, 12, 31}, {2025, 12, 1}, {2025, 12, 31}, 31, 1 | 2 | 4},
      {"January", kMonth, {2026, 1, 15}, {2026, 1, 1}, {2026, 1, 31}, 31, 8 | 16 | 32 | 64},
      {"February", kMonth, {2026, 2, 1}, {2026, 2, 1}, {2026, 2, 28}, 28, 128},
      {"2025", kYear, {2025, 12, 31}, {2025, 1, 1}, {2025, 12, 31}, 365, 1 | 2 | 4},
      {"2026", kYear, {2026, 1, 1}, {2026, 1, 1}, {2026, 12, 31}, 365, 255 - 7},
      {"leap year", kYear, {2024, 2, 29}, {2024, 1, 1}, {2024, 12, 31}, 366, 0},
  };
  for (const Case& c : cases) {
    const CSportPeriodRecord period = Period(c.kind, user, c.date);
    EXPECT_EQ(period.GetSpan(), CSportDateSpan(c.start, c.end)) << c.name;
    ASSERT_EQ(period.GetDays().size(), c.days) << c.name;
    EXPECT_EQ(period.GetDays().front()->GetDate(), c.start) << c.name;
    EXPECT_EQ(period.GetDays().back()->GetDate(), c.end) << c.name;
    // Days are the user's own records rather than equal copies, so this compares identity, not
    // dates.
    EXPECT_EQ(period.GetDays().front(), user->GetDateRecord(c.start)) << c.name << ": the user's record";
    // One set bit is one ride of one hour: mask 30 has four bits, so four activities and four
    // hours over 30 km.
    const int32_t count = std::popcount(static_cast<uint32_t>(c.rides));
    EXPECT_DOUBLE_EQ(period.GetWorkoutDistance(), c.rides) << c.name;
    EXPECT_EQ(period.GetActivityCount(), count) << c.name;
    EXPECT_EQ(period.GetWorkoutTime(), count * kHour) << c.name;
    EXPECT_EQ(period.GetWorkoutCalories(), static_cast<int32_t>(CaloriesOf(c.rides))) << c.name;
    EXPECT_DOUBLE_EQ(period.GetWorkoutAscent(), 0) << c.name;
  }
}

// Three ways to get an empty period: a day that does not exist, a default date, and a valid date
// without a user. The queries on the empty period must still answer, with false or 0.
TEST_F(CSportPeriodRecordTest, InvalidDateOrNoOwnerGivesNoDays) {
  EXPECT_TRUE(CSportPeriodRecord::GetWeekRecord(user, CSportDate(2026, 2, 30)).GetDays().empty());
  EXPECT_TRUE(CSportPeriodRecord::GetYearRecord(user, CSportDate()).GetDays().empty());
  const CSportPeriodRecord orphan = CSportPeriodRecord::GetMonthRecord(nullptr, CSportDate(2026, 1, 1));
  EXPECT_TRUE(orphan.GetDays().empty());
  double average = -1, minimum = -1;
  int32_t trend = -1;
  EXPECT_FALSE(orphan.GetWeightTrend(average, minimum, trend));
  EXPECT_EQ(orphan.GetWorkoutCalories(), 0);
}

TEST_F(CSportPeriodRecordTest, WeightStatsAndWeekTrend) {
  const struct {
    CSportDate day;
    double kg;
  } weights[] = {
      {{2025, 12, 22}, 80.0}, {{2025, 12, 24}, 79.0},  // week of 12-21: 79.5
      {{2025, 12, 29}, 79.0}, {{2026, 1, 2}, 78.0},    // week of 12-28: 78.5
      {{2026, 1, 5}, 79.0},                            // week of 01-04: 79
      {{2026, 1, 12}, 79.05},                          // week of 01-11: 79.05
  };
  // Nothing is saved here: the periods below see these weights because they read the same date
  // records.
  for (const auto& w : weights) user->GetDateRecord(w.day)->SetWeight(w.kg);

  struct Case {
    const char* name;
    Kind kind;
    CSportDate date;
    bool found;
    double average, minimum;
    int32_t trend;
  };
  // The trend compares the week's average with that of the week before: 78.5 after 79.5 falls, 79
  // after 78.5 rises, and 79.05 after 79 is steady because 0.05 is within a tenth. Averages count
  // only days with a weight, so December is 238 / 3. Without weights the results are still
  // written, as average 0 and minimum 1000.
  const Case cases[] = {
      {"no week before", kWeek, {2025, 12, 23}, true, 79.5, 79.0, CSportPeriodRecord::kSteady},
      {"a kilogram less", kWeek, {2025, 12, 31}, true, 78.5, 78.0, CSportPeriodRecord::kFalling},
      {"half a kilogram more", kWeek, {2026, 1, 10}, true, 79.0, 79.0, CSportPeriodRecord::kRising},
      {"within a tenth", kWeek, {2026, 1, 11}, true, 79.05, 79.05, CSportPeriodRecord::kSteady},
      {"no weights", kWeek, {2026, 1, 18}, false, 0, 1000, CSportPeriodRecord::kSteady},
      {"December", kMonth, {2025, 12, 1}, true, (80.0 + 79.0 + 79.0) / 3, 79.0, -1},
      {"January", kMonth, {2026, 1, 31}, true, (78.0 + 79.0 + 79.05) / 3, 78.0, -1},
      {"February holds estimates only", kMonth, {2026, 2, 14}, false, 0, 1000, -1},
      {"a year without records", kYear, {2027, 6, 1}, false, 0, 1000, -1},
  };
  for (const Case& c : cases) {
    const CSportPeriodRecord period = Period(c.kind, user, c.date);
    double average = -1, minimum = -1;
    EXPECT_EQ(period.GetWeightStats(average, minimum), c.found) << c.name;
    EXPECT_NEAR(average, c.average, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(minimum, c.minimum) << c.name;
    // Month and year rows carry -1 because the trend is checked for weeks only.
    if (c.trend < 0) continue;
    int32_t trend = -1;
    EXPECT_EQ(period.GetWeightTrend(average, minimum, trend), c.found) << c.name;
    EXPECT_EQ(trend, c.trend) << c.name;
  }
}

// The goal index selects the period around the given date: 0 the year, 1 the month, 2 the week.
TEST_F(CSportPeriodRecordTest, WorkoutAchievements) {
  StoreRides();
  CSportGoal& goal = user->GetGoal();
  goal.SetTimeGoal(2, 5);
  goal.SetDistanceGoal(0, 1000);
  goal.SetCalorieGoal(1, 10000);
  goal.SetAscentGoal(2, 100);
  goal.SetFrequencyGoal(1, 6);
  goal.SetFrequencyGoal(2, 3);

  int32_t goalHours = 0;
  double hours = 0, percent = 0;
  // The week from 12-28 to 1-3 holds four one-hour rides, and 4 of 5 hours make 80 percent.
  ASSERT_TRUE(goal.GetTimeAchievement(*user, 2, CSportDate(2025, 12, 31), goalHours, hours, percent));
  EXPECT_EQ(goalHours, 5);
  EXPECT_DOUBLE_EQ(hours, 4);
  EXPECT_DOUBLE_EQ(percent, 80);

  double goalKm = 0, km = 0;
  // Any day of 2026 gives the whole year: 248 of 1000 km, or 24.8 percent.
  ASSERT_TRUE(goal.GetDistanceAchievement(*user, 0, CSportDate(2026, 7, 1), goalKm, km, percent));
  EXPECT_DOUBLE_EQ(km, 248);
  EXPECT_DOUBLE_EQ(percent, 24.8);

  int32_t goalKcal = 0, kcal = 0;
  ASSERT_TRUE(goal.GetCalorieAchievement(*user, 1, CSportDate(2026, 1, 9), goalKcal, kcal, percent));
  EXPECT_EQ(kcal, static_cast<int32_t>(CaloriesOf(8 | 16 | 32 | 64)));
  EXPECT_GT(kcal, 0);
  // The percentage is taken from the calories already cut to a whole number, not from the exact
  // sum.
  EXPECT_DOUBLE_EQ(percent, kcal * 100.0 / 10000);

  // The ascent starts at -1 so that the 0 expected below proves it was written.
  double goalAscent = 0, ascent = -1;
  ASSERT_TRUE(goal.GetAscentAchievement(*user, 2, CSportDate(2026, 1, 1), goalAscent, ascent, percent));
  EXPECT_DOUBLE_EQ(ascent, 0);
  EXPECT_DOUBLE_EQ(percent, 0);

  struct Case {
    const char* name;
    int32_t index;
    CSportDate date;
    bool reached;
    int32_t goal, count, percent;
  };
  // Percentages are whole numbers, cut rather than rounded (4 of 6 is 66), and not capped at 100
  // (4 of 3 is 133). With no goal set, the goal is written as 0 and the other outputs stay at -1;
  // an index above 2 leaves all three untouched.
  const Case cases[] = {
      {"4 of 6 in January", 1, {2026, 1, 20}, true, 6, 4, 66},
      {"1 of 3 in a week", 2, {2026, 1, 4}, true, 3, 1, 33},
      {"4 of 3 in the new-year week", 2, {2026, 1, 1}, true, 3, 4, 133},
      {"no year goal", 0, {2026, 1, 1}, false, 0, -1, -1},
      {"index above 2", 3, {2026, 1, 1}, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t goalCount = -1, count = -1, countPercent = -1;
    EXPECT_EQ(goal.GetFrequencyAchievement(*user, c.index, c.date, goalCount, count, countPercent), c.reached)
        << c.name;
    EXPECT_EQ(goalCount, c.goal) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(countPercent, c.percent) << c.name;
  }

  // A cleared goal reports false even though the week still holds rides, and so does an index with
  // no period behind it.
  goal.ClearTimeGoal(2);
  EXPECT_FALSE(goal.GetTimeAchievement(*user, 2, CSportDate(2025, 12, 31), goalHours, hours, percent));
  EXPECT_FALSE(goal.GetDistanceAchievement(*user, 5, CSportDate(2025, 12, 31), goalKm, km, percent));
}

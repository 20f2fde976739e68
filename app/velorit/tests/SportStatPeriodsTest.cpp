/*
 * Checks how dates are grouped into days, weeks, months or single activities for the sport
 * statistics. A date becomes a period index, the index becomes a span of dates, and the span
 * becomes the table and chart texts. CollectStatPeriods joins these steps with a user's stored
 * tracks, giving one list of tracks per period. The date tests need no database; the last test
 * stores tracks and reopens it before collecting.
 */
#include "velorit/SportStatPeriods.h"

#include <gtest/gtest.h>

#include "velorit/SportStatChart.h"
#include "velorit/tests/SportUserFixture.h"
#include "utUtf8Text.h"

namespace {

std::string U8(const utWString_C& text) { return utToUtf8(text.GetStr() ? text.GetStr() : u""); }

TEST(SportStatPeriods, IndexesCountFromTheReferenceSundayAndYearOne) {
  struct Case {
    const char* name;
    CSportDate date;
    int32_t unit;
    int32_t expected;
  };
  // Weeks must round down and not towards zero: 1 January 2000 is day -1 and belongs to week -1,
  // while plain integer division by 7 would put it in week 0. Months count as year * 12 + month -
  // 13, so January of year 1 is 12 + 1 - 13 = 0.
  const Case cases[] = {
      {"reference day", {2000, 1, 2}, kStatByDay, 0},
      {"day after", {2000, 1, 3}, kStatByDay, 1},
      {"reference Saturday in week 0", {2000, 1, 8}, kStatByWeek, 0},
      {"next Sunday", {2000, 1, 9}, kStatByWeek, 1},
      {"Saturday before the reference", {2000, 1, 1}, kStatByWeek, -1},
      {"January of year 1", {1, 1, 15}, kStatByMonth, 0},
      {"February 2012", {2012, 2, 29}, kStatByMonth, 2012 * 12 + 2 - 13},
      {"activities have none", {2012, 2, 29}, kStatByActivity, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StatPeriodIndex(c.date, c.unit), c.expected) << c.name;
}

TEST(SportStatPeriods, SpansAndTextsOfPeriods) {
  struct Case {
    const char* name;
    int32_t unit;
    CSportDate inside;
    CSportDate start, end;
    const char* table;
    const char* chartShort;
    const char* chartLong;
  };
  const Case cases[] = {
      {"a day without leading zeros", kStatByDay, {2012, 3, 5}, {2012, 3, 5}, {2012, 3, 5}, "2012/3/5", "5",
       "2012/03/05"},
      {"the week of Sunday 6 May 2012", kStatByWeek, {2012, 5, 9}, {2012, 5, 6}, {2012, 5, 12},
       "2012/5/6 ~ 2012/5/12", "05/06", "05/06 - 05/12"},
      {"a week over the year's end", kStatByWeek, {2012, 1, 1}, {2012, 1, 1}, {2012, 1, 7}, "2012/1/1 ~ 2012/1/7",
       "01/01", "01/01 - 01/07"},
      {"February 2012", kStatByMonth, {2012, 2, 10}, {2012, 2, 1}, {2012, 2, 29}, "2012/Feb", "Feb", "2012 Feb"},
  };
  for (const Case& c : cases) {
    // The date goes to an index and back to a span, so both directions must agree. 9 May 2012, a
    // Wednesday, comes back as Sunday 6 to Saturday 12 May, and a February date as the whole month
    // with its leap day.
    const CSportDateSpan span = StatPeriodSpan(c.unit, StatPeriodIndex(c.inside, c.unit));
    EXPECT_EQ(span, CSportDateSpan(c.start, c.end)) << c.name;
    EXPECT_EQ(U8(StatTableDateText(c.unit, span)), c.table) << c.name;
    EXPECT_EQ(U8(StatChartPeriodLabel(c.unit, span, true)), c.chartShort) << c.name;
    EXPECT_EQ(U8(StatChartPeriodLabel(c.unit, span, false)), c.chartLong) << c.name;
  }
  EXPECT_EQ(U8(StatActivityDateText({2012, 3, 5}, utWString_C(u"Ride"))), "3/5 Ride");
  EXPECT_EQ(U8(StatChartActivityLabel({2012, 3, 5}, utWString_C(u"Ride"), true)), "3/5");
  EXPECT_EQ(U8(StatChartActivityLabel({2012, 3, 5}, utWString_C(u"Ride"), false)), "Ride 03/05");
  // Month numbers outside 1 to 12 are held at the nearest end, so 0 gives January and 13 December.
  EXPECT_EQ(utToUtf8(StatMonthAbbreviation(0)), "Jan");
  EXPECT_EQ(utToUtf8(StatMonthAbbreviation(13)), "Dec");
}

class SportStatPeriodsTest : public SportUserFixture {};

TEST_F(SportStatPeriodsTest, TracksGoIntoThePeriodOfTheirStartDay) {
  // The tracks are stored out of date order, with two on one day and one before the span, so that
  // order, sharing and exclusion all show in the rows below.
  StoreTrack(u"Late", CSportDate(2012, 3, 20), 30);
  StoreTrack(u"Early", CSportDate(2012, 3, 5), 10);
  StoreTrack(u"Second of the day", CSportDate(2012, 3, 5), 12, CSportObj::kRunning);
  StoreTrack(u"Middle", CSportDate(2012, 3, 12), 20);
  StoreTrack(u"Before the span", CSportDate(2012, 2, 1), 5);
  ASSERT_EQ(SaveAndReopen(), 0);
  const CSportDateSpan span({2012, 3, 1}, {2012, 3, 31});

  // The kind 9 lets both cycling and running through, which is why 5 March counts two tracks.
  const StatPeriods_S days = CollectStatPeriods(user, span, kStatByDay, 9);
  // Both ends of the span count, and days without tracks keep their empty lists. The count is
  // asserted first because the lists are indexed below.
  ASSERT_EQ(days.Count(), 31);
  std::vector<std::string> rows;
  for (int32_t i = 0; i < days.Count(); ++i)
    if (!days.tracks[i].empty()) rows.push_back(U8(days.DateText(i)) + "#" + std::to_string(days.tracks[i].size()));
  EXPECT_EQ(rows, (std::vector<std::string>{"2012/3/5#2", "2012/3/12#1", "2012/3/20#1"}));

  const StatPeriods_S cycling = CollectStatPeriods(user, span, kStatByDay, CSportObj::kCycling);
  // Lists are indexed from the start of the span: 1 March is 0, so 5 March is 4.
  EXPECT_EQ(cycling.tracks[4].size(), 1u) << "the running track of 5 March is filtered out";

  const StatPeriods_S activities = CollectStatPeriods(user, span, kStatByActivity, 9);
  // Activities are numbered from 1, and each has a period of its own, even the two that share a
  // day.
  EXPECT_EQ(activities.first, 1);
  ASSERT_EQ(activities.Count(), 4);
  for (const auto& one : activities.tracks) EXPECT_EQ(one.size(), 1u);

  const StatPeriods_S months = CollectStatPeriods(user, CSportDateSpan({2012, 2, 1}, {2012, 3, 31}), kStatByMonth, 9);
  ASSERT_EQ(months.Count(), 2);
  EXPECT_EQ(months.tracks[0].size(), 1u);
  EXPECT_EQ(months.tracks[1].size(), 4u);
  EXPECT_EQ(U8(months.DateText(0)), "2012/Feb");

  EXPECT_EQ(CollectStatPeriods(user, CSportDateSpan({2012, 3, 31}, {2012, 3, 1}), kStatByDay, 9).Count(), 0)
      << "an inverted span has no periods";
  const StatPeriods_S noUser = CollectStatPeriods(nullptr, span, kStatByWeek, 9);
  // Calendar periods come from the span alone, so they exist without a user, with empty lists.
  // Activity periods come from tracks, so without a user there are none.
  EXPECT_GT(noUser.Count(), 0);
  for (const auto& week : noUser.tracks) EXPECT_TRUE(week.empty());
  EXPECT_EQ(CollectStatPeriods(nullptr, span, kStatByActivity, 9).Count(), 0);
}

}  // namespace

/*
 * Checks how days are grouped into day, week, month and activity periods and how these are
 * labelled. Most tests need no stored data: StatPeriodIndex turns a date into an index,
 * StatPeriodSpan turns the index back into a span, and the span becomes a table text or an axis
 * label. The fixture test at the end stores tracks and collects them into periods, with and
 * without a user.
 */
#include "SportStatPeriods.h"

#include <gtest/gtest.h>

#include "SportStatChart.h"
#include "SportUserFixture.h"
#include "utUtf8Text.h"

namespace {

// A null string pointer becomes empty text, so it can be compared like any other.
std::string U8(const utWString_C& text) { return utToUtf8(text.GetStr() ? text.GetStr() : u""); }

// Day 0 is Sunday 2 January 2000 and weeks start on Sundays, so 8 January is day 6 in week 0 and 9
// January is day 7 in week 1. The day before the reference must land in week -1; a division
// truncating toward zero would put it in week 0. Months count as year * 12 + month - 13, which
// gives 24133 for February 2012.
TEST(SportStatPeriods, IndexesCountFromTheReferenceSundayAndYearOne) {
  struct Case {
    const char* name;
    CSportDate date;
    int32_t unit;
    int32_t expected;
  };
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

// Each case goes from a day inside the period to its index and back to the whole span, so both
// directions must agree: Wednesday 9 May 2012 has to yield Sunday 6 to Saturday 12 May.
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
    const CSportDateSpan span = StatPeriodSpan(c.unit, StatPeriodIndex(c.inside, c.unit));
    EXPECT_EQ(span, CSportDateSpan(c.start, c.end)) << c.name;
    EXPECT_EQ(U8(StatTableDateText(c.unit, span)), c.table) << c.name;
    EXPECT_EQ(U8(StatChartPeriodLabel(c.unit, span, true)), c.chartShort) << c.name;
    EXPECT_EQ(U8(StatChartPeriodLabel(c.unit, span, false)), c.chartLong) << c.name;
  }
  EXPECT_EQ(U8(StatActivityDateText({2012, 3, 5}, utWString_C(u"Ride"))), "3/5 Ride");
  EXPECT_EQ(U8(StatChartActivityLabel({2012, 3, 5}, utWString_C(u"Ride"), true)), "3/5");
  EXPECT_EQ(U8(StatChartActivityLabel({2012, 3, 5}, utWString_C(u"Ride"), false)), "Ride 03/05");
  // Month numbers outside 1 to 12 take the nearest valid month.
  EXPECT_EQ(utToUtf8(StatMonthAbbreviation(0)), "Jan");
  EXPECT_EQ(utToUtf8(StatMonthAbbreviation(13)), "Dec");
}

TEST(SportStatPeriods, MonthsOverAYearEndCarryTheYearOnTheFirstBarAndOnJanuary) {
  struct Case {
    const char* name;
    int32_t unit;
    CSportDateSpan shown;
    CSportDate inside;
    const char* label;
  };
  // Starts in mid-November, so the first period, 1 to 30 November, begins before the shown span
  // and must still count as the first bar.
  const CSportDateSpan overYears({2012, 11, 15}, {2013, 2, 10});
  const CSportDateSpan oneYear({2012, 3, 1}, {2012, 12, 31});
  const Case cases[] = {
      {"the first month", kStatByMonth, overYears, {2012, 11, 20}, "2012 Nov"},
      {"December", kStatByMonth, overYears, {2012, 12, 1}, "Dec"},
      {"January", kStatByMonth, overYears, {2013, 1, 5}, "2013 Jan"},
      {"February", kStatByMonth, overYears, {2013, 2, 5}, "Feb"},
      {"the first month of one year", kStatByMonth, oneYear, {2012, 3, 1}, "Mar"},
      {"a later month of one year", kStatByMonth, oneYear, {2012, 7, 1}, "Jul"},
      {"days keep their short label", kStatByDay, overYears, {2013, 1, 1}, "1"},
  };
  for (const Case& c : cases) {
    const CSportDateSpan period = StatPeriodSpan(c.unit, StatPeriodIndex(c.inside, c.unit));
    EXPECT_EQ(U8(StatChartAxisLabel(c.unit, c.shown, period)), c.label) << c.name;
    // A label with a year has 8 characters ("2012 Nov") and one without has at most 3, so a length
    // over 4 tells them apart.
    EXPECT_EQ(StatChartAxisLabelHasYear(c.unit, c.shown, period), std::string(c.label).size() > 4) << c.name;
  }
}

TEST(SportStatPeriods, MonthsOverYearsShowTheYearAtEveryJanuary) {
  // Labels of the year 40 pixels wide, the others 20, so that only some fit.
  struct Case {
    const char* name;
    CSportDateSpan shown;
    int32_t chartWidth;
  };
  const Case cases[] = {
      {"fifteen years from a January", {{2012, 1, 1}, {2026, 12, 31}}, 1280},
      {"from a December", {{2012, 12, 1}, {2016, 6, 30}}, 600},
      {"from a November", {{2012, 11, 1}, {2016, 6, 30}}, 600},
      {"from a March", {{2012, 3, 1}, {2016, 6, 30}}, 600},
  };
  for (const Case& c : cases) {
    const int32_t first = StatPeriodIndex(c.shown.GetStart(), kStatByMonth);
    // Both end months are shown, hence the + 1: January 2012 to December 2026 gives 180 bars,
    // about 7 pixels each on a width of 1280.
    const int32_t count = StatPeriodIndex(c.shown.GetEnd(), kStatByMonth) - first + 1;
    std::vector<int32_t> widths;
    std::vector<bool> withYear;
    std::vector<int32_t> januaries;
    for (int32_t i = 0; i < count; ++i) {
      const CSportDateSpan period = StatPeriodSpan(kStatByMonth, first + i);
      withYear.push_back(StatChartAxisLabelHasYear(kStatByMonth, c.shown, period));
      widths.push_back(withYear.back() ? 40 : 20);
      if (period.GetStart().GetMonth() == 1) januaries.push_back(i);
    }
    const StatChartLayout_S layout = LayoutStatChart(0, 0, c.chartWidth, 400, count);
    const std::vector<StatLabelPlace_S> places = PlaceStatLabels(layout, widths, withYear);
    std::vector<int32_t> years;
    for (const StatLabelPlace_S& place : places)
      if (withYear[static_cast<size_t>(place.bar)] && place.bar > 0) years.push_back(place.bar);
    // Bar 0 was skipped above because it carries a year whatever its month, so a January there is
    // not expected either. From December 2012 the first January is bar 1, at most 14 pixels
    // further on, so the 40 pixel label of bar 0 has to give way to it.
    EXPECT_EQ(years, januaries.front() == 0 ? std::vector<int32_t>(januaries.begin() + 1, januaries.end()) : januaries)
        << c.name;
    EXPECT_GT(places.size(), januaries.size()) << c.name << ": other months fill the room between";
    for (size_t k = 1; k < places.size(); ++k)
      EXPECT_GT(places[k].x, places[k - 1].x + widths[static_cast<size_t>(places[k - 1].bar)] + 2)
          << c.name << " " << places[k].bar;
  }
}

class SportStatPeriodsTest : public SportUserFixture {};

TEST_F(SportStatPeriodsTest, TracksGoIntoThePeriodOfTheirStartDay) {
  StoreTrack(u"Late", CSportDate(2012, 3, 20), 30);
  StoreTrack(u"Early", CSportDate(2012, 3, 5), 10);
  StoreTrack(u"Second of the day", CSportDate(2012, 3, 5), 12, CSportObj::kRunning);
  StoreTrack(u"Middle", CSportDate(2012, 3, 12), 20);
  StoreTrack(u"Before the span", CSportDate(2012, 2, 1), 5);
  ASSERT_EQ(SaveAndReopen(), 0);
  const CSportDateSpan span({2012, 3, 1}, {2012, 3, 31});

  // Sport 9 filters nothing here: the running track counts too, so 5 March holds two.
  const StatPeriods_S days = CollectStatPeriods(user, span, kStatByDay, 9);
  ASSERT_EQ(days.Count(), 31);
  std::vector<std::string> rows;
  for (int32_t i = 0; i < days.Count(); ++i)
    if (!days.tracks[i].empty()) rows.push_back(U8(days.DateText(i)) + "#" + std::to_string(days.tracks[i].size()));
  EXPECT_EQ(rows, (std::vector<std::string>{"2012/3/5#2", "2012/3/12#1", "2012/3/20#1"}));

  // Index 4 is 5 March, since the span starts on the 1st.
  const StatPeriods_S cycling = CollectStatPeriods(user, span, kStatByDay, CSportObj::kCycling);
  EXPECT_EQ(cycling.tracks[4].size(), 1u) << "the running track of 5 March is filtered out";

  // By activity each track is a period of its own, numbered from 1; the February track lies
  // outside the span, which leaves four of five.
  const StatPeriods_S activities = CollectStatPeriods(user, span, kStatByActivity, 9);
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
  // Weeks follow from the span alone and exist without a user, only empty; periods by activity
  // come from the tracks, so there are none.
  const StatPeriods_S noUser = CollectStatPeriods(nullptr, span, kStatByWeek, 9);
  EXPECT_GT(noUser.Count(), 0);
  for (const auto& week : noUser.tracks) EXPECT_TRUE(week.empty());
  EXPECT_EQ(CollectStatPeriods(nullptr, span, kStatByActivity, 9).Count(), 0);
}

}  // namespace

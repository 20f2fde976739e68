/*
 * Compares the calendar functions with the rows of sport_calendar.csv and with edge cases written
 * out here, then checks time zones, durations and the track filter. Each table test picks its rows
 * by their first field, turns the date texts into values and compares the results as text. The row
 * counts are asserted first, since a table that can't be read gives no rows and the loops would
 * then pass without checking anything.
 */
#include "velorit/CSportDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velorit/CSportTrackFilter.h"
#include "TempDir.h"

namespace {

// Pads with zeros to the form the table uses, so that spans can be compared as strings.
std::string Text(const CSportDate& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
  return buffer;
}

std::string Text(const CSportDateSpan& span) { return Text(span.GetStart()) + ".." + Text(span.GetEnd()); }

// Numbers that can't be read stay 0 in the date handed to CSportDate.
CSportDate Parse(const std::string& text) {
  int y = 0, m = 0, d = 0;
  std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d);
  return CSportDate(y, m, d);
}

// The kind stays in row[0], so the data starts at row[1]. An empty field at the very end of a line
// is not returned by getline, which makes such a row one field shorter.
std::vector<std::vector<std::string>> TableRows(const std::string& kind) {
  std::ifstream in(testsupport::testData("sport_calendar.csv"));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (!fields.empty() && fields[0] == kind) rows.push_back(fields);
  }
  return rows;
}

TEST(CSportDateTest, DayNumbersAndSpansFollowTheTable) {
  const auto rows = TableRows("day");
  ASSERT_GT(rows.size(), 300u);
  for (const auto& row : rows) {
    // Columns after the date: day number, week number, first and last day of the week, first and
    // last day of the month.
    const CSportDate date = Parse(row[1]);
    EXPECT_EQ(date.GetDayNumber(), std::stoi(row[2])) << row[1];
    EXPECT_EQ(date.GetWeekNumber(), std::stoi(row[3])) << row[1];
    EXPECT_EQ(Text(WeekSpanOf(date)), row[4] + ".." + row[5]) << row[1];
    EXPECT_EQ(Text(MonthSpanOf(date)), row[6] + ".." + row[7]) << row[1];
    // There and back must end on the same day; the time of day is not compared.
    EXPECT_EQ(FileTimeToDate(DateToFileTime(date)), date) << row[1];
    CSportDateSpan byNumber;
    DateFromDayNumber(byNumber, date.GetDayNumber());
    EXPECT_EQ(byNumber.GetStart(), date) << row[1];
    CSportDateSpan week;
    // Rebuilds the span from the number alone, so GetWeekNumber and SetWeek must count from the
    // same week. The month below is checked in the same way.
    week.SetWeek(date.GetWeekNumber());
    EXPECT_EQ(Text(week), row[4] + ".." + row[5]) << row[1];
    CSportDateSpan month;
    month.SetMonthIndex(date.GetMonthIndex());
    EXPECT_EQ(Text(month), row[6] + ".." + row[7]) << row[1];
  }
}

TEST(CSportDateTest, PeriodSpansFollowTheTable) {
  const auto rows = TableRows("period");
  ASSERT_GT(rows.size(), 5000u);
  for (const auto& row : rows) {
    // The table holds the period kinds as plain numbers, so renumbering the constants of
    // CSportDateSpan would break these rows.
    const CSportDateSpan span = CSportDateSpan::FromPeriod(Parse(row[1]), std::stoi(row[2]));
    EXPECT_EQ(Text(span), row[3] + ".." + row[4]) << row[1] << " kind " << row[2];
  }
}

TEST(CSportDateTest, WeeksOfMonthCoverEveryDayOfTheMonth) {
  const auto rows = TableRows("weeks");
  ASSERT_EQ(rows.size(), 48u);
  for (const auto& row : rows) {
    std::vector<CSportDateSpan> weeks;
    const int32_t count = WeeksOfMonth(weeks, std::stoi(row[1]), std::stoi(row[2]));
    const std::string month = row[1] + "-" + row[2];
    ASSERT_EQ(count, std::stoi(row[3])) << month;
    EXPECT_EQ(Text(weeks.front().GetStart()), row[4]) << month;
    EXPECT_EQ(Text(weeks.back().GetEnd()), row[5]) << month;
    // Each week must start on the day after the one before it ends, which rules out gaps and
    // overlaps.
    for (size_t i = 1; i < weeks.size(); ++i)
      EXPECT_EQ(weeks[i].GetStart().GetDayNumber(), weeks[i - 1].GetEnd().GetDayNumber() + 1) << month;
  }
  std::vector<CSportDateSpan> weeks(1);
  // WeeksOfMonth adds to the vector and returns its whole size: the one span already there still
  // counts. That is why each row above starts with a new vector.
  EXPECT_EQ(WeeksOfMonth(weeks, 2024, 13), 1) << "a month that does not exist adds nothing";
}

TEST(CSportDateTest, LocalPartsFollowTheTable) {
  const auto rows = TableRows("local");
  ASSERT_EQ(rows.size(), 56u);
  for (const auto& row : rows) {
    // The columns are the file time, the bias in minutes, and 1 for daylight time.
    const LocalParts_S p = FileTimeToLocalParts(std::stoull(row[1]), std::stoi(row[2]), row[3] == "1");
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    EXPECT_EQ(text, row[4]) << row[1] << " bias " << row[2] << " daylight " << row[3];
  }
}

TEST(CSportDateTest, EdgeCasesOfDayAndWeekNumbers) {
  // Day 0 is Sunday, 2 January 2000, and weeks run from Sunday to Saturday.
  EXPECT_EQ(CSportDate(2000, 1, 2).GetDayNumber(), 0);
  EXPECT_EQ(CSportDate(2000, 1, 9).GetDayNumber(), 7);
  EXPECT_EQ(CSportDate(2000, 1, 8).GetWeekNumber(), 0);
  EXPECT_EQ(CSportDate(2000, 1, 9).GetWeekNumber(), 1);
  // Day number -1 has to round down to week -1. A division that cuts toward zero would put it in
  // week 0.
  EXPECT_EQ(CSportDate(2000, 1, 1).GetWeekNumber(), -1) << "the Saturday before is in the week before";
  CSportDateSpan december;
  // Month indexes count from January of year 1: (2024 - 1) * 12 + 11 = 24287.
  december.SetMonthIndex(24287);
  EXPECT_EQ(Text(december), "2024-12-01..2024-12-31");
  // Going back a month from the 31st ends at the last day February has; the leap day below falls
  // back to the 28th in the same way.
  EXPECT_EQ(Text(CSportDateSpan::FromPeriod(CSportDate(2024, 3, 31), CSportDateSpan::kPastMonth)),
            "2024-02-29..2024-03-31");
  EXPECT_EQ(Text(CSportDateSpan::FromPeriod(CSportDate(2024, 2, 29), CSportDateSpan::kPastYear)),
            "2023-02-28..2024-02-29");
  EXPECT_EQ(Text(CSportDateSpan::FromPeriod(CSportDate(2024, 1, 15), CSportDateSpan::kLastMonth)),
            "2023-12-01..2023-12-31");
  EXPECT_EQ(CSportDateSpan::FromPeriod(CSportDate(), CSportDateSpan::kThisWeek), CSportDateSpan())
      << "no date gives the empty span";
  EXPECT_EQ(DateToFileTime(CSportDate(2023, 2, 29)), 0u) << "not a calendar day";
  EXPECT_TRUE(CSportDate(2024, 1, 2).IsAfter(CSportDate(2024, 1, 1)));
  EXPECT_FALSE(CSportDate(2024, 1, 1).IsAfter(CSportDate(2024, 1, 1)));
  EXPECT_EQ(FileTimeToDate(~0ull), CSportDate()) << "past the last year";
  CSportDateSpan far;
  // Turning this week into days by a plain 32-bit multiplication by 7 would overflow. No result is
  // checked, as it is enough that both calls return.
  far.SetWeek(INT32_MAX);  // out of the calendar's range: any span, but no overflow
  far.SetMonthIndex(INT32_MIN);
  EXPECT_EQ(CSportDate(2024, 2, 30).GetDayNumber(), CSportDate().GetDayNumber()) << "not a day: like no date";
}

TEST(CSportDateTest, LastDaysOfAMonthHaveTheirWeek) {
  // November 2024 ends on a Saturday; May 2024 ends on a Friday that shares its week with June.
  std::vector<CSportDateSpan> weeks;
  WeeksOfMonth(weeks, 2024, 5);
  ASSERT_FALSE(weeks.empty());
  // The week is not cut at the end of May, so its last day is in June.
  EXPECT_EQ(Text(weeks.back()), "2024-05-26..2024-06-01");
}

TEST(CSportDateTest, LocalPartsAndDurations) {
  // DateToFileTime gives noon of the day, as the hours below show.
  const SportTime noon = DateToFileTime(CSportDate(2024, 7, 1));
  // The bias is subtracted from the time: 12:00 plus 480 minutes is 20:00. For the 300 below it is
  // 07:00, and daylight time adds an hour to make 08:00.
  LocalParts_S east = FileTimeToLocalParts(noon, -480, false);
  EXPECT_EQ(east.hour, 20);
  EXPECT_EQ(east.day, 1);
  LocalParts_S west = FileTimeToLocalParts(noon, 300, true);
  EXPECT_EQ(west.hour, 8);
  // 3725.5 seconds: one hour, two minutes, five and a half seconds.
  const DurationParts_S parts = SplitDurationEx(37'255'000'000);
  EXPECT_EQ(parts.hours, 1);
  EXPECT_EQ(parts.minutes, 2);
  EXPECT_EQ(parts.seconds, 5);
  EXPECT_EQ(parts.milliseconds, 500);
  EXPECT_EQ(SplitDuration(37'255'000'000).milliseconds, 0);
  // The half second is dropped before the division, as SplitDuration does above.
  EXPECT_DOUBLE_EQ(RangeHours(noon, noon + 37'255'000'000), 3725.0 / 3600.0);
  // Hours are not wrapped into days, so a full day reads as 24.
  EXPECT_EQ(SplitRangeDuration(noon, noon + kSportDay).hours, 24);
  EXPECT_EQ(SubtractSpan(noon, kSportWeek), DateToFileTime(CSportDate(2024, 6, 24)));
}

TEST(CSportDateTest, DisplayTimeZoneIsKept) {
  // The bias is negative east of Greenwich, the same sign as in FileTimeToLocalParts.
  SetDisplayTimeZone(-60, true, utWString_C(u"W. Europe Standard Time"));
  int32_t bias = 0;
  bool daylight = false;
  utWString_C name;
  GetDisplayTimeZone(bias, daylight, name);
  EXPECT_EQ(bias, -60);
  EXPECT_TRUE(daylight);
  EXPECT_EQ(std::u16string(name.GetStr()), u"W. Europe Standard Time");
}

TEST(CSportTrackFilterTest, StagesAndTypes) {
  CSportTrackFilter filter;
  filter.SetSportType(CSportTrackFilter::kAllTypes);
  for (bool flag : filter.typeFlags) EXPECT_TRUE(flag);
  filter.SetSportType(3);
  // Choosing one type must also switch off the flags that kAllTypes has just set.
  for (int i = 0; i < CSportTrackFilter::kTypeCount; ++i) EXPECT_EQ(filter.typeFlags[i], i == 3) << i;
  filter.SetDay(2024, 5, 1);
  EXPECT_TRUE(filter.byDay);
  // The range has its own switch, set by hand here, so that Clear has both the switch and the
  // dates to reset.
  filter.byRange = true;
  filter.range.Set(2024, 1, 1, 2024, 1, 31);
  filter.Clear();
  EXPECT_FALSE(filter.byDay || filter.byRange || filter.byType);
  EXPECT_EQ(filter.day, CSportDate());
  EXPECT_EQ(filter.range, CSportDateSpan());
  EXPECT_TRUE(filter.typeFlags[3]) << "type flags stay";
}

}  // namespace

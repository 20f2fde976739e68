#include "SportPointTable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SportTestPoints.h"

using sporttest::Point;

TEST(SportPointTable, NoPointsGiveNoTable) {
  EXPECT_TRUE(BuildPointTable(std::vector<SportTrackPoint_S>{}).empty());
  EXPECT_TRUE(BuildPointTable(static_cast<const vrkLine_C*>(nullptr)).empty());
}

TEST(SportPointTable, RowsCarryDistanceTimeAltitudeAndSmoothing) {
  // Altitudes 10..50 at 0, 0.1, 0.25, 0.35 and 0.5 km: two smoothing segments, closed at rows 2
  // and 4, with means 15 and 35; the second has the grade (35 - 15) / 250 m.
  const std::vector<SportTrackPoint_S> points = {Point(0.0, 0, 0, 10, 10), Point(0.1, 0, 10, 12, 20),
                                                 Point(0.25, 0, 25, 14, 30), Point(0.35, 0, 35, 16, 40),
                                                 Point(0.5, 0, 50, 18, 50)};
  const SportPointTable rows = BuildPointTable(points);
  ASSERT_EQ(rows.size(), 5u);
  const struct {
    double distance, smoothed, grade, climb;
    int segmentEnd;
  } expected[] = {
      {0, 15, 0, 0, 0}, {0.1, 15, 0, 0, 0}, {0.25, 35, 8, 20, 1}, {0.35, 35, 8, 20, 0}, {0.5, 35, 8, 20, 1}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rows[i].distance, expected[i].distance, 1e-6);
    EXPECT_NEAR(rows[i].smoothedAltitude, expected[i].smoothed, 1e-9);
    EXPECT_NEAR(rows[i].grade, expected[i].grade, 1e-3);
    EXPECT_NEAR(rows[i].climb, expected[i].climb, 1e-9);
    EXPECT_EQ(rows[i].descent, 0.0);
    EXPECT_EQ(rows[i].segmentEnd, expected[i].segmentEnd);
    EXPECT_EQ(rows[i].elapsed, static_cast<int64_t>(points[i].time - points[0].time));
    EXPECT_EQ(rows[i].speed, points[i].speed);
    EXPECT_EQ(rows[i].mark, 0);
  }
}

TEST(SportPointTable, SteepOrNegativeAltitudesAndMissingLogs) {
  // A 100 m rise over 0.3 km is beyond 20 % and reads as grade 0; -5000 reads as altitude 0.
  std::vector<SportTrackPoint_S> points = {Point(0, 0, 0, 5, 0), Point(0.3, 0, 60, 5, -5000),
                                           Point(0.6, 0, 120, 5, 100), Point(0.9, 0, 180, 5, 100)};
  points[3].hasLog = false;
  points[3].time = 0;
  const SportPointTable rows = BuildPointTable(points);
  EXPECT_EQ(rows[1].altitude, 0.0);
  EXPECT_EQ(rows[2].grade, 0.0);
  // Without a log record a point keeps the time before it and has no speed.
  EXPECT_EQ(rows[3].elapsed, rows[2].elapsed);
  EXPECT_EQ(rows[3].speed, 0.0);
  for (const SportPointRow_S& row : rows) {
    EXPECT_TRUE(std::isfinite(row.grade));
    EXPECT_TRUE(std::isfinite(row.smoothedAltitude));
  }
}

TEST(SportPointTable, OneRowAndPointsOnOnePlace) {
  const std::vector<SportTrackPoint_S> one = {Point(0, 0, 0, 3, 250)};
  const SportPointTable rows = BuildPointTable(one);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].smoothedAltitude, 250.0);
  EXPECT_EQ(rows[0].grade, 0.0);
  // Two points at the same place close a segment of no length: no grade.
  const std::vector<SportTrackPoint_S> same = {Point(0, 0, 0, 3, 10), Point(0, 0, 1, 3, 30),
                                               Point(0, 0, 2, 3, 60)};
  for (const SportPointRow_S& row : BuildPointTable(same)) EXPECT_EQ(row.grade, 0.0);
}

TEST(SportPointTable, FormatDuration) {
  struct Case {
    const char* name;
    int64_t seconds;
    const char16_t* text;
  } cases[] = {{"zero", 0, u"0hr 00min 00sec"},
               {"day and more", 90061, u"25hr 01min 01sec"},
               {"under a minute", 59, u"0hr 00min 59sec"},
               {"hour", 3600, u"1hr 00min 00sec"}};
  for (const Case& c : cases) {
    utWString_C text;
    FormatDuration(c.seconds * kTicksPerSecond, text);
    EXPECT_EQ(std::u16string(text.GetStr()), std::u16string(c.text)) << c.name;
  }
}

TEST(SportPointTable, ScratchTableIsLentToOneComputationAtATime) {
  const SportPointTable* shared = nullptr;
  {
    SportScratchTable first;
    shared = &first.Rows();
    first.Rows() = BuildPointTable(sporttest::TrackBuilder().Ride(50, 20).points);
    // A computation that starts meanwhile gets a table of its own, empty.
    SportScratchTable nested;
    EXPECT_NE(&nested.Rows(), shared);
    EXPECT_TRUE(nested.Rows().empty());
  }
  // Given back, the table and its storage are lent again.
  SportScratchTable next;
  EXPECT_EQ(&next.Rows(), shared);
  EXPECT_GE(next.Rows().capacity(), 50u);
}

/*
 * Checks the figures computed from a track's points: distance, times, speeds, elevations, grades
 * and their stored texts. Some tests start from points alone and let the point table be built and
 * smoothed; others overwrite the table's rows, so that one segment has an exact rise, run and
 * duration. Times are in ticks, distances in kilometres and grades in percent. Several tests look
 * at relations between figures, such as moving plus stopped time giving the total, which must
 * survive any change to the thresholds.
 */
#include "velorit/SportTrackStatistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SportTestPoints.h"

using sporttest::Point;
using sporttest::TrackBuilder;

namespace {

// Two rows closing one segment of the given rise over the given run, crossed in `seconds` at the
// logged speed.
SportTrackStatistics_S OneSegment(double riseM, double runKm, double seconds, double speed) {
  // Both points have altitude 100: the rise is put into the table's rows alone, out of reach of
  // the smoothing.
  const std::vector<SportTrackPoint_S> points = {Point(0, 0, 0, speed, 100),
                                                 Point(runKm, 0, seconds, speed, 100)};
  SportPointTable rows = BuildPointTable(points);
  rows[0].smoothedAltitude = 100.0;
  rows[1].smoothedAltitude = 100.0 + riseM;
  rows[1].distance = runKm;
  // Climb and descent are both kept as positive amounts; just one of them is set, by the sign of
  // the rise.
  rows[1].climb = riseM > 0 ? riseM : 0;
  rows[1].descent = riseM < 0 ? -riseM : 0;
  // The mark on the second row closes the segment, which is what gives it a grade class.
  rows[1].segmentEnd = 1;
  return ComputeTrackStatistics(points, rows, runKm, points[0].time, points[1].time);
}

// Every figure as stored, key and text.
std::vector<std::u16string> AttributeTexts(const SportTrackStatistics_S& s) {
  std::vector<std::u16string> texts;
  for (const auto& [key, text] : FormatStatisticsAttributes(s)) texts.push_back(key + u"=" + text.GetStr());
  return texts;
}

}  // namespace

TEST(SportTrackStatistics, NoPointsAndOnePoint) {
  const SportTrackStatistics_S none = ComputeTrackStatistics(std::vector<SportTrackPoint_S>{});
  EXPECT_EQ(none.totalDistance, 0.0);
  EXPECT_EQ(none.totalTime, 0);
  EXPECT_EQ(none.maxElevation, 0.0);
  // One point has no duration to divide by, so the averages are 0, while its own speed and
  // altitude still count as maximum, start and end.
  const SportTrackStatistics_S one =
      ComputeTrackStatistics(std::vector<SportTrackPoint_S>{Point(0, 0, 0, 12.5, 321)});
  EXPECT_EQ(one.totalDistance, 0.0);
  EXPECT_EQ(one.totalTime, 0);
  EXPECT_EQ(one.averageSpeed, 0.0);
  EXPECT_EQ(one.averageMovingSpeed, 0.0);
  EXPECT_EQ(one.maxSpeed, 12.5);
  EXPECT_EQ(one.startElevation, 321.0);
  EXPECT_EQ(one.endElevation, 321.0);
}

TEST(SportTrackStatistics, EndBeforeStartIsOneHour) {
  const std::vector<SportTrackPoint_S> points = TrackBuilder().Ride(10, 20).points;
  const SportPointTable rows = BuildPointTable(points);
  // The last point's time is passed as the start and the first one's as the end. The total time
  // then falls back to one hour, so 1 km gives an average of 1 km/h.
  const SportTrackStatistics_S s = ComputeTrackStatistics(points, rows, 1.0, points[9].time, points[0].time);
  EXPECT_EQ(s.totalTime, kTicksPerHour);
  EXPECT_NEAR(s.averageSpeed, 1.0, 1e-12);
}

TEST(SportTrackStatistics, MovingAndStoppedGaps) {
  struct Case {
    const char* name;
    double gapSeconds;
    double speed;
    int64_t moving;
    int64_t stopped;
  } cases[] = {{"three minutes at speed", 180, 20, 0, 180},
               {"90 s at 0.5 km/h", 90, 0.5, 0, 90},
               {"90 s at 1.5 km/h", 90, 1.5, 90, 0},
               {"90 s at exactly 1 km/h", 90, 1.0, 0, 90}};
  // A gap of 180 s counts as stopped even at 20 km/h. A gap of 90 s counts as moving only above 1
  // km/h; exactly 1 is still stopped. Either way the whole gap goes to one side, so the two times
  // add up to the total.
  for (const Case& c : cases) {
    const SportTrackStatistics_S s = OneSegment(0, 0.05, c.gapSeconds, c.speed);
    EXPECT_EQ(s.movingTime, c.moving * kTicksPerSecond) << c.name;
    EXPECT_EQ(s.stoppedTime, c.stopped * kTicksPerSecond) << c.name;
    EXPECT_EQ(s.movingTime + s.stoppedTime, s.totalTime) << c.name;
  }
}

TEST(SportTrackStatistics, GradeClasses) {
  struct Case {
    const char* name;
    double rise;  // over 100 m
    double ascent, descent, flat, maxAscentGrade, maxDescentGrade;
  } cases[] = {{"3.5 is flat", 3.5, 0, 0, 0.1, 3.5, 0},
               {"-3.5 is flat", -3.5, 0, 0, 0.1, 0, -3.5},
               {"4 is ascent", 4, 0.1, 0, 0, 4, 0},
               {"25 is ascent but no maximum", 25, 0.1, 0, 0, 0, 0},
               {"-25 is descent but no maximum", -25, 0, 0.1, 0, 0, 0},
               {"-10 is descent", -10, 0, 0.1, 0, 0, -10}};
  // Over 100 m the rise in metres equals the grade in percent. At 3.5 either way the segment is
  // flat, yet its grade still enters the maximum. At 25 the distance counts as ascent, but the
  // grade is taken as too steep for an extreme, which stays 0.
  for (const Case& c : cases) {
    const SportTrackStatistics_S s = OneSegment(c.rise, 0.1, 60, 6);
    EXPECT_NEAR(s.ascentDistance, c.ascent, 1e-12) << c.name;
    EXPECT_NEAR(s.descentDistance, c.descent, 1e-12) << c.name;
    EXPECT_NEAR(s.flatDistance, c.flat, 1e-12) << c.name;
    EXPECT_NEAR(s.maxAscentGrade, c.maxAscentGrade, 1e-9) << c.name;
    EXPECT_NEAR(s.maxDescentGrade, c.maxDescentGrade, 1e-9) << c.name;
  }
  // 4 m up 100 m in 60 s of moving time: 4 m/min, 6 km/h on the ascent; grade 4 % overall.
  const SportTrackStatistics_S up = OneSegment(4, 0.1, 60, 6);
  EXPECT_NEAR(up.maxAscentVerticalSpeed, 4.0, 1e-9);
  EXPECT_NEAR(up.averageAscentVerticalSpeed, 4.0, 1e-9);
  EXPECT_NEAR(up.ascentSpeed, 6.0, 1e-9);
  EXPECT_NEAR(up.averageAscentGrade, 4.0, 1e-9);
  EXPECT_NEAR(up.overallGrade, 4.0, 1e-9);
  // Descent grades are negative, but the vertical speed downhill is a positive amount: 10 m in one
  // minute gives 10.
  const SportTrackStatistics_S down = OneSegment(-10, 0.1, 60, 6);
  EXPECT_NEAR(down.averageDescentGrade, -10.0, 1e-9);
  EXPECT_NEAR(down.overallGrade, -10.0, 1e-9);
  EXPECT_NEAR(down.maxDescentVerticalSpeed, 10.0, 1e-9);
  // Climbing without moving time: ascent distance, but no vertical speed.
  const SportTrackStatistics_S stopped = OneSegment(10, 0.1, 60, 0.5);
  EXPECT_NEAR(stopped.ascentDistance, 0.1, 1e-12);
  EXPECT_EQ(stopped.maxAscentVerticalSpeed, 0.0);
}

// Segments of 100 m each: 4 % up, then one that climbs 6 m inside but ends 2 m lower, then 25 % up
// (beyond the extremes); the mirror image downhill. The averages are those of the segments the
// extremes come from, so each lies within its extreme.
TEST(SportTrackStatistics, AverageGradesStayWithinTheirExtremes) {
  struct Case {
    const char* name;
    double sign;
  };
  for (const Case& c : {Case{"up", 1.0}, Case{"down", -1.0}}) {
    // Uphill the altitudes are 100, 104, 102 and 127, so the segments have grades of 4, -2 and 25
    // %. Dividing the whole climb of 35 m by the 200 m of ascent would give 17.5 %, far above the
    // maximum of 4 %.
    const double altitudes[] = {100, 100 + 4 * c.sign, 100 + 2 * c.sign, 100 + 27 * c.sign};
    std::vector<SportTrackPoint_S> points;
    for (int i = 0; i < 4; ++i) points.push_back(Point(0.1 * i, 0, 60.0 * i, 6, altitudes[i]));
    SportPointTable rows = BuildPointTable(points);
    const double climbs[] = {0, 4, 10, 35};  // the ups inside the second segment count in the total
    // Distance and climb are running totals from the start of the track, so a segment's share is
    // the difference between its two end rows.
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].smoothedAltitude = altitudes[i];
      rows[i].distance = 0.1 * static_cast<double>(i);
      rows[i].climb = c.sign > 0 ? climbs[i] : 0;
      rows[i].descent = c.sign < 0 ? climbs[i] : 0;
      rows[i].segmentEnd = i > 0;
    }
    const SportTrackStatistics_S s =
        ComputeTrackStatistics(points, rows, 0.3, points[0].time, points[3].time);
    if (c.sign > 0) {
      EXPECT_NEAR(s.maxAscentGrade, 4.0, 1e-9);
      EXPECT_NEAR(s.averageAscentGrade, 4.0, 1e-9);
      EXPECT_NEAR(s.totalAscent, 35.0, 1e-9) << "the total climb keeps every up";
    } else {
      EXPECT_NEAR(s.maxDescentGrade, -4.0, 1e-9);
      EXPECT_NEAR(s.averageDescentGrade, -4.0, 1e-9);
      EXPECT_NEAR(s.totalDescent, 35.0, 1e-9);
    }
    // Descent grades are negative, so the steepest is the smallest and the comparison turns round.
    EXPECT_LE(s.averageAscentGrade, s.maxAscentGrade) << c.name;
    EXPECT_GE(s.averageDescentGrade, s.maxDescentGrade) << c.name;
  }
}

TEST(SportTrackStatistics, SegmentWithoutDistanceHasNoGrade) {
  // A rise of 30 m over no distance would divide by zero. The segment counts as flat with grade 0,
  // and its 60 s go to the flat time.
  const SportTrackStatistics_S s = OneSegment(30, 0.0, 60, 6);
  const double figures[] = {s.maxAscentGrade, s.maxDescentGrade,        s.averageAscentGrade,
                            s.overallGrade,   s.maxAscentVerticalSpeed, s.flatSpeed};
  for (double f : figures) EXPECT_TRUE(std::isfinite(f));
  EXPECT_EQ(s.maxAscentGrade, 0.0);
  EXPECT_EQ(s.flatTime, 60 * kTicksPerSecond);
}

TEST(SportTrackStatistics, MissingAltitudes) {
  std::vector<SportTrackPoint_S> points = TrackBuilder().Ride(20, 20).points;
  for (size_t i = 0; i < points.size(); ++i) points[i].alt = 50.0 + static_cast<double>(i);
  // An altitude of -5000 means none was recorded. With the first point missing, the start
  // elevation is 0 and the minimum is the second point's 50 + 1 = 51; the last point gives 50 + 19
  // = 69.
  points[0].alt = -5000.0;
  points[7].alt = -5000.0;
  const SportTrackStatistics_S s = ComputeTrackStatistics(points);
  EXPECT_EQ(s.startElevation, 0.0);
  EXPECT_EQ(s.minElevation, 51.0);
  EXPECT_EQ(s.maxElevation, 69.0);
  // With no altitude left, both extremes must be 0 and not -5000 or a starting value of the
  // search.
  for (SportTrackPoint_S& p : points) p.alt = -5000.0;
  const SportTrackStatistics_S none = ComputeTrackStatistics(points);
  EXPECT_EQ(none.maxElevation, 0.0);
  EXPECT_EQ(none.minElevation, 0.0);
}

TEST(SportTrackStatistics, RideWithPauseInvariants) {
  // 30 min at 20 km/h, a 10 min pause logged every 5 s at 0, 30 min at 25 km/h with a hill.
  TrackBuilder b;
  // The third argument is the logging interval: 120 points 5 s apart make the 600 s pause. The
  // rides are logged each second, so half an hour at 20 and at 25 km/h gives 10 and 12.5 km.
  b.Ride(1800, 20).Ride(120, 0, 5).Ride(1800, 25);
  // The hill starts at point 1800 + 120 = 1920, the first after the pause.
  for (size_t i = 1920; i < b.points.size(); ++i)
    b.points[i].alt = 100.0 + 0.05 * static_cast<double>(i - 1920);
  const SportTrackStatistics_S s = ComputeTrackStatistics(b.points);
  EXPECT_EQ(s.movingTime + s.stoppedTime, s.totalTime);
  EXPECT_NEAR(static_cast<double>(s.stoppedTime / kTicksPerSecond), 600.0, 5.0);
  // The law of cosines loses about a millimetre on each step of a few metres.
  EXPECT_NEAR(s.totalDistance, 10.0 + 12.5, 0.01);
  // Each segment falls into exactly one of the three classes, so their distances add up to the
  // total.
  EXPECT_NEAR(s.ascentDistance + s.descentDistance + s.flatDistance, s.totalDistance, 1e-9);
  // The hill rises 0.05 m a step, about 90 m in all; the wide tolerance leaves room for smoothing.
  EXPECT_NEAR(s.totalAscent, 0.05 * 1799, 10.0);
  EXPECT_EQ(s.maxSpeed, 25.0);
}

TEST(SportTrackStatistics, KeptTableGivesTheFiguresOfAFreshOne) {
  TrackBuilder hill;
  hill.Ride(600, 25);
  for (size_t i = 0; i < hill.points.size(); ++i) hill.points[i].alt = 100.0 + 0.1 * static_cast<double>(i);
  // A long track leaves a large table; the hill has as many points as the ride before it.
  const std::vector<SportTrackPoint_S> tracks[] = {
      TrackBuilder().Ride(1800, 20).Ride(120, 0, 5).Ride(1800, 25).points,
      TrackBuilder().Ride(600, 18).points,
      hill.points,
      {},
      {Point(0, 0, 0, 10, 250)},
  };
  // One table serves all the tracks in turn, growing and shrinking from 3720 rows down to none.
  // Rows left from an earlier track must not leak into the next, nor may an equal size, as with
  // the two tracks of 600 points, be taken for unchanged contents.
  SportPointTable kept;
  for (size_t i = 0; i < std::size(tracks); ++i) {
    const SportTrackStatistics_S fresh = ComputeTrackStatistics(tracks[i]);
    const SportTrackStatistics_S reused = ComputeTrackStatistics(tracks[i], kept);
    EXPECT_EQ(reused.totalDistance, fresh.totalDistance) << i;
    EXPECT_EQ(reused.movingTime, fresh.movingTime) << i;
    EXPECT_EQ(reused.totalAscent, fresh.totalAscent) << i;
    EXPECT_EQ(AttributeTexts(reused), AttributeTexts(fresh)) << i;
    EXPECT_EQ(kept.size(), tracks[i].size()) << i;
  }
  // The table last held a single point, so this refill must bring the whole hill back: 599 steps
  // of 0.1 m, about 60 m before smoothing.
  EXPECT_GT(ComputeTrackStatistics(tracks[2], kept).totalAscent, 50.0);
}

TEST(SportTrackStatistics, AttributeTexts) {
  SportTrackStatistics_S s;
  s.totalDistance = 10.4;
  // The time is stored as its two 32-bit halves, each printed as a signed number: 0x01cd1234 is
  // 30216756, and 0x90000001 has its top bit set, so it reads 2415919105 - 4294967296 =
  // -1879048191.
  s.startTime = (uint64_t{0x01cd1234} << 32) | 0x90000001u;
  s.totalTime = 3725 * kTicksPerSecond + 9999999;
  const auto attributes = FormatStatisticsAttributes(s);
  // The size is asserted first because the entries are read by position. Their order is part of
  // what is checked, with the version entry last.
  ASSERT_EQ(attributes.size(), 34u);
  EXPECT_EQ(attributes[0].first, u"FieldTotalDistance");
  EXPECT_EQ(std::u16string(attributes[0].second.GetStr()), u"10.400000");
  EXPECT_EQ(std::u16string(attributes[1].second.GetStr()), u"30216756 -1879048191");
  EXPECT_EQ(std::u16string(attributes[3].second.GetStr()), u"3725");
  EXPECT_EQ(attributes.back().first, u"DBVersion");
  EXPECT_EQ(std::u16string(attributes.back().second.GetStr()), u"0.108000");
}

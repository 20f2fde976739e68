/*
 * Checks how a list of logged points becomes track lines with waypoints, and placemarks for the
 * marked points. Each test builds points with Point(), passes them to BuildTracksFromPoints and
 * then reads back the lines, the project's placemarks and the result code. The main table sets the
 * limits at which a point joins a track, starts a new one or is dropped. The other tests cover the
 * stored values, the local time in track names and what remains after a failed line.
 */
#include "wayfarn/V9kTrackBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LoggerResult.h"
#include "wayfarn/tests/TravelProjectFixture.h"
#include "utFileTime.h"

namespace {

using namespace trip_test;

constexpr int64_t k20100512 = 1273672980;  // 2010-05-12 14:03:00 UTC

struct In {
  int32_t kind;
  int64_t time;
  uint16_t ms;
  float speed;
};

// The index moves the latitude in steps of 0.001 degrees, so index 1 lies at 25.001 and can be
// told from its neighbours. Validity, height and the sensor values are the same for each point.
LogPoint Point(const In& in, int32_t index) {
  LogPoint p;
  p.kind = in.kind;
  p.validity = 1;
  p.time = in.time;
  p.milliseconds = in.ms;
  p.latitude = 25.0 + index * 0.001;
  p.longitude = -121.5;
  p.height = 12.5f;
  p.speed = in.speed;
  p.gX = 64;
  p.gY = -128;
  p.gZ = 32;
  return p;
}

class V9kTrackBuilderTest : public TravelProjectFixture {
 protected:
  // Track names use local time, so the zone is pinned to keep them the same on any machine. POSIX
  // counts offsets westward: JST-9 is nine hours ahead of UTC, which turns 14:03 into 23:03.
  PinnedTimeZone zone_{"JST-9"};
};

TEST_F(V9kTrackBuilderTest, SplitsWhereTimeRunsBackOrPausesTooLong) {
  constexpr int64_t t = k20100512;
  constexpr int32_t P = LogPoint::kTrackPoint;
  constexpr int32_t M = LogPoint::kMarkerOnly;
  struct Case {
    const char* name;
    std::vector<In> points;
    int32_t result;
    std::vector<size_t> wayPoints;  // per line
    std::vector<std::string> names;
    size_t placemarks;
  };
  // Gaps are measured in milliseconds from the last track point: 3600 s exactly still joins, and
  // one millisecond more splits. A step back of less than 1 s drops the point, while 1 s or more
  // starts a track. Marked points are checked against that time but do not move it, so a mark at t
  // + 7200 does not stop the point at t + 2 from joining the one at t + 1. Two tracks begun in the
  // same minute share a name.
  const Case cases[] = {
      {"one track", {{P, t, 0, 5}, {P, t + 1, 0, 5}, {P, t + 2, 0, 5}}, 0, {3}, {"Track2010/05/12_23:03"}, 0},
      {"exactly 3600 s stays", {{P, t, 0, 5}, {P, t + 3600, 0, 5}}, 0, {2}, {"Track2010/05/12_23:03"}, 0},
      {"3600.001 s splits",
       {{P, t, 0, 5}, {P, t + 3600, 1, 5}},
       0,
       {1, 1},
       {"Track2010/05/12_23:03", "Track2010/05/13_00:03"},
       0},
      {"0.5 s back is dropped",
       {{P, t + 1, 500, 5}, {P, t + 1, 0, 5}, {P, t + 2, 0, 5}},
       0,
       {2},
       {"Track2010/05/12_23:03"},
       0},
      {"0.999 s back is dropped",
       {{P, t + 1, 999, 5}, {P, t + 1, 0, 5}},
       0,
       {1},
       {"Track2010/05/12_23:03"},
       0},
      {"1 s back starts a track",
       {{P, t + 61, 0, 5}, {P, t + 60, 0, 5}},
       0,
       {1, 1},
       {"Track2010/05/12_23:04", "Track2010/05/12_23:04"},
       0},
      {"a day back starts a track",
       {{P, t + 86400, 0, 5}, {P, t, 0, 5}, {P, t + 1, 0, 5}},
       0,
       {1, 2},
       {"Track2010/05/13_23:03", "Track2010/05/12_23:03"},
       0},
      {"time 0 and negative speed are skipped",
       {{P, 0, 0, 5}, {P, t, 0, -1}, {P, t, 0, 0}},
       0,
       {1},
       {"Track2010/05/12_23:03"},
       0},
      {"a speed that is not a number is kept", {{P, t, 0, NAN}}, 0, {1}, {"Track2010/05/12_23:03"}, 0},
      {"only skipped points", {{P, 0, 0, 5}, {M, t, 0, -2}}, LoggerResult::kNoData, {}, {}, 0},
      {"empty list", {}, LoggerResult::kNoData, {}, {}, 0},
      {"marked points only", {{M, t, 0, 5}, {M, t + 10, 0, 5}}, 0, {}, {}, 2},
      {"marked points never start or extend a track",
       {{M, t, 0, 5}, {P, t + 1, 0, 5}, {M, t + 7200, 0, 5}, {P, t + 2, 0, 5}},
       0,
       {2},
       {"Track2010/05/12_23:03"},
       2},
      {"a marked point 0.5 s back is dropped",
       {{P, t + 1, 500, 5}, {M, t + 1, 0, 5}},
       0,
       {1},
       {"Track2010/05/12_23:03"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A project of its own for each case, because the placemark count below covers the whole
    // project.
    OpenProject(std::string(c.name) + ".db");
    LogPointList points(false);
    for (size_t i = 0; i < c.points.size(); ++i) {
      LogPoint p = Point(c.points[i], static_cast<int32_t>(i));
      points.Add(p);
    }
    utList_C<vrkLine_C*> list;
    ASSERT_EQ(BuildTracksFromPoints(*project_, lineType_, points, list, kV9kTrackGapSeconds), c.result);
    const std::vector<vrkLine_C*> lines = Lines(list);
    // Stops the test on a wrong line count, since the loop below indexes the expected values by
    // line.
    ASSERT_EQ(lines.size(), c.wayPoints.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(WayPoints(lines[i]).size(), c.wayPoints[i]) << i;
      EXPECT_EQ(Text(vrkLine::GetName(lines[i])), c.names[i]) << i;
    }
    EXPECT_EQ(POIs().size(), c.placemarks);
  }
}

TEST_F(V9kTrackBuilderTest, WayPointsAndPlacemarksCarryThePointsValues) {
  LogPointList points(false);
  // The marked point must become a placemark only, and the plain one the single waypoint. Their
  // times, milliseconds and latitudes differ, so a mix-up of the two would show.
  LogPoint marked = Point({LogPoint::kMarkerOnly, k20100512, 250, 3}, 0);
  points.Add(marked);
  LogPoint plain = Point({LogPoint::kTrackPoint, k20100512 + 1, 500, 36.5f}, 1);
  points.Add(plain);
  utList_C<vrkLine_C*> list;
  ASSERT_EQ(BuildTracksFromPoints(*project_, lineType_, points, list, kV9kTrackGapSeconds), 0);
  const std::vector<vrkLine_C*> lines = Lines(list);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<vrkWayPoint_C*> wayPoints = WayPoints(lines[0]);
  ASSERT_EQ(wayPoints.size(), 1u);
  const duCoordinate_C at = vrkWayPoint::GetCoordinate(wayPoints[0]);
  EXPECT_DOUBLE_EQ(at.GetLat(), 25.001);
  EXPECT_DOUBLE_EQ(at.GetLon(), -121.5);
  EXPECT_DOUBLE_EQ(at.GetAlt(), 12.5);
  uint32_t high = 0, low = 0;
  double speed = 0;
  ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(wayPoints[0], high, low, speed));
  utFileTime_C expected;
  expected.SetFromUnix(k20100512 + 1, 500);
  EXPECT_EQ(high, expected.high);
  EXPECT_EQ(low, expected.low);
  EXPECT_DOUBLE_EQ(speed, 36.5);
  double x = 0, y = 0, z = 0;
  // Raw sensor values count 64 to the unit: 64, -128 and 32 are stored as 1.0, -2.0 and 0.5.
  ASSERT_TRUE(vrkWayPoint::GetGSensor(wayPoints[0], x, y, z));
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, -2.0);
  EXPECT_DOUBLE_EQ(z, 0.5);

  const std::vector<vrkPOI_C*> pois = POIs();
  ASSERT_EQ(pois.size(), 1u);
  // A placemark is named after its position and height, each with six decimals.
  EXPECT_EQ(Text(vrkPOI::GetName(pois[0])), "Lat:25.000000, Lon:-121.500000, Ele:12.500000");
  ASSERT_TRUE(vrkPOI::GetTime(pois[0], high, low));
  expected.SetFromUnix(k20100512, 250);
  EXPECT_EQ(high, expected.high);
  EXPECT_EQ(low, expected.low);
}

TEST_F(V9kTrackBuilderTest, NamesFollowTheLocalTimeZone) {
  LogPointList points(false);
  LogPoint p = Point({LogPoint::kTrackPoint, k20100512, 0, 5}, 0);
  points.Add(p);
  const struct {
    const char* zone;
    const char* name;
  } cases[] = {{"UTC0", "Track2010/05/12_14:03"},
               {"JST-9", "Track2010/05/12_23:03"},
               {"PST8", "Track2010/05/12_06:03"}};
  for (const auto& c : cases) {
    PinnedTimeZone zone(c.zone);
    // The points and the project stay the same for each zone, but the list is new, so its first
    // line is the one this call made.
    utList_C<vrkLine_C*> list;
    ASSERT_EQ(BuildTracksFromPoints(*project_, lineType_, points, list, kV9kTrackGapSeconds), 0) << c.zone;
    EXPECT_EQ(Text(vrkLine::GetName(Lines(list).at(0))), c.name) << c.zone;
  }
}

TEST_F(V9kTrackBuilderTest, AFailedLineKeepsTheLinesOfEarlierCalls) {
  LogPointList first(false);
  for (int i = 0; i < 3; ++i) {
    LogPoint p = Point({LogPoint::kTrackPoint, k20100512 + i, 0, 5}, i);
    first.Add(p);
  }
  utList_C<vrkLine_C*> list;
  ASSERT_EQ(BuildTracksFromPoints(*project_, lineType_, first, list, kV9kTrackGapSeconds), 0);
  ASSERT_EQ(list.GetCount(), 1);
  vrkLine_C* kept = list.GetHead();

  LogPointList second(false);
  // The mark comes before the track point, so its placemark already exists when making the line
  // fails.
  LogPoint marked = Point({LogPoint::kMarkerOnly, k20100512 + 100, 0, 5}, 9);
  second.Add(marked);
  LogPoint plain = Point({LogPoint::kTrackPoint, k20100512 + 101, 0, 5}, 10);
  second.Add(plain);
  // No line type: the line cannot be made.
  EXPECT_EQ(BuildTracksFromPoints(*project_, nullptr, second, list, kV9kTrackGapSeconds),
            LoggerResult::kProjectWriteFailed);
  // The failed call must leave no half-made line in the list or the project, and must not touch
  // the earlier line, its three waypoints or its name.
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHead(), kept);
  EXPECT_EQ(ProjectLineCount(), 1);
  EXPECT_EQ(WayPoints(kept).size(), 3u);
  EXPECT_EQ(Text(vrkLine::GetName(kept)), "Track2010/05/12_23:03");
  EXPECT_EQ(POIs().size(), 1u) << "placemarks made before the failure stay";
}

}  // namespace

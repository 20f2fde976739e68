// Recorded rides from GPX files through the exchange import: invariants of the point table, the
// statistics, the laps and the drift removal.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "SportDriftRemoval.h"
#include "velorit/tests/SportGpxPoints.h"
#include "velorit/SportTrackStatistics.h"
#include "TempDir.h"

namespace {

std::vector<SportTrackPoint_S> ReadGpx(const std::string& name) {
  return sporttest::ReadGpxPoints(testsupport::testData("gpx/" + name));
}

// Haversine on the sphere of the same size as the program's distance formula.
double HaversineKm(const SportTrackPoint_S& a, const SportTrackPoint_S& b) {
  // One degree of arc is about 111.19 km, which gives a radius of about 6370.7 km. With a
  // different radius the two sums would drift apart in proportion to the distance.
  const double r = 60.0 * 1.1515 * 1.609344 * 180.0 / std::numbers::pi;
  const double rad = std::numbers::pi / 180.0;
  const double dLat = (b.lat - a.lat) * rad, dLon = (b.lon - a.lon) * rad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * r * std::asin(std::sqrt(h));
}

const char* const kFiles[] = {"bike_gpx.gpx", "garmin-edge-800-output.gpx"};

}  // namespace

TEST(SportRealTrack, DistanceAgreesWithAnIndependentSum) {
  for (const char* file : kFiles) {
    const std::vector<SportTrackPoint_S> points = ReadGpx(file);
    // Guards the back() call below against an empty table. A failure here ends the whole test, so
    // the files after this one are not checked.
    ASSERT_GT(points.size(), 1000u) << file;
    double haversine = 0.0;
    for (size_t i = 1; i < points.size(); ++i) haversine += HaversineKm(points[i - 1], points[i]);
    // The tolerance grows with the ride, by 5 mm a point: 2000 points allow 0.01 km.
    const SportPointTable rows = BuildPointTable(points);
    // The law of cosines loses up to a few millimetres on each short step.
    EXPECT_NEAR(rows.back().distance, haversine, 0.005 * 1e-3 * static_cast<double>(points.size())) << file;
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_GE(rows[i].distance, rows[i - 1].distance) << file;
  }
}

TEST(SportRealTrack, StatisticsInvariants) {
  for (const char* file : kFiles) {
    const std::vector<SportTrackPoint_S> points = ReadGpx(file);
    const SportTrackStatistics_S s = ComputeTrackStatistics(points);
    // Times are whole ticks, so the two parts must add up exactly, without a tolerance.
    EXPECT_EQ(s.movingTime + s.stoppedTime, s.totalTime) << file;
    EXPECT_GT(s.movingTime, 0) << file;
    EXPECT_EQ(s.totalTime, static_cast<int64_t>(points.back().time - points.front().time)) << file;
    // Each stretch counts as ascent, descent or flat, so the three distances make up the total but
    // for rounding.
    EXPECT_NEAR(s.ascentDistance + s.descentDistance + s.flatDistance, s.totalDistance, 1e-9) << file;
    // The time spent on the three kinds of stretch has to fit into the moving time, with one
    // second allowed on top.
    EXPECT_LE(s.ascentTime + s.descentTime + s.flatTime, s.movingTime + kTicksPerSecond) << file;
    EXPECT_LE(s.minElevation, s.maxElevation) << file;
    // The same distance over the total time cannot be faster than over the moving time, which is
    // no longer.
    EXPECT_LE(s.averageSpeed, s.averageMovingSpeed + 1e-9) << file;
    // These values are quotients, and a zero distance or time in one of them would show as
    // infinity or NaN.
    for (double v : {s.overallGrade, s.averageAscentGrade, s.averageDescentGrade, s.maxAscentVerticalSpeed}) {
      EXPECT_TRUE(std::isfinite(v)) << file;
    }
  }
}

TEST(SportRealTrack, LapDistancesAddUpToTheTrack) {
  for (const char* file : kFiles) {
    const std::vector<SportTrackPoint_S> points = ReadGpx(file);
    CSportLapAnalysis::Source_S source;
    // The callback refers to the local points, which therefore have to outlive the lap analysis.
    source.points = [&points](std::vector<SportTrackPoint_S>& out) { out = points; };
    CSportLapAnalysis laps(nullptr, source);
    const int32_t count = laps.ByDistance(1.0);
    ASSERT_GT(count, 1) << file;
    // Laps run from boundary row to boundary row; trimming only shortens them.
    double sum = 0.0, untrimmed = 0.0;
    size_t from = 0;
    for (const auto& lap : laps.GetLaps()) {
      sum += lap->GetDistance();
      // A lap may start at the row where the one before it ended, but not earlier.
      EXPECT_GE(lap->GetStartRow(), from) << file;
      from = lap->GetEndRow();
    }
    const SportPointTable& rows = laps.GetRows();
    size_t start = 0;
    double boundary = 1.0;
    for (size_t r = 0; r < rows.size(); ++r) {
      // A lap ends at the first row past the boundary, or at the last row. The boundary then moves
      // on by exactly 1 km, so a lap that ends at 1.004 is followed by one ending past 2.0, not
      // past 2.004.
      if (r + 1 == rows.size() || rows[r].distance > boundary) {
        untrimmed += rows[r].distance - rows[start].distance;
        boundary += 1.0;
        // The next lap starts at the row that ended this one, so no distance falls between laps
        // and the sum comes to the whole track.
        start = r;
      }
    }
    EXPECT_NEAR(untrimmed, rows.back().distance, 1e-9) << file;
    EXPECT_LE(sum, untrimmed + 1e-9) << file;
    // The unfinished last kilometre is a lap too: 12.3 km give 13 laps.
    EXPECT_EQ(count, static_cast<int32_t>(std::ceil(rows.back().distance))) << file;
  }
}

TEST(SportRealTrack, DriftRemovalKeepsTheRide) {
  for (const char* file : kFiles) {
    std::vector<SportTrackPoint_S> points = ReadGpx(file);
    const size_t before = points.size();
    size_t removed = 0;
    std::vector<std::u16string> stops;
    // The points are thinned in place. The first callback collects the text of each stop, and the
    // second counts the removed points independently of the returned number.
    const int32_t found = RemoveDriftPoints(
        points,
        [&](const SportTrackPoint_S&, const utWString_C& text) {
          stops.emplace_back(text.GetStr());
          return true;
        },
        [&](const SportTrackPoint_S&) { ++removed; });
    EXPECT_EQ(points.size() + removed, before) << file;
    EXPECT_GE(static_cast<size_t>(found), removed) << file;
    EXPECT_GT(points.size(), before / 2) << file;
    // A search backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    for (const std::u16string& text : stops) EXPECT_EQ(text.rfind(u"Stop for ", 0), 0u) << file;
    // Idle removal never empties a ride, fast or not.
    std::vector<SportTrackPoint_S> idle = points;
    // Works on a copy of the ride already thinned above, and without a callback.
    RemoveIdlePoints(idle, nullptr);
    EXPECT_FALSE(idle.empty()) << file;
  }
}

#include "velorit/CSportLapAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "velorit/CSportLapValue.h"
#include "velorit/CSportSplitValue.h"
#include "SportTestPoints.h"

using sporttest::kKmPerDegree;
using sporttest::Point;
using sporttest::TrackBuilder;

namespace {

CSportLapAnalysis::Source_S Source(std::vector<SportTrackPoint_S> points, std::vector<SportLapMarker_S> markers = {},
                                   std::vector<int> ignored = {}) {
  CSportLapAnalysis::Source_S s;
  s.points = [points](std::vector<SportTrackPoint_S>& out) { out = points; };
  s.lapPoints = [markers] { return markers; };
  s.loadIgnored = [ignored](CSportLapAnalysis& a) {
    for (int i : ignored) a.GetLaps()[static_cast<size_t>(i)]->SetIgnored(true);
  };
  return s;
}

SportLapMarker_S Marker(double northKm, double eastKm, int32_t type) {
  const SportTrackPoint_S p = Point(northKm, eastKm, 0, 0);
  return SportLapMarker_S{p.lat, p.lon, type, nullptr};
}

// Laps of a 1 km circle (radius 1/(2 pi) km, westmost at angle 0) ridden at 36 km/h, one point
// a second, from a tenth of a lap before angle 0 for `laps` + 0.2 laps.
std::vector<SportTrackPoint_S> Circuit(double laps) {
  const double r = 1.0 / (2 * std::numbers::pi);
  std::vector<SportTrackPoint_S> points;
  const int n = static_cast<int>((laps + 0.2) * 100);
  for (int i = 0; i <= n; ++i) {
    const double angle = 2 * std::numbers::pi * (i / 100.0 - 0.1) + 0.0001;
    SportTrackPoint_S p = Point(r * std::sin(angle), r * (1 - std::cos(angle)), i, 36);
    p.lon = 7.0 + r * (1 - std::cos(angle)) / (kKmPerDegree * std::cos(45.0 * std::numbers::pi / 180));
    points.push_back(p);
  }
  return points;
}

// The marker at the given angle of the circle.
SportLapMarker_S CircuitMarker(double turns, int32_t type, double outKm = 0.0) {
  const double r = 1.0 / (2 * std::numbers::pi) + outKm;
  const double angle = 2 * std::numbers::pi * turns;
  SportLapMarker_S m = Marker(r * std::sin(angle), 0, type);
  m.lon = 7.0 + (1.0 / (2 * std::numbers::pi) - r * std::cos(angle)) / (kKmPerDegree * std::cos(45.0 * std::numbers::pi / 180));
  return m;
}

double LapSum(const CSportLapAnalysis& a) {
  double sum = 0;
  for (const auto& lap : a.GetLaps()) sum += lap->GetDistance();
  return sum;
}

}  // namespace

TEST(CSportLapAnalysis, ByDistance) {
  struct Case {
    const char* name;
    double rideKm;
    double lapKm;
    int32_t laps;
    double lastKm;
  } cases[] = {{"10.4 km by 1 km", 10.4, 1.0, 11, 0.39}, {"3.05 km by 0.5 km", 3.05, 0.5, 7, 0.04},
               {"lap longer than the ride", 2.0, 5.0, 1, 2.0}};
  for (const Case& c : cases) {
    // 36 km/h, a point a second: 10 m steps.
    TrackBuilder ride;
    ride.points.push_back(Point(0, 0, 0, 36));
    ride.Ride(static_cast<int>(c.rideKm * 100 + 0.5), 36);
    CSportLapAnalysis a(nullptr, Source(ride.points));
    EXPECT_EQ(a.ByDistance(c.lapKm), c.laps) << c.name;
    ASSERT_EQ(a.GetLaps().size(), static_cast<size_t>(c.laps)) << c.name;
    EXPECT_EQ(a.GetMode(), CSportLapAnalysis::kByDistance);
    EXPECT_NEAR(a.GetLaps().back()->GetDistance(), c.lastKm, 0.015) << c.name;
    EXPECT_NEAR(LapSum(a), a.GetRows().back().distance, 1e-9) << c.name;
    for (size_t i = 0; i < a.GetLaps().size(); ++i) {
      EXPECT_EQ(a.GetLaps()[i]->GetNumber(), static_cast<int32_t>(i + 1)) << c.name;
      EXPECT_EQ(a.GetLaps()[i]->GetGroup(), 1) << c.name;
    }
    // The short last lap is the quickest.
    EXPECT_TRUE(a.GetLaps().back()->IsBest()) << c.name;
    EXPECT_EQ(a.GetBestLap(), a.GetLaps().back().get()) << c.name;
  }
  CSportLapAnalysis none(nullptr, Source({}));
  EXPECT_EQ(none.ByDistance(1.0), 0);
  EXPECT_TRUE(none.GetLaps().empty());
}

TEST(CSportLapAnalysis, TrimsAndSpeeds) {
  // A lap at 20 km/h with a stop inside keeps its whole way: only standing at its ends is cut.
  TrackBuilder slow;
  slow.Ride(100, 20).Ride(10, 0).Ride(100, 20);
  CSportLapAnalysis a(nullptr, Source(slow.points));
  ASSERT_EQ(a.ByDistance(100.0), 1);
  const auto& lap = a.GetLaps()[0];
  EXPECT_EQ(lap->GetStartRow(), 0u);
  EXPECT_EQ(lap->GetEndRow(), 209u);
  double average = 1, maximum = 1, minimum = 1;
  lap->GetSpeedValues(average, maximum, minimum);
  // 198 steps at 20 km/h, two halfway into and out of the stop, nine standing.
  EXPECT_NEAR(average, (198 * 20.0 + 2 * 10.0) / 209, 1e-9);
  EXPECT_EQ(maximum, 20.0);
  EXPECT_EQ(minimum, 0.0);
  // Standing before a fast start and after the finish is cut off.
  TrackBuilder race;
  race.Ride(10, 0).Ride(100, 40).Ride(10, 0);
  race.points[50].speed = 55;
  CSportLapAnalysis b(nullptr, Source(race.points));
  ASSERT_EQ(b.ByDistance(100.0), 1);
  const auto& raced = b.GetLaps()[0];
  EXPECT_EQ(raced->GetStartRow(), 9u);
  EXPECT_EQ(raced->GetEndRow(), 110u);
  raced->GetSpeedValues(average, maximum, minimum);
  EXPECT_NEAR(average, (2 * 20.0 + 97 * 40.0 + 2 * 47.5) / 101, 1e-9);
  EXPECT_EQ(maximum, 55.0);
  EXPECT_EQ(minimum, 0.0);
}

// A lap's speeds are the logged ones over their times, however far the positions went: the average
// never leaves the range of the speeds logged, and the maximum is one of them.
TEST(CSportLapAnalysis, LapSpeedsComeFromTheLoggedSpeedsOverTheirTimes) {
  struct Case {
    const char* name;
    TrackBuilder track;
    double average;
  };
  TrackBuilder drift;
  drift.Stay(300, 0.39);
  TrackBuilder racing;
  racing.Ride(400, 150, 0.2, 150).Ride(100, 140, 0.2, 140);
  TrackBuilder gap;
  gap.Ride(100, 5, 10);
  gap.north += 3.0;
  gap.seconds += 110;
  gap.Ride(100, 5, 10);
  const Case cases[] = {
      {"standing with the position wandering", drift, 0.39},
      {"five points a second", racing, (399 * 150.0 + 145.0 + 99 * 140.0) / 499},
      {"a jump over a stretch without log", gap, 5.0},
  };
  for (const Case& c : cases) {
    CSportLapAnalysis a(nullptr, Source(c.track.points));
    ASSERT_EQ(a.ByDistance(1000.0), 1) << c.name;
    CSportLapValue& lap = *a.GetLaps()[0];
    double average = 0, maximum = 0, minimum = 0;
    lap.GetSpeedValues(average, maximum, minimum);
    double logged = 0.0;
    for (size_t i = lap.GetStartRow(); i <= lap.GetEndRow(); ++i)
      logged = std::max(logged, c.track.points[i].speed);
    EXPECT_EQ(maximum, logged) << c.name;
    EXPECT_NEAR(average, c.average, 1e-9) << c.name;
    EXPECT_LE(minimum, average) << c.name;
    EXPECT_LE(average, maximum) << c.name;
  }
}

TEST(CSportLapAnalysis, LapFiguresComeFromTheirPoints) {
  using M = SportLapMarker_S;
  struct Case {
    const char* name;
    std::vector<SportTrackPoint_S> points;
    std::vector<SportLapMarker_S> markers;  // by lap points when set, else by 5 km
    std::vector<size_t> ignored;            // ignored after the build, as the lap page does
    size_t laps;
    int best;  // index of the best lap
    double firstKm, firstSeconds;
  };
  std::vector<Case> cases;
  // A walk at 5.3 km/h, a point every 5 s, with a minute's stop between the two points.
  TrackBuilder walk;
  walk.Ride(100, 5.3, 5).Ride(12, 0, 5).Ride(300, 5.3, 5);
  cases.push_back({"walk between a start and a finish point", walk.points,
                   {Marker(0.1, 0, M::kStart), Marker(1.943, 0, M::kFinish)}, {}, 1, 0, 1.843,
                   1.843 / 5.3 * 3600 + 60});
  // By 5 km at 5 km/h, a point every 10 s: at 6 km a gap of 2 min that jumps 3 km; a stop in the
  // third lap. The lap across the gap is the quickest.
  TrackBuilder gap;
  gap.Ride(432, 5, 10);
  gap.north += 3.0;
  gap.seconds += 110;
  gap.Ride(145, 5, 10).Ride(30, 0, 10).Ride(144, 5, 10);
  cases.push_back({"by 5 km across a gap, a stop inside a lap", gap.points, {}, {}, 3, 1, 5.0, 3600});
  // 6 km of points without log record (drawn ones) before 3 km of logged walk: the first lap took
  // no time.
  TrackBuilder drawn;
  drawn.Ride(600, 36);
  for (SportTrackPoint_S& p : drawn.points) p = SportTrackPoint_S{p.lon, p.lat};
  drawn.Ride(216, 5, 10);
  cases.push_back({"by 5 km over points without log", drawn.points, {}, {}, 2, 1, 5.0, 0});
  cases.push_back({"the ignored best lap", Circuit(4.0), {CircuitMarker(0.05, M::kStartFinish)}, {0}, 4, 1, 1.0, 100});
  for (const Case& c : cases) {
    CSportLapAnalysis a(nullptr, Source(c.points, c.markers));
    ASSERT_EQ(c.markers.empty() ? a.ByDistance(5.0) : a.ByLapPoints(), static_cast<int32_t>(c.laps)) << c.name;
    for (size_t i : c.ignored) a.GetLaps()[i]->SetIgnored(true);
    const auto& laps = a.GetLaps();
    EXPECT_NEAR(laps[0]->GetDistance(), c.firstKm, 0.02) << c.name;
    EXPECT_NEAR(static_cast<double>(laps[0]->GetDuration()) / kTicksPerSecond, c.firstSeconds, 2.0) << c.name;
    for (size_t i = 0; i < laps.size(); ++i) {
      EXPECT_EQ(laps[i]->IsBest(), static_cast<int>(i) == c.best) << c.name << " lap " << i;
      double average = 0, maximum = 0, minimum = 0;
      laps[i]->GetSpeedValues(average, maximum, minimum);
      EXPECT_LE(average, maximum) << c.name << " lap " << i;
      EXPECT_LE(minimum, average) << c.name << " lap " << i;
      if (laps[i]->GetDuration() / kTicksPerSecond <= 0) {
        EXPECT_EQ(maximum, 0.0) << c.name << " lap " << i;
      }
    }
  }
}

TEST(CSportLapAnalysis, ByTime) {
  struct Case {
    const char* name;
    TrackBuilder track;
    int32_t minutes;
    std::vector<std::pair<size_t, size_t>> laps;
    size_t best;
  };
  TrackBuilder tenMinutes;
  tenMinutes.points.push_back(Point(0, 0, 0, 36));
  tenMinutes.Ride(600, 36);
  TrackBuilder gap;
  gap.points.push_back(Point(0, 0, 0, 36));
  gap.Ride(120, 36).Ride(1, 36, 600).Ride(120, 36);
  std::vector<Case> cases;
  cases.push_back({"ten minutes by three", tenMinutes, 3, {{0, 240}, {240, 420}, {420, 600}}, 0});
  cases.push_back({"minutes below 1 count as 1", tenMinutes, 0, {}, 0});
  // The 10-minute gap is longer than two laps: two empty laps, then the lap across the gap.
  cases.push_back({"gap", gap, 3, {{0, 0}, {0, 0}, {0, 123}, {123, 181}, {181, 241}}, 2});
  for (const Case& c : cases) {
    CSportLapAnalysis a(nullptr, Source(c.track.points));
    const int32_t n = a.ByTime(c.minutes);
    if (c.laps.empty()) {
      EXPECT_EQ(n, 9) << c.name;
      continue;
    }
    ASSERT_EQ(n, static_cast<int32_t>(c.laps.size())) << c.name;
    for (size_t i = 0; i < c.laps.size(); ++i) {
      EXPECT_EQ(a.GetLaps()[i]->GetStartRow(), c.laps[i].first) << c.name << " lap " << i;
      EXPECT_EQ(a.GetLaps()[i]->GetEndRow(), c.laps[i].second) << c.name << " lap " << i;
    }
    EXPECT_TRUE(a.GetLaps()[c.best]->IsBest()) << c.name;
    double average = 1, maximum = 1, minimum = 1;
    a.GetLaps()[0]->GetSpeedValues(average, maximum, minimum);
    if (c.laps[0].first == c.laps[0].second) {
      EXPECT_EQ(average + maximum + minimum, 0.0) << c.name;
    }
  }
}

TEST(CSportLapAnalysis, ByLapPointsOnACircuit) {
  struct Case {
    const char* name;
    std::vector<SportLapMarker_S> markers;
    int32_t laps;
    size_t splitsPerLap;
  } cases[] = {
      {"start and finish passed five times", {CircuitMarker(0.05, SportLapMarker_S::kStartFinish)}, 4, 1},
      {"start and finish points",
       {CircuitMarker(0.05, SportLapMarker_S::kStart), CircuitMarker(0.55, SportLapMarker_S::kFinish)}, 4, 1},
      {"a second start before the finish is ignored",
       {CircuitMarker(0.05, SportLapMarker_S::kStart), CircuitMarker(0.3, SportLapMarker_S::kStart),
        CircuitMarker(0.55, SportLapMarker_S::kFinish)},
       4, 1},
      {"split point",
       {CircuitMarker(0.05, SportLapMarker_S::kStartFinish), CircuitMarker(0.55, SportLapMarker_S::kSplit)}, 4, 2},
      // 60 m inside the circle: a pass within 90 m that never comes within 40 m.
      {"passed at 60 m", {CircuitMarker(0.3, SportLapMarker_S::kStartFinish, -0.06)}, 0, 0},
  };
  for (const Case& c : cases) {
    CSportLapAnalysis a(nullptr, Source(Circuit(4.0), c.markers));
    EXPECT_EQ(a.ByLapPoints(), c.laps) << c.name;
    EXPECT_EQ(a.CollectLapPoints().size(), c.markers.size()) << c.name;
    for (const auto& lap : a.GetLaps()) {
      EXPECT_EQ(lap->GetSplits().size(), c.splitsPerLap) << c.name;
      EXPECT_NE(lap->GetStartLapPoint(), nullptr) << c.name;
      EXPECT_NE(lap->GetEndLapPoint(), nullptr) << c.name;
      // Half a lap (start to finish) or a whole one.
      const double expected = c.markers.size() > 1 && c.markers[1].type != SportLapMarker_S::kSplit ? 0.5 : 1.0;
      EXPECT_NEAR(lap->GetDistance(), expected, 0.02) << c.name;
      EXPECT_NEAR(static_cast<double>(lap->GetDuration()) / kTicksPerSecond, expected * 100, 1.0) << c.name;
    }
  }
}

TEST(CSportLapAnalysis, PassingTimeIsInterpolated) {
  // 10 m a second; the lap point lies 3 m past row 10 (and 5 m aside): passed 0.3 s after it.
  const std::vector<SportTrackPoint_S> points = TrackBuilder().Ride(30, 36).points;
  CSportLapAnalysis a(nullptr, Source(points));
  a.ByDistance(100);
  const double north = 11 * 0.01 + 0.003;
  const uint64_t t = a.PassingTime(10, Marker(north, 0.005, 0));
  EXPECT_NEAR(static_cast<double>(t - points[10].time) / kTicksPerSecond, 0.3, 0.01);
  const uint64_t before = a.PassingTime(11, Marker(north, 0.005, 0));
  EXPECT_NEAR(static_cast<double>(before - points[10].time) / kTicksPerSecond, 0.3, 0.01);
}

TEST(CSportLapAnalysis, ShortLapsGroupsAndIgnoredLaps) {
  using M = SportLapMarker_S;
  // Straight ride north at 36 km/h with start-and-finish points: laps of 1, 1, 1 and 0.5 km.
  const std::vector<SportTrackPoint_S> straight = TrackBuilder().Ride(400, 36).points;
  std::vector<SportLapMarker_S> markers;
  for (double km : {0.1, 1.1, 2.1, 3.1, 3.6}) markers.push_back(Marker(km, 0, M::kStartFinish));
  CSportLapAnalysis shortLap(nullptr, Source(straight, markers));
  ASSERT_EQ(shortLap.ByLapPoints(), 3);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shortLap.GetLaps()[i]->GetNumber(), static_cast<int32_t>(i + 1));
  EXPECT_NEAR(LapSum(shortLap), 3.0, 0.02);

  // Four laps, a pause of 20 min (more than ten lap times), two more laps: a new group from 1.
  TrackBuilder paused;
  paused.Ride(350, 36).Stay(1200, 0.0).Ride(310, 36);
  markers.clear();
  for (double km : {0.1, 1.1, 2.1, 3.1, 4.1, 5.1, 6.1}) markers.push_back(Marker(km, 0, M::kStartFinish));
  CSportLapAnalysis groups(nullptr, Source(paused.points, markers, {1}));
  ASSERT_EQ(groups.ByLapPoints(), 6);
  const struct {
    int32_t number, group, counter;
  } expected[] = {{1, 1, 1}, {2, 1, 0}, {3, 1, 2}, {4, 1, 3}, {1, 2, 1}, {2, 2, 2}};
  for (size_t i = 0; i < 6; ++i) {
    const auto& lap = groups.GetLaps()[i];
    EXPECT_EQ(lap->GetNumber(), expected[i].number) << i;
    EXPECT_EQ(lap->GetGroup(), expected[i].group) << i;
    EXPECT_EQ(lap->GetLapCounter(), expected[i].counter) << i;
  }
  // The best lap is never an ignored one; lifting the ignore renumbers.
  EXPECT_FALSE(groups.GetBestLap()->IsIgnored());
  groups.GetLaps()[1]->SetIgnored(false);
  EXPECT_EQ(groups.GetLaps()[1]->GetLapCounter(), 2);
  EXPECT_EQ(groups.GetLaps()[3]->GetLapCounter(), 4);
}

TEST(CSportLapAnalysis, ReferenceLap) {
  const std::vector<SportTrackPoint_S> points = TrackBuilder().Ride(250, 36).points;
  CSportLapAnalysis a(nullptr, Source(points));
  ASSERT_EQ(a.ByDistance(1.0), 3);
  int64_t difference = 1;
  bool faster = true;
  a.GetLaps()[2]->CompareTimeToRef(difference, faster);
  EXPECT_EQ(difference, 0);
  EXPECT_FALSE(faster);
  EXPECT_EQ(a.GetLaps()[2]->GetDistanceToRef(), 0.0);
  a.SetRefLap(a.GetLaps()[0].get());
  a.GetLaps()[2]->CompareTimeToRef(difference, faster);
  EXPECT_TRUE(faster);
  EXPECT_EQ(difference, a.GetLaps()[0]->GetDuration() - a.GetLaps()[2]->GetDuration());
  EXPECT_NEAR(a.GetLaps()[2]->GetDistanceToRef(), a.GetLaps()[2]->GetDistance() - a.GetLaps()[0]->GetDistance(), 1e-12);
  a.GetLaps()[0]->CompareTimeToRef(difference, faster);
  EXPECT_FALSE(faster);
  EXPECT_EQ(difference, 0);
  // A rebuild drops the laps and with them the reference.
  a.ByDistance(1.0);
  EXPECT_EQ(a.GetRefLap(), nullptr);
}

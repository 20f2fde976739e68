#include "SportDriftRemoval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SportTestPoints.h"

using sporttest::Point;
using sporttest::TrackBuilder;

namespace {

struct Outcome {
  int32_t found = 0;
  size_t left = 0;
  std::vector<std::u16string> stops;
  std::vector<uint64_t> removedTimes;
};

// With a table, the passes use it instead of one of their own.
Outcome RunDrift(std::vector<SportTrackPoint_S> points, bool makePOIs = true,
                 SportPointTable* table = nullptr) {
  Outcome out;
  const SportStopHook stop = [&](const SportTrackPoint_S&, const utWString_C& text) {
    out.stops.emplace_back(text.GetStr());
    return makePOIs;
  };
  const SportRemoveHook removed = [&](const SportTrackPoint_S& p) { out.removedTimes.push_back(p.time); };
  out.found =
      table ? RemoveDriftPoints(points, stop, removed, *table) : RemoveDriftPoints(points, stop, removed);
  out.left = points.size();
  return out;
}

}  // namespace

TEST(SportDriftRemoval, KnownTracks) {
  struct Case {
    const char* name;
    std::vector<SportTrackPoint_S> points;
    int32_t found;
    size_t left;
    std::vector<std::u16string> stops;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, 0, 0, {}});
  cases.push_back({"steady ride", TrackBuilder().Ride(300, 18).points, 0, 300, {}});
  {
    // Point 200 jumps 1 km aside and 201 jumps back, 1 s apart: both go.
    TrackBuilder b;
    b.Ride(300, 18);
    b.points[200] = Point(201 * 18 / 3600.0 + 1.0, 0, 201, 18);
    cases.push_back({"jump and back", b.points, 2, 298, {}});
  }
  {
    // 10 s steps: about 0.42 km aside and back within 20 s, slower than a jump at the logged 50 km/h.
    TrackBuilder b;
    b.Ride(50, 18, 10);
    SportTrackPoint_S& s = b.points[30];
    s = Point(30 * 0.05 + 0.05, 0.6, 310, 50);
    cases.push_back({"spike", b.points, 1, 49, {}});
  }
  {
    // Points without a fix lie nowhere: they add no distance and make no jump.
    TrackBuilder b;
    b.Ride(300, 18);
    for (size_t i : {100u, 101u, 250u}) b.points[i].lat = b.points[i].lon = -5000.0;
    cases.push_back({"points without a fix", b.points, 0, 300, {}});
  }
  cases.push_back(
      {"five slow points", TrackBuilder().Ride(100, 18).Ride(5, 1.0).Ride(100, 18).points, 4, 201, {}});
  cases.push_back(
      {"four slow points", TrackBuilder().Ride(100, 18).Ride(4, 1.0).Ride(100, 18).points, 0, 204, {}});
  // A stay of 1501 points keeps its first point, the stop point and its last two: 1497 go.
  cases.push_back({"stop of 25 min",
                   TrackBuilder().Ride(200, 18).Stay(1501).Ride(200, 18).points,
                   1497,
                   404,
                   {u"Stop for 24mins"}});
  cases.push_back(
      {"stop of 15 min", TrackBuilder().Ride(200, 18).Stay(901).Ride(200, 18).points, 897, 404, {}});
  cases.push_back({"stop of 75 min",
                   TrackBuilder().Ride(200, 18).Stay(4505).Ride(200, 18).points,
                   4501,
                   404,
                   {u"Stop for 1hr15mins"}});
  cases.push_back({"stop of 45 min",
                   TrackBuilder().Ride(200, 18).Stay(2705).Ride(200, 18).points,
                   2701,
                   404,
                   {u"Stop for 45mins"}});
  for (const Case& c : cases) {
    const Outcome out = RunDrift(c.points);
    EXPECT_EQ(out.found, c.found) << c.name;
    EXPECT_EQ(out.left, c.left) << c.name;
    EXPECT_EQ(out.stops, c.stops) << c.name;
    EXPECT_EQ(out.removedTimes.size(), c.points.size() - c.left) << c.name;
  }
}

TEST(SportDriftRemoval, KeptTableGivesTheResultsOfAFreshOne) {
  TrackBuilder jump;
  jump.Ride(300, 18);
  jump.points[200] = Point(201 * 18 / 3600.0 + 1.0, 0, 201, 18);
  // A long track leaves a large table; the jump track has as many points as the ride before it.
  const std::vector<SportTrackPoint_S> tracks[] = {
      TrackBuilder().Ride(200, 18).Stay(4505).Ride(200, 18).points,
      TrackBuilder().Ride(300, 18).points,
      jump.points,
      {},
      TrackBuilder().Ride(100, 18).Ride(5, 1.0).Ride(100, 18).points,
      TrackBuilder().Ride(200, 18).Stay(1501).Ride(200, 18).points,
  };
  SportPointTable kept;
  for (size_t i = 0; i < std::size(tracks); ++i) {
    const Outcome fresh = RunDrift(tracks[i]);
    const Outcome reused = RunDrift(tracks[i], true, &kept);
    EXPECT_EQ(reused.found, fresh.found) << i;
    EXPECT_EQ(reused.left, fresh.left) << i;
    EXPECT_EQ(reused.stops, fresh.stops) << i;
    EXPECT_EQ(reused.removedTimes, fresh.removedTimes) << i;
  }
  EXPECT_GT(kept.capacity(), 4000u);
}

TEST(SportDriftRemoval, JumpsNearTheStartTakeTheStart) {
  // A jump 50 s after the first point deletes the start up to the jump point.
  TrackBuilder b;
  b.Ride(300, 18);
  b.points[50] = Point(51 * 18 / 3600.0 + 1.0, 0, 51, 18);
  std::vector<SportTrackPoint_S> points = b.points;
  SportPointTable rows = BuildPointTable(points);
  MarkJumps(points, rows);
  for (size_t i = 0; i <= 51; ++i) EXPECT_NE(rows[i].mark, 0) << i;
  for (size_t i = 52; i < rows.size(); ++i) EXPECT_EQ(rows[i].mark, 0) << i;
}

TEST(SportDriftRemoval, JumpUsesTheLoggedSpeedAndZeroMeansTwo) {
  // 0.4 km in 10 s is 144 km/h: a jump against 2 km/h (speed 0) and against 10 km/h, not against
  // a logged 15 km/h; two points of one second apart are always a jump.
  struct Case {
    const char* name;
    double seconds;
    double speed;
    bool jump;
  } cases[] = {{"speed 0", 10, 0, true},
               {"speed 10", 10, 10, true},
               {"speed 15", 10, 15, false},
               {"same second", 0, 500, true}};
  for (const Case& c : cases) {
    std::vector<SportTrackPoint_S> points = {Point(0, 0, 0, 10), Point(0.4, 0, 1000, 10)};
    points[1].time = points[0].time + static_cast<uint64_t>(c.seconds * kTicksPerSecond);
    points[1].speed = c.speed;
    SportPointTable rows = BuildPointTable(points);
    MarkJumps(points, rows);
    EXPECT_EQ(rows[1].mark != 0, c.jump) << c.name;
  }
}

TEST(SportDriftRemoval, StopPointWithPOISurvivesTheSlowClusterPass) {
  // The last 10 points before the stay come in at 20 m a second but are logged at 1 km/h: the
  // approach keeps some of them, and with the stop point they form a slow cluster.
  const std::vector<SportTrackPoint_S> track =
      TrackBuilder().Ride(200, 18).Ride(10, 72, 1, 1.0).Stay(1501).Ride(200, 18).points;
  for (bool makePOI : {true, false}) {
    std::vector<SportTrackPoint_S> points = track;
    uint64_t stopTime = 0;
    const SportStopHook stop = [&](const SportTrackPoint_S& p, const utWString_C&) {
      stopTime = p.time;
      return makePOI;
    };
    RemoveDriftPoints(points, stop, nullptr);
    ASSERT_NE(stopTime, 0u);
    const bool kept =
        std::any_of(points.begin(), points.end(), [&](const auto& p) { return p.time == stopTime; });
    EXPECT_EQ(kept, makePOI) << (makePOI ? "with POI" : "without POI");
  }
  // A point that already has a VP gets no second POI.
  std::vector<SportTrackPoint_S> marked = TrackBuilder().Ride(200, 18).Stay(1501).Ride(200, 18).points;
  for (SportTrackPoint_S& p : marked) p.hasVP = true;
  const Outcome noNew = RunDrift(marked, true);
  EXPECT_TRUE(noNew.stops.empty());
  EXPECT_EQ(noNew.found, 1497);
}

// A stay holds one stop placemark: one made beside the stop point (by an earlier removal, whose
// points left the stay's centre elsewhere) keeps another from being made, in a later run and in
// the second round of one.
TEST(SportDriftRemoval, AStayWithAPlacemarkGetsNoSecondOne) {
  const std::vector<SportTrackPoint_S> track = TrackBuilder().Ride(200, 18).Stay(1501).Ride(200, 18).points;
  std::vector<SportTrackPoint_S> first = track;
  size_t stopIndex = 0;
  const SportStopHook stop = [&](const SportTrackPoint_S& p, const utWString_C&) {
    stopIndex = static_cast<size_t>(
        std::find_if(track.begin(), track.end(), [&](const auto& q) { return q.time == p.time; }) -
        track.begin());
    return true;
  };
  RemoveDriftPoints(first, stop, nullptr);
  ASSERT_GT(stopIndex, 200u);
  // Points of the stay (200 to 1700) other than the stop point.
  for (size_t beside : {stopIndex + 3, size_t{300}, size_t{900}, size_t{1600}}) {
    ASSERT_NE(beside, stopIndex);
    std::vector<SportTrackPoint_S> points = track;
    points[beside].hasVP = true;
    EXPECT_TRUE(RunDrift(points, true).stops.empty()) << beside;
  }
  const Outcome once = RunDrift(track, true);
  EXPECT_EQ(once.stops.size(), 1u) << "both rounds together";
}

TEST(SportDriftRemoval, StopWindowTooShortOrTooSmall) {
  // Fifteen points of a stay are fewer than 16: no stop, only the slow cluster pass acts.
  std::vector<SportTrackPoint_S> points = TrackBuilder().Ride(200, 18).Stay(12).Ride(200, 18).points;
  SportPointTable rows = BuildPointTable(points);
  EXPECT_TRUE(MarkStops(points, rows, nullptr).empty());
  for (const SportPointRow_S& row : rows) EXPECT_NE(row.mark, 2);
  // Standing still exactly: path length 0 inside the window, no stop.
  TrackBuilder still;
  still.Ride(200, 18);
  for (int i = 0; i < 100; ++i) {
    still.seconds += 1;
    still.points.push_back(Point(still.north, 0, still.seconds, 0.0));
  }
  still.Ride(200, 18);
  SportPointTable stillRows = BuildPointTable(still.points);
  MarkStops(still.points, stillRows, nullptr);
  for (const SportPointRow_S& row : stillRows) EXPECT_NE(row.mark, 2);
}

TEST(SportDriftRemoval, IdlePoints) {
  struct Case {
    const char* name;
    std::vector<SportTrackPoint_S> points;
    int32_t deleted;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      // Never above 35 km/h: nothing is cut, the activity keeps every point.
      {"never fast", TrackBuilder().Ride(100, 20).Ride(10, 0).points, 0},
      // 10 standing, 100 fast, 10 standing: the first 8 and the last 9 go.
      {"race", TrackBuilder().Ride(10, 0).Ride(100, 50).Ride(10, 0).points, 17},
      {"fast only", TrackBuilder().Ride(50, 60).points, 0},
  };
  // A kept table still holds the rows of the case before; the result is the same.
  SportPointTable kept = BuildPointTable(TrackBuilder().Ride(200, 0).points);
  for (const Case& c : cases) {
    std::vector<SportTrackPoint_S> points = c.points;
    size_t told = 0;
    EXPECT_EQ(RemoveIdlePoints(points, [&](const SportTrackPoint_S&) { ++told; }), c.deleted) << c.name;
    EXPECT_EQ(points.size(), c.points.size() - c.deleted) << c.name;
    EXPECT_EQ(told, static_cast<size_t>(c.deleted)) << c.name;
    EXPECT_EQ(points.empty(), c.points.empty()) << c.name;
    std::vector<SportTrackPoint_S> again = c.points;
    EXPECT_EQ(RemoveIdlePoints(again, nullptr, kept), c.deleted) << c.name << " with a kept table";
    EXPECT_EQ(again.size(), points.size()) << c.name << " with a kept table";
  }
}

/*
 * Runs short tracks through GraphStopTracker and compares the stopped time and top speed it
 * reports. The points go in by rising time, and the tracker is then finished, so that a stop still
 * open at the last point counts too.
 */
#include "GraphStopTracker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr int64_t kSecond = 10000000;

struct Point {
  int64_t second;
  double speed;
};

struct Result {
  int64_t stopped;
  double maxSpeed;
};

Result Track(const std::vector<Point>& points) {
  GraphStopTracker tracker;
  for (const Point& p : points) tracker.Add(p.second * kSecond, p.second * 1000, p.speed);
  // Braced initialisers are evaluated left to right, so Finish runs before MaxSpeed is read.
  return {tracker.Finish(), tracker.MaxSpeed()};
}

}  // namespace

TEST(GraphStopTrackerTest, StoppedTimeOfSlowRunsAndGaps) {
  // The slow run lasts from second 10 to second 610, which gives 600 stopped seconds; the ten
  // seconds up to the moving point at 620 do not count.
  std::vector<Point> tenSlowMinutes = {{0, 20.0}};
  for (int64_t s = 10; s <= 610; s += 10) tenSlowMinutes.push_back({s, 0.5});
  tenSlowMinutes.push_back({620, 20.0});
  struct Case {
    const char* name;
    std::vector<Point> points;
    int64_t stoppedSeconds;
    double maxSpeed;
  };
  // A gap between two moving points counts in full at 120 seconds and not at all at 60.
  const std::vector<Case> cases = {
      {"ten slow minutes between moving points", tenSlowMinutes, 600, 20.0},
      {"a single slow point", {{0, 20.0}, {10, 0.5}, {20, 20.0}}, 0, 20.0},
      {"a two-minute gap", {{0, 20.0}, {120, 20.0}}, 120, 20.0},
      {"a 60-second gap", {{0, 20.0}, {60, 20.0}}, 0, 20.0},
      {"3500 km/h counts as 0", {{0, 20.0}, {10, 3500.0}, {20, 0.2}, {30, 20.0}}, 10, 20.0},
      {"an open stop at the end", {{0, 20.0}, {10, 0.0}, {40, 0.0}}, 30, 20.0},
      {"a damaged speed", {{0, 20.0}, {10, std::numeric_limits<double>::quiet_NaN()}, {20, 20.0}}, 0, 20.0},
  };
  for (const Case& c : cases) {
    const Result r = Track(c.points);
    EXPECT_EQ(r.stopped, c.stoppedSeconds * kSecond) << c.name;
    EXPECT_EQ(r.maxSpeed, c.maxSpeed) << c.name;
  }
}

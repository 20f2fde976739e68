/*
 * Checks a track builder placed in front of another: it copies the points, flags a track start
 * after a pause longer than the given minutes, and passes the copy on. CopyingTrackBuilder takes
 * the place of the next builder and keeps what it received for comparison.
 */
#include "wayfarn/GapSplitTrackBuilder.h"

#include <gtest/gtest.h>

#include <vector>

#include "ParamLoggerFixture.h"

namespace {

constexpr int64_t k20260501 = 1777622400;  // 2026-05-01 08:00:00 UTC

struct In {
  int64_t seconds;  // after k20260501; below 0: an untimed point
  uint16_t ms;
  int32_t trackStart;
};

TEST(GapSplitTrackBuilderTest, PausesLongerThanTheSeparationStartTracks) {
  struct Case {
    const char* name;
    int32_t minutes;
    std::vector<In> points;
    std::vector<int32_t> starts;
  };
  // The comparison is exact to the millisecond: 3600 s equals 60 minutes and stays, 3600.001 s
  // splits. An untimed point is passed over, so the 3601 s run from the first point to the third,
  // which gets the flag.
  const Case cases[] = {
      {"exactly the separation stays", 60, {{0, 0, 0}, {3600, 0, 0}}, {0, 0}},
      {"a millisecond more splits", 60, {{0, 0, 0}, {3600, 1, 0}}, {0, 1}},
      {"measured between usable points", 60, {{0, 0, 0}, {-1, 0, 0}, {3601, 0, 0}}, {0, 0, 1}},
      {"a start the logger flagged stays", 60, {{0, 0, 0}, {5, 0, 1}}, {0, 1}},
      {"time running back is left to the builder", 1, {{600, 0, 0}, {0, 0, 0}}, {0, 0}},
      {"no separation", 0, {{0, 0, 0}, {86400, 0, 0}}, {0, 0}},
      {"negative separation", -5, {{0, 0, 0}, {86400, 0, 0}}, {0, 0}},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    for (const In& in : c.points) {
      LogPoint p;
      p.validity = 1;
      p.time = in.seconds < 0 ? 0 : k20260501 + in.seconds;
      p.milliseconds = in.ms;
      p.latitude = 52.5;
      p.longitude = 13.4;
      p.trackStart = in.trackStart;
      points.Add(p);
    }
    CopyingTrackBuilder next;
    // A result of 7 coming back from BuildTracks shows that the next builder's answer is passed
    // through.
    next.result = 7;
    GapSplitTrackBuilder builder(next, c.minutes);
    LoggerProgress progress;
    EXPECT_EQ(builder.BuildTracks(points, progress), 7) << c.name;
    ASSERT_EQ(next.copied.size(), c.starts.size()) << c.name;
    for (size_t i = 0; i < c.starts.size(); ++i)
      EXPECT_EQ(next.copied[i].trackStart, c.starts[i]) << c.name << i;
    EXPECT_EQ(points.GetAt(static_cast<int32_t>(c.points.size()) - 1)->trackStart, c.points.back().trackStart)
        << c.name << ": the caller's points stay as they were";
  }
}

}  // namespace

/*
 * Checks which point indices RouteShapePoints keeps when a line has more points than allowed. Bent
 * builds a line with at most one corner, and the table test checks the count, order, ends, corner
 * and spacing of the result. The last test covers input that needs no thinning.
 */
#include "carvello/RouteShapePoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// `count` points eastward along the equator, 0.001 degrees apart; from `corner` on they turn north.
std::vector<duCoordinate_C> Bent(size_t count, size_t corner) {
  std::vector<duCoordinate_C> points;
  for (size_t i = 0; i < count; ++i) {
    // East stops growing at the corner: with corner 60, point 60 is (0.060, 0) and point 61 is
    // (0.060, 0.001). A corner equal to count is never reached, so the line stays straight.
    const double east = 0.001 * static_cast<double>(std::min(i, corner));
    const double north = i > corner ? 0.001 * static_cast<double>(i - corner) : 0.0;
    points.emplace_back(east, north, 0.0);
  }
  return points;
}

TEST(RouteShapePointsTest, KeepsTheEndsTheCornersAndEvenlySpreadPointsOfStraightRuns) {
  struct Case {
    const char* name;
    size_t count;
    size_t corner;
    size_t keep;
  };
  const Case cases[] = {
      {"straight", 200, 200, 99},
      {"one corner", 150, 60, 99},
      {"corner near the end", 1000, 990, 99},
      {"ends only", 50, 20, 2},
  };
  for (const Case& c : cases) {
    const std::vector<size_t> kept = RouteShapePoints(Bent(c.count, c.corner), c.keep);
    ASSERT_EQ(kept.size(), c.keep) << c.name;
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << c.name;
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << c.name << ": an index twice";
    EXPECT_EQ(kept.front(), 0u) << c.name;
    EXPECT_EQ(kept.back(), c.count - 1) << c.name;
    // Two kept points are already used up by the ends, leaving none for the corner.
    if (c.keep < 3) continue;
    if (c.corner < c.count)
      EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), c.corner)) << c.name << ": the corner is lost";
    // Evenly spread: no gap much wider than the points kept allow.
    const size_t widest = (c.count - 1 + c.keep - 2) / (c.keep - 1) + 1;
    // For 200 straight points and 99 kept, widest is (199 + 97) / 98 + 1 = 4.
    for (size_t i = 1; i < kept.size(); ++i)
      EXPECT_LE(kept[i] - kept[i - 1], widest + (c.corner < c.count ? c.count / c.keep : 0))
          << c.name << " at " << i;
  }
}

TEST(RouteShapePointsTest, NoMorePointsThanKeptGivesEveryIndex) {
  const std::vector<size_t> kept = RouteShapePoints(Bent(99, 40), 99);
  ASSERT_EQ(kept.size(), 99u);
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], i);
  EXPECT_TRUE(RouteShapePoints({}, 99).empty());
}

}  // namespace

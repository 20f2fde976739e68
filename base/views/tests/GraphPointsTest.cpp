/*
 * Checks the way from a series' records to points on the screen and back to the point under the
 * mouse. Records are thinned where many share one x, cut down to the visible range, then shifted
 * into the plot rectangle. The two searches run over the resulting screen points of several series
 * and answer with a series and an index, or with -1 when nothing is found.
 */
#include "GraphPoints.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ascending x from 0, one record each, rows numbered.
std::vector<GraphRecord_S> Line(int count, int64_t firstX = 0) {
  std::vector<GraphRecord_S> records;
  for (int i = 0; i < count; ++i) records.push_back({firstX + i, 0, i});
  return records;
}

std::vector<int64_t> Ys(const std::vector<GraphRecord_S>& records, size_t from, size_t to) {
  std::vector<int64_t> ys;
  for (size_t i = from; i < to; ++i) ys.push_back(records[i].y);
  return ys;
}

}  // namespace

TEST(GraphPointsTest, ThinningKeepsTheRunsEndsAndExtremes) {
  struct Case {
    const char* name;
    std::vector<int64_t> run;
    std::vector<int64_t> kept;
  };
  // The run's first, lowest, highest and last values all differ, so each of the four has to
  // survive as a record of its own.
  std::vector<int64_t> fortyFromFiveToFour(40, 3);
  fortyFromFiveToFour.front() = 5;
  fortyFromFiveToFour[10] = 1;
  fortyFromFiveToFour[20] = 9;
  fortyFromFiveToFour.back() = 4;
  // A record that fills several roles is kept once. In {2, 0, 8, 8} the first is 2, the minimum 0
  // and the maximum 8, and the last 8 adds nothing new.
  const std::vector<Case> cases = {
      {"5 reaching 1 and 9 ending at 4", fortyFromFiveToFour, {5, 1, 9, 4}},
      {"flat run", std::vector<int64_t>(40, 7), {7}},
      {"extremes at the ends", {1, 3, 5, 9}, {1, 9}},
      {"last equal to the kept maximum", {2, 0, 8, 8}, {2, 0, 8}},
  };
  for (const Case& c : cases) {
    // 60 single records, then the run at one x, then 60 more.
    std::vector<GraphRecord_S> records = Line(60);
    // Rows keep counting through all three parts, so the final record's row is row - 1. The 120
    // single records also lift every case above the size at which thinning starts.
    int row = 60;
    for (int64_t y : c.run) records.push_back({60, y, row++});
    for (int i = 0; i < 60; ++i) records.push_back({61 + i, 0, row++});
    ThinPoints(records);
    // This must stop the test on a mismatch, since Ys below indexes the records without a bounds
    // check.
    ASSERT_EQ(records.size(), 120 + c.kept.size()) << c.name;
    EXPECT_EQ(Ys(records, 60, 60 + c.kept.size()), c.kept) << c.name;
    EXPECT_EQ(records.back().row, row - 1) << c.name;
  }
}

TEST(GraphPointsTest, ThinningLeavesShortSeriesAndEndsWithTheLastRecordOnce) {
  // All 99 records share one x and one y, so they would collapse if thinning ran. It starts at 100
  // records, the size used below.
  std::vector<GraphRecord_S> few(99, GraphRecord_S{5, 1, 0});
  ThinPoints(few);
  EXPECT_EQ(few.size(), 99u);

  // One column: the last record has the first's y, so the run alone would drop it.
  std::vector<GraphRecord_S> column;
  for (int i = 0; i < 100; ++i) column.push_back({0, i == 50 ? 9 : 2, i});
  ThinPoints(column);
  ASSERT_EQ(column.size(), 3u);
  EXPECT_EQ(column[1].y, 9);
  EXPECT_EQ(column.back().row, 99);
}

TEST(GraphPointsTest, VisibleRangeReachesOneRecordBeyondEachEdge) {
  const std::vector<GraphRecord_S> records = {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}, {30, 0, 3}, {40, 0, 4}};
  struct Case {
    const char* name;
    int64_t left, right;
    size_t first, last;
  };
  // An edge between records widens the range to the next record outside, so that a line can be
  // drawn up to the plot's border: 15 to 25 takes the records at 10 and 30. An edge exactly on a
  // record stops there, and a view past the end yields the last record alone.
  const std::vector<Case> cases = {
      {"edges on records", 10, 30, 1, 3},
      {"edges between records", 15, 25, 1, 3},
      {"everything", -5, 100, 0, 4},
      {"past the end", 45, 60, 4, 4},
  };
  for (const Case& c : cases) {
    const GraphVisibleRange_S range = VisibleRange(records, c.left, c.right);
    EXPECT_EQ(range.first, c.first) << c.name;
    EXPECT_EQ(range.last, c.last) << c.name;
  }
  // With no records first lies above last, so a loop from first through last does not run.
  EXPECT_GT(VisibleRange({}, 0, 10).first, VisibleRange({}, 0, 10).last);
}

TEST(GraphPointsTest, ScreenPointsShiftXAndHoldYInsideThePlot) {
  const GraphRect_S plot{45, 35, 645, 235};
  const std::vector<GraphRecord_S> records = {{100, 50, 0}, {110, 500, 1}, {120, -3, 2}};
  std::vector<GraphScreenPoint_S> points;
  // A record's x becomes 45 + x - 100, so 120 lands on 65. Its y counts upwards from the bottom at
  // 235: 50 gives 185, while 500 and -3 leave the plot and are held at 35 and 235.
  BuildScreenPoints(records, plot, 100, points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 45);
  EXPECT_EQ(points[0].y, 185);
  EXPECT_EQ(points[1].y, 35);
  EXPECT_EQ(points[2].x, 65);
  EXPECT_EQ(points[2].y, 235);
}

TEST(GraphPointsTest, ScalingUsesSixtyFourBits) {
  // 3000000000 is already beyond 32 bits, and so is its product with the width. A span of 0 gives
  // 0 instead of a division by zero.
  EXPECT_EQ(ScaleX(3000000000, 600, 6000000000), 300);
  EXPECT_EQ(ScaleX(5, 600, 0), 0);
  // The height covers five steps: 600 * 200 / (5 * 1000) gives 24. Below, the minimum is
  // subtracted first, so 100 * 200 / 500 gives 40.
  EXPECT_EQ(ScaleY(600, 0, 1000, 200), 24);
  EXPECT_EQ(ScaleY(-100, -200, 100, 200), 40);
}

TEST(GraphPointsTest, NearestPointAlongXAtAnyHeight) {
  const std::vector<GraphScreenPoint_S> first = {{100, 10}, {140, 10}};
  const std::vector<GraphScreenPoint_S> second = {{118, 300}, {200, 0}};
  struct Case {
    const char* name;
    int32_t x;
    int32_t series, index;
  };
  // Height plays no part: at 115 the point at 118 wins by 3 px, although its y is 300. At 170 the
  // points at 140 and 200 are both 30 px away, and the earlier series wins.
  const std::vector<Case> cases = {
      {"left of every point", 0, 0, 0},
      {"nearer the second series in x, far in y", 115, 1, 0},
      {"a tie goes to the earlier series", 170, 0, 1},
      {"right of every point", 900, 1, 1},
  };
  for (const Case& c : cases) {
    const std::span<const GraphScreenPoint_S> series[] = {first, second};
    const GraphHit_S hit = FindNearestPointInX(series, c.x);
    EXPECT_EQ(hit.series, c.series) << c.name;
    EXPECT_EQ(hit.index, c.index) << c.name;
  }
  const std::span<const GraphScreenPoint_S> none[] = {{}, {}};
  EXPECT_EQ(FindNearestPointInX(none, 5).index, -1);
}

TEST(GraphPointsTest, NearestPointWithinFivePixels) {
  const std::vector<GraphScreenPoint_S> first = {{100, 100}, {104, 100}};
  const std::vector<GraphScreenPoint_S> second = {{101, 101}, {95, 100}};
  struct Case {
    const char* name;
    int32_t x, y;
    int32_t series, index;
  };
  // The box is half open, measured as the point minus the mouse position. At 109 the point at 104
  // lies at -5 and is found; at 90 the point at 95 lies at +5 and is not.
  const std::vector<Case> cases = {
      {"on a point of the first series", 104, 100, 0, 1},
      {"nearer point of the second series", 101, 102, 1, 0},
      {"box includes -5", 109, 100, 0, 1},
      {"box excludes +5", 90, 100, -1, -1},
      {"far from all", 200, 200, -1, -1},
  };
  for (const Case& c : cases) {
    const std::span<const GraphScreenPoint_S> series[] = {first, second};
    const GraphHit_S hit = FindNearestPoint(series, c.x, c.y);
    EXPECT_EQ(hit.series, c.series) << c.name;
    EXPECT_EQ(hit.index, c.index) << c.name;
  }
}

/*
 * Checks the pure pixel arithmetic behind the map handles: distances for hit testing, anchors and
 * placement of labels, and the size of the info balloon. The functions take plain points, sizes
 * and rectangles, so no window or application is needed. The tables favour values on and just
 * beyond a limit, which pins down whether each limit is inclusive.
 */
#include "wayfarn/ui/maps/MapHandleGeometry.h"

#include <gtest/gtest.h>

using namespace MapHandleGeometry;

// Offsets of 3 and 4 pixels give a distance of exactly 5. The truncated foot matters in the fifth
// case, where an exact foot would give about 0.71 instead of 1.
TEST(MapHandleGeometryTest, PointToSegmentDistance) {
  struct Case {
    QPoint a, b, p;
    double distance;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, 3}, 3.0},      // over the middle
      {{0, 0}, {10, 0}, {-3, 4}, 5.0},     // before the start: the start
      {{0, 0}, {10, 0}, {13, 4}, 5.0},     // beyond the end: the end
      {{4, 4}, {4, 4}, {7, 8}, 5.0},       // no length: the end point
      {{0, 0}, {3, 3}, {0, 1}, 1.0},       // foot (0.5, 0.5) truncated to (0, 0)
      {{0, 0}, {0, 10}, {2, 10}, 2.0},     // at the end exactly
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ScreenPointToSegmentDistance(c.a, c.b, c.p), c.distance) << c.p.x();
  EXPECT_DOUBLE_EQ(ScreenDistance({1, 1}, {4, 5}), 5.0);
}

TEST(MapHandleGeometryTest, LabelsMoveAwayFromTheEdges) {
  const QSize client(800, 600);
  // The label goes 15 pixels left of the point and 15 below it: 100 - 15 = 85 and 100 + 15 = 115.
  EXPECT_EQ(LabelAnchor({100, 100}, client), QPoint(85, 115));
  EXPECT_EQ(LabelAnchor({600, 100}, client), QPoint(385, 115));  // 585 > 500: 200 left
  EXPECT_EQ(LabelAnchor({100, 500}, client), QPoint(85, 395));   // 515 > 480: 120 up
  EXPECT_EQ(LabelAnchor({515, 465}, client), QPoint(500, 480));   // on both limits: stays
}

TEST(MapHandleGeometryTest, LabelsAreShiftedInsideAndKeptApart) {
  const QRect bounds(0, 0, 800, 600);
  const QRect below(100, 100, 60, 20);
  const QRect above(100, 60, 60, 20);
  // A candidate is first shifted into the bounds and then tested against the placed labels. At x
  // 780 a 60 wide label ends at 840, so it moves 40 left to 740, where it meets the placed label
  // covering 700 to 749.
  struct Case {
    const char* name;
    std::vector<QRect> candidates;
    std::vector<QRect> placed;
    QRect expected;
  } cases[] = {
      {"free: as wanted", {below, above}, {}, below},
      {"taken: the next candidate", {below, above}, {QRect(150, 110, 40, 20)}, above},
      {"touching is no overlap", {below, above}, {QRect(160, 100, 40, 20)}, below},
      {"all taken: the first", {below, above}, {QRect(90, 50, 200, 100)}, below},
      {"past the right edge", {QRect(780, 100, 60, 20)}, {}, QRect(740, 100, 60, 20)},
      {"past the bottom edge", {QRect(100, 590, 60, 20)}, {}, QRect(100, 580, 60, 20)},
      {"past the top left corner", {QRect(-10, -5, 60, 20)}, {}, QRect(0, 0, 60, 20)},
      {"wider than the window: at its left", {QRect(50, 10, 900, 20)}, {}, QRect(0, 10, 900, 20)},
      {"shifted in, then taken: the next", {QRect(780, 100, 60, 20), QRect(700, 60, 60, 20)},
       {QRect(700, 100, 50, 20)}, QRect(700, 60, 60, 20)},
      {"no candidate", {}, {}, QRect()},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceLabel(c.candidates, c.placed, bounds), c.expected) << c.name;
}

TEST(MapHandleGeometryTest, LongPagesOpenTheLargeBalloon) {
  // 500 characters still get the small size; the step comes with the 501st.
  EXPECT_EQ(PopupContentSize(500), QSize(200, 100));
  EXPECT_EQ(PopupContentSize(501), QSize(400, 300));
}

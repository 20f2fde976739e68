#include "wayfarn/ui/maps/MapHandleGeometry.h"

#include <gtest/gtest.h>

using namespace MapHandleGeometry;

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
  EXPECT_EQ(LabelAnchor({100, 100}, client), QPoint(85, 115));
  EXPECT_EQ(LabelAnchor({600, 100}, client), QPoint(385, 115));  // 585 > 500: 200 left
  EXPECT_EQ(LabelAnchor({100, 500}, client), QPoint(85, 395));   // 515 > 480: 120 up
  EXPECT_EQ(LabelAnchor({515, 465}, client), QPoint(500, 480));   // on both limits: stays
}

TEST(MapHandleGeometryTest, LongPagesOpenTheLargeBalloon) {
  EXPECT_EQ(PopupContentSize(500), QSize(200, 100));
  EXPECT_EQ(PopupContentSize(501), QSize(400, 300));
}

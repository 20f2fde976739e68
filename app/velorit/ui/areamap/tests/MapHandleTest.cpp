/*
 * Checks the pixel geometry with hand-worked numbers, and which object types vrkObjHdl_V::Create
 * makes a handle for.
 */
#include <gtest/gtest.h>

#include "velorit/ui/areamap/MapHandleGeometry.h"
#include "vrkObj.h"
#include "velorit/ui/areamap/vrkObjHdl_V.h"

namespace {

TEST(MapHandleGeometryTest, SegmentDistanceTakesTheNearestPointOfTheSegment) {
  struct Case {
    const char* name;
    QPoint a, b, p;
    double distance;
  };
  // In the truncated case t is 30 / 200 = 0.15, so the foot (1.5, 1.5) becomes (1, 1), which is 1
  // across and 2 down from (0, 3).
  const Case cases[] = {
      {"before the start", {0, 0}, {10, 0}, {-3, 4}, 5.0},
      {"beyond the end", {0, 0}, {10, 0}, {13, 4}, 5.0},
      {"foot point", {0, 0}, {10, 0}, {4, 7}, 7.0},
      {"foot point truncated", {0, 0}, {10, 10}, {0, 3}, std::hypot(1.0, 2.0)},
      {"zero length", {5, 5}, {5, 5}, {8, 9}, 5.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ScreenPointToSegmentDistance(c.a, c.b, c.p), c.distance, 1e-9) << c.name;
  EXPECT_DOUBLE_EQ(ScreenDistance({1, 1}, {4, 5}), 5.0);
}

TEST(MapHandleGeometryTest, LabelsNearTheCornerMoveLeftAndUp) {
  const QRect client(0, 0, 800, 600);
  EXPECT_EQ(PlaceLabel({100, 100}, client), QPoint(85, 115));
  // right() is 799 and bottom() 599, so the limits are 499 and 479; the start (775, 605) passes
  // both.
  EXPECT_EQ(PlaceLabel({790, 590}, client), QPoint(775 - 200, 605 - 120));
  EXPECT_EQ(PlaceLabel({790, 100}, client), QPoint(575, 115));
  EXPECT_EQ(PlaceLabel({100, 590}, client), QPoint(85, 485));
}

TEST(MapHandleTest, OnlyPointsWaypointsAndLinesHaveHandles) {
  for (uint8_t type = 1; type <= 19; ++type) {
    // Everything but the type code is zero, so Create has to choose by that code alone.
    vrkObj_C object{};
    object.typeCode = type;
    const bool expected = type == kVrkPOI || type == kVrkWP || type == kVrkLine;
    EXPECT_EQ(vrkObjHdl_V::Create(&object) != nullptr, expected) << int(type);
  }
}

}  // namespace

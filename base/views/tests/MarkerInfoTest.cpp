#include "MarkerInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(MarkerInfoTest, MarkTakesTheNearerRowTiesGoLater) {
  std::vector<GraphRow_S> rows(3);
  rows[0].time = 0;
  rows[1].time = 100;
  rows[2].time = 200;
  struct Case {
    int64_t mark;
    int32_t row;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {40, 0}, {50, 1}, {60, 1}, {200, 2}, {-10, 0}, {201, -1}}) {
    EXPECT_EQ(FindMarkRow(rows, true, c.mark), c.row) << c.mark;
  }
  EXPECT_EQ(FindMarkRow(rows, false, 1), -1);
}

TEST(MarkerInfoTest, SegmentBetweenTwoPoints) {
  MarkerEnd_S a{1000000000, 10.0, 1000, 100.0, 48.0, 11.0};
  // Two minutes later, 1 km on, 20 m higher.
  MarkerEnd_S b{1000000000LL + 1200000000LL, 20.0, 2000, 120.0, 48.1, 11.1};
  MarkerInfo_S info;
  FillMarkerInfo(b, a, 0, info);
  EXPECT_EQ(info.span, 1200000000);
  EXPECT_DOUBLE_EQ(info.distanceDifference, 1.0);
  EXPECT_DOUBLE_EQ(info.averageSpeed, 30.0);
  EXPECT_DOUBLE_EQ(info.speedDifference, -10.0);
  EXPECT_DOUBLE_EQ(info.altitudeDifference, -20.0);
  EXPECT_DOUBLE_EQ(info.grade, -2.0);
  EXPECT_DOUBLE_EQ(info.verticalSpeed, -10.0);
  EXPECT_DOUBLE_EQ(info.latitude1, 48.1);
}

TEST(MarkerInfoTest, DistancesComeBackInKm) {
  MarkerEnd_S a{0, 0.0, 0, 0.0, 0.0, 0.0};
  MarkerEnd_S b{10000000, 0.0, 5400, 0.0, 0.0, 0.0};
  MarkerInfo_S info;
  FillMarkerInfo(a, b, 2, info);
  EXPECT_NEAR(info.distance2, 10.0008, 0.00005);
  FillMarkerInfo(a, b, 1, info);
  EXPECT_NEAR(info.distance2, 5.4 / 0.621504, 1e-9);
}

TEST(MarkerInfoTest, SubSecondSpanUsesItsExactSeconds) {
  // Half a second, 10 m and 1 km/h faster.
  MarkerEnd_S a{0, 10.0, 0, 0.0, 0.0, 0.0};
  MarkerEnd_S b{5000000, 11.0, 10, 0.0, 0.0, 0.0};
  MarkerInfo_S info;
  FillMarkerInfo(a, b, 0, info);
  EXPECT_TRUE(std::isfinite(info.averageSpeed));
  EXPECT_NEAR(info.averageSpeed, 72.0, 1e-9);
  EXPECT_NEAR(info.acceleration, 1000.0 / 3600.0 / 0.5, 1e-9);
  EXPECT_EQ(info.verticalSpeed, 0.0);

  FillMarkerInfo(a, a, 0, info);
  EXPECT_EQ(info.averageSpeed, 0.0);
  EXPECT_EQ(info.acceleration, 0.0);
}

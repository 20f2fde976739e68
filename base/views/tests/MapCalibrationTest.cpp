#include "MapCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// An exact affine map: longitude and latitude of a pixel, with a little rotation and shear.
void AffineMap(double x, double y, double& lon, double& lat) {
  lon = 8.5 + 0.0010 * x + 0.0002 * y;
  lat = 47.2 + 0.0001 * x - 0.0007 * y;
}

void AddAffinePoints(MapCalibration& cal, const std::vector<std::pair<int32_t, int32_t>>& pixels) {
  for (const auto& [x, y] : pixels) {
    double lon = 0.0;
    double lat = 0.0;
    AffineMap(x, y, lon, lat);
    ASSERT_TRUE(cal.AddPoint(x, y, lon, lat));
  }
}

// Two points 100 pixels apart along the image's x axis whose map direction is turned by degrees.
MapCalibration TurnedPair(double degrees) {
  const double a = degrees * kPi / 180.0;
  const double d = 0.01;
  const double lat0 = 45.0;
  const double lat1 = lat0 + d * std::sin(a);
  const double c = std::cos((lat0 + lat1) / 2.0 * kPi / 180.0);
  MapCalibration cal;
  cal.AddPoint(0, 0, 7.0, lat0);
  cal.AddPoint(100, 0, 7.0 + d * std::cos(a) / c, lat1);
  return cal;
}

}  // namespace

TEST(MapCalibrationTest, PointTable) {
  MapCalibration cal;
  EXPECT_EQ(cal.GetCount(), 0);
  EXPECT_FALSE(cal.IsCalibrated());
  EXPECT_TRUE(cal.AddPoint(10, 20, 8.0, 47.0));
  EXPECT_TRUE(cal.AddPoint(30, 40, 8.1, 47.1));
  EXPECT_TRUE(cal.AddPoint(50, 60, 8.2, 47.2));
  EXPECT_TRUE(cal.IsCalibrated());

  // The same pixel, and the same coordinate, replace the point in place.
  EXPECT_TRUE(cal.AddPoint(30, 40, 9.0, 46.0));
  EXPECT_TRUE(cal.AddPoint(70, 80, 8.2, 47.2));
  EXPECT_EQ(cal.GetCount(), 3);
  MapCalibration::RefPoint p;
  ASSERT_TRUE(cal.GetPoint(1, p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.lon, 9.0);
  EXPECT_EQ(p.lat, 46.0);
  ASSERT_TRUE(cal.GetPoint(2, p));
  EXPECT_EQ(p.x, 70);
  EXPECT_EQ(p.y, 80);
  EXPECT_FALSE(cal.GetPoint(3, p));
  EXPECT_FALSE(cal.GetPoint(-1, p));

  // Positions that are no coordinates are refused.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(cal.AddPoint(1, 1, nan, 47.0));
  EXPECT_FALSE(cal.AddPoint(1, 1, 8.0, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(cal.AddPoint(1, 1, 180.5, 47.0));
  EXPECT_FALSE(cal.AddPoint(1, 1, 8.0, -90.5));
  EXPECT_EQ(cal.GetCount(), 3);

  // Removal keeps the order of the rest.
  EXPECT_FALSE(cal.RemovePoint(31, 40));
  EXPECT_TRUE(cal.RemovePoint(10, 20));
  EXPECT_EQ(cal.GetCount(), 2);
  ASSERT_TRUE(cal.GetPoint(0, p));
  EXPECT_EQ(p.x, 30);
  ASSERT_TRUE(cal.GetPoint(1, p));
  EXPECT_EQ(p.x, 70);
}

TEST(MapCalibrationTest, TableIsBounded) {
  MapCalibration cal;
  for (int32_t i = 0; i < MapCalibration::kMaxPoints; ++i)
    ASSERT_TRUE(cal.AddPoint(i, 2 * i, i * 0.001, i * 0.002)) << i;
  EXPECT_FALSE(cal.AddPoint(-5, -5, -1.0, -1.0));
  EXPECT_EQ(cal.GetCount(), MapCalibration::kMaxPoints);
  // A full table still takes replacements.
  EXPECT_TRUE(cal.AddPoint(0, 0, 0.5, 0.5));
}

TEST(MapCalibrationTest, NoPointsNoFit) {
  MapCalibration cal;
  EXPECT_FALSE(cal.Fit());
  double lon = 1.0;
  double lat = 1.0;
  EXPECT_FALSE(cal.PixelToCoordinate(5, 5, lon, lat));
  EXPECT_EQ(lon, 0.0);
  EXPECT_EQ(lat, 0.0);
  int32_t x = 1;
  int32_t y = 1;
  EXPECT_FALSE(cal.CoordinateToPixel(8.0, 47.0, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  cal.AddPoint(0, 0, 8.0, 47.0);
  EXPECT_FALSE(cal.Fit());
  EXPECT_FALSE(cal.PixelToCoordinate(0.0, 0.0, lon, lat));
  // Two points at one pixel or at one coordinate give nothing to fit.
  MapCalibration same;
  same.AddPoint(0, 0, 8.0, 47.0);
  same.AddPoint(0, 0, 8.5, 47.5);
  same.AddPoint(10, 10, 8.5, 47.5);
  EXPECT_EQ(same.GetCount(), 1);
}

TEST(MapCalibrationTest, TwoPointsOneAboveTheOther) {
  MapCalibration cal;
  cal.AddPoint(100, 100, 10.0, 50.0);
  cal.AddPoint(100, 200, 10.0, 49.9);
  ASSERT_TRUE(cal.Fit());
  const double c = std::cos(49.95 * kPi / 180.0);
  double lon = 0.0;
  double lat = 0.0;
  // No rotation: moving along x changes only the longitude, by the same scale as y after cos(lat).
  ASSERT_TRUE(cal.PixelToCoordinate(200, 100, lon, lat));
  EXPECT_NEAR(lon, 10.0 + 0.1 / c, 1e-12);
  EXPECT_EQ(lat, 50.0);
  ASSERT_TRUE(cal.PixelToCoordinate(100, 150, lon, lat));
  EXPECT_NEAR(lon, 10.0, 1e-15);
  EXPECT_NEAR(lat, 49.95, 1e-12);
  // A reference point's own pixel gives exactly its coordinate.
  ASSERT_TRUE(cal.PixelToCoordinate(100, 100, lon, lat));
  EXPECT_EQ(lon, 10.0);
  EXPECT_EQ(lat, 50.0);

  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(cal.CoordinateToPixel(10.0 + 0.1 / c, 49.95, x, y));
  EXPECT_NEAR(x, 200.0, 1e-9);
  EXPECT_NEAR(y, 150.0, 1e-9);
  // The whole-pixel form cuts toward zero.
  int32_t ix = 0;
  int32_t iy = 0;
  ASSERT_TRUE(cal.CoordinateToPixel(10.0 + 0.1007 / c, 49.9505, ix, iy));
  EXPECT_EQ(ix, 200);  // 200.7
  EXPECT_EQ(iy, 149);  // 149.5
  ASSERT_TRUE(cal.CoordinateToPixel(10.0 - 0.1007 / c, 50.0495, ix, iy));
  EXPECT_EQ(ix, 0);   // -0.7
  EXPECT_EQ(iy, 50);  // 50.5
}

TEST(MapCalibrationTest, SmallRotationsAreIgnored) {
  struct Case {
    double degrees;
    bool kept;
  };
  const std::vector<Case> cases = {{0.0, false}, {2.0, false}, {-2.0, false}, {2.9, false},
                                   {4.0, true},  {-4.0, true}, {30.0, true}};
  for (const Case& c : cases) {
    MapCalibration cal = TurnedPair(c.degrees);
    MapCalibration::RefPoint second;
    ASSERT_TRUE(cal.GetPoint(1, second));
    double lon = 0.0;
    double lat = 0.0;
    ASSERT_TRUE(cal.PixelToCoordinate(100, 0, lon, lat)) << c.degrees;
    if (c.kept) {
      EXPECT_NEAR(lon, second.lon, 1e-12) << c.degrees;
      EXPECT_NEAR(lat, second.lat, 1e-12) << c.degrees;
    } else {
      EXPECT_EQ(lat, 45.0) << c.degrees;
    }
  }
}

TEST(MapCalibrationTest, RotationNearHalfTurnIsSmall) {
  // Pixel x runs east, the second point lies west of the first: both directions are near +-180
  // degrees, on opposite sides, and differ by less than a degree.
  MapCalibration cal;
  cal.AddPoint(100, 0, 11.0, 50.0);
  cal.AddPoint(0, 1, 10.0, 50.0001);
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(cal.PixelToCoordinate(0, 0, lon, lat));
  EXPECT_EQ(lat, 50.0);
  EXPECT_NEAR(lon, 10.0, 1e-3);
}

TEST(MapCalibrationTest, AffineFitIsExactOnAnAffineMap) {
  MapCalibration cal;
  AddAffinePoints(cal, {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}, {500, 400}, {250, 700}});
  ASSERT_TRUE(cal.Fit());
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{10.5, 20.25}, {999, 1}, {-300, 1200}}) {
    double lon = 0.0;
    double lat = 0.0;
    double expectedLon = 0.0;
    double expectedLat = 0.0;
    AffineMap(x, y, expectedLon, expectedLat);
    ASSERT_TRUE(cal.PixelToCoordinate(x, y, lon, lat));
    EXPECT_NEAR(lon, expectedLon, 1e-9) << x << "," << y;
    EXPECT_NEAR(lat, expectedLat, 1e-9) << x << "," << y;
    double px = 0.0;
    double py = 0.0;
    ASSERT_TRUE(cal.CoordinateToPixel(expectedLon, expectedLat, px, py));
    EXPECT_NEAR(px, x, 1e-6) << x << "," << y;
    EXPECT_NEAR(py, y, 1e-6) << x << "," << y;
  }
}

TEST(MapCalibrationTest, CollinearPointsGiveNoFit) {
  MapCalibration cal;
  AddAffinePoints(cal, {{0, 0}, {100, 100}, {200, 200}});
  EXPECT_TRUE(cal.IsCalibrated());
  EXPECT_FALSE(cal.Fit());
  double lon = 1.0;
  double lat = 1.0;
  EXPECT_FALSE(cal.PixelToCoordinate(50, 50, lon, lat));
  EXPECT_EQ(lon, 0.0);

  // Collinear on the map only (exactly representable differences).
  MapCalibration mapLine;
  mapLine.AddPoint(0, 0, 8.0, 47.0);
  mapLine.AddPoint(100, 0, 8.5, 47.5);
  mapLine.AddPoint(0, 100, 9.0, 48.0);
  EXPECT_FALSE(mapLine.Fit());

  // A fourth point off the line gives triples to fit from.
  AddAffinePoints(cal, {{0, 300}});
  ASSERT_TRUE(cal.Fit());
  double expectedLon = 0.0;
  double expectedLat = 0.0;
  AffineMap(50, 50, expectedLon, expectedLat);
  ASSERT_TRUE(cal.PixelToCoordinate(50, 50, lon, lat));
  EXPECT_NEAR(lon, expectedLon, 1e-9);
  EXPECT_NEAR(lat, expectedLat, 1e-9);
}

TEST(MapCalibrationTest, ReferenceChoice) {
  // A distorted map: each estimate depends on the reference it starts from.
  const std::vector<MapCalibration::RefPoint> points = {
      {0, 0, 8.0, 47.0}, {1000, 0, 9.0, 47.01}, {0, 1000, 8.02, 46.3}, {700, 1300, 9.1, 46.2}};
  auto build = [&](const std::vector<int32_t>& order, bool withFifth) {
    MapCalibration cal;
    for (int32_t i : order) cal.AddPoint(points[i].x, points[i].y, points[i].lon, points[i].lat);
    if (withFifth) cal.AddPoint(100, 600, 8.1, 46.6);
    return cal;
  };

  // Four points: every conversion starts from the first, so one transform holds everywhere and
  // another point's own pixel misses its coordinate.
  MapCalibration four = build({0, 1, 2, 3}, false);
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(four.PixelToCoordinate(0, 0, lon, lat));
  EXPECT_EQ(lon, 8.0);
  EXPECT_EQ(lat, 47.0);
  double lonA = 0.0;
  double latA = 0.0;
  double lonB = 0.0;
  double latB = 0.0;
  ASSERT_TRUE(four.PixelToCoordinate(1000, 0, lonA, latA));
  ASSERT_TRUE(four.PixelToCoordinate(-200, 400, lonB, latB));
  ASSERT_TRUE(four.PixelToCoordinate(400, 200, lon, lat));
  EXPECT_NEAR(lon, (lonA + lonB) / 2.0, 1e-12);
  EXPECT_NEAR(lat, (latA + latB) / 2.0, 1e-12);
  EXPECT_GT(std::fabs(lonA - 9.0) + std::fabs(latA - 47.01), 1e-3);

  // Five points: the nearest is used, alone when the pixel is its own.
  MapCalibration five = build({0, 1, 2, 3}, true);
  ASSERT_TRUE(five.PixelToCoordinate(1000, 0, lon, lat));
  EXPECT_EQ(lon, 9.0);
  EXPECT_EQ(lat, 47.01);
  int32_t x = 0;
  int32_t y = 0;
  ASSERT_TRUE(five.CoordinateToPixel(9.0, 47.01, x, y));
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 0);

  // Midway between two points the two estimates are averaged, which lands on the mean of their
  // coordinates whatever the fit.
  ASSERT_TRUE(five.PixelToCoordinate(850, 650, lon, lat));
  EXPECT_NEAR(lon, (9.0 + 9.1) / 2.0, 1e-12);
  EXPECT_NEAR(lat, (47.01 + 46.2) / 2.0, 1e-12);

  // Nearer to a later point but within three times the distance of another, both are used. The
  // walk starts with the first point as nearest and second, so a nearest first point is used alone:
  // its estimate runs through its own coordinate with the fit's slopes.
  MapCalibration firstNearest = build({1, 3, 0, 2}, true);
  MapCalibration laterNearest = build({3, 1, 0, 2}, true);
  auto at = [](MapCalibration& cal, double px, double py) {
    std::pair<double, double> coordinate{0.0, 0.0};
    EXPECT_TRUE(cal.PixelToCoordinate(px, py, coordinate.first, coordinate.second));
    return coordinate;
  };
  const auto alone = at(firstNearest, 865, 585);
  const auto east = at(firstNearest, 875, 585);
  const auto south = at(firstNearest, 865, 595);
  // The pixel lies 135 left of and 585 below the first point (1000, 0).
  EXPECT_NEAR(alone.first, 9.0 - 13.5 * (east.first - alone.first) + 58.5 * (south.first - alone.first), 1e-9);
  EXPECT_NEAR(alone.second, 47.01 - 13.5 * (east.second - alone.second) + 58.5 * (south.second - alone.second),
              1e-9);
  const auto averaged = at(laterNearest, 865, 585);
  EXPECT_GT(std::fabs(averaged.first - alone.first) + std::fabs(averaged.second - alone.second), 1e-4)
      << "the later nearest point is averaged with its runner-up";
  double x1 = 0.0;
  double y1 = 0.0;
  ASSERT_TRUE(firstNearest.CoordinateToPixel(9.0, 47.01, x1, y1));
  EXPECT_NEAR(x1, 1000.0, 1e-7);
  EXPECT_NEAR(y1, 0.0, 1e-7);
}

TEST(MapCalibrationTest, RefitAfterChanges) {
  MapCalibration cal;
  AddAffinePoints(cal, {{0, 0}, {1000, 0}, {0, 800}});
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(cal.PixelToCoordinate(500, 500, lon, lat));
  // Moving a point changes the transform at the next conversion.
  cal.AddPoint(1000, 0, 10.0, 47.2);
  double lon2 = 0.0;
  double lat2 = 0.0;
  ASSERT_TRUE(cal.PixelToCoordinate(500, 500, lon2, lat2));
  EXPECT_GT(std::fabs(lon2 - lon), 1e-3);
  // Removing points until one is left takes the fit away.
  ASSERT_TRUE(cal.RemovePoint(0, 0));
  ASSERT_TRUE(cal.RemovePoint(0, 800));
  EXPECT_FALSE(cal.PixelToCoordinate(500, 500, lon, lat));
}

TEST(MapCalibrationTest, AxisAlignedFit) {
  MapCalibration cal;
  cal.AddPoint(0, 0, 8.0, 47.0);
  cal.AddPoint(200, 100, 8.2, 46.95);
  cal.AddPoint(400, 300, 8.4, 46.85);
  ASSERT_TRUE(cal.FitAxisAligned());
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(cal.PixelToCoordinate(100, 50, lon, lat));
  EXPECT_NEAR(lon, 8.1, 1e-12);
  EXPECT_NEAR(lat, 46.975, 1e-12);
  int32_t x = 0;
  int32_t y = 0;
  ASSERT_TRUE(cal.CoordinateToPixel(8.3, 46.9, x, y));
  EXPECT_NEAR(x, 300, 1);
  EXPECT_NEAR(y, 200, 1);

  MapCalibration oneAxis;
  oneAxis.AddPoint(0, 0, 8.0, 47.0);
  oneAxis.AddPoint(0, 100, 8.0, 46.9);
  EXPECT_FALSE(oneAxis.FitAxisAligned());
}

TEST(MapCalibrationTest, GreatCircleDistance) {
  EXPECT_NEAR(MapCalibration::GreatCircleKm(0.0, 0.0, 0.0, 1.0), 60 * 1.1515 * 1.609344, 1e-9);
  EXPECT_NEAR(MapCalibration::GreatCircleKm(0.0, 0.0, 0.0, 1.0), 111.19, 0.005);
  EXPECT_EQ(MapCalibration::GreatCircleKm(8.0, 47.0, 8.0, 47.0), 0.0);
  EXPECT_NEAR(MapCalibration::GreatCircleKm(0.0, 0.0, 180.0, 0.0), 180 * 60 * 1.1515 * 1.609344, 1e-6);
}

#include <gtest/gtest.h>

#include <cmath>

#include "duGeometry.h"

namespace {

constexpr double kKmPerNm = 1.1515 * 1.609344;

double Dms(int d, int m) { return d + m / 60.0; }

// Reference values: the worked LAX-JFK example of Ed Williams' Aviation Formulary (2144 nm,
// course 1.150035 rad), the Baghdad-Osaka course of 60 degrees from the Movable Type scripts'
// pages, and exact arcs on the equator and a meridian.
TEST(duGeometryDistance, MatchesPublishedReferenceValues) {
  struct Case {
    const char* name;
    double lon1, lat1, lon2, lat2;
    double nauticalMiles;  // expected arc, in nautical miles of 1/60 degree; NaN: course only
    double toleranceNm;
    double bearing;
    double toleranceDeg;
  };
  const Case cases[] = {
      {"LAX-JFK", -Dms(118, 24), Dms(33, 57), -Dms(73, 47), Dms(40, 38), 2144.0, 0.5, 65.8924, 0.01},
      {"Baghdad-Osaka", 45.0, 35.0, 135.0, 35.0, NAN, 0.0, 60.0, 0.5},
      {"equator quarter", 0.0, 0.0, 90.0, 0.0, 5400.0, 1e-6, 90.0, 1e-9},
      {"meridian degree", 10.0, 20.0, 10.0, 21.0, 60.0, 1e-6, 0.0, 1e-9},
      {"due south", 0.0, 0.0, 0.0, -10.0, 600.0, 1e-6, 180.0, 1e-9},
      {"due west", 0.0, 0.0, -90.0, 0.0, 5400.0, 1e-6, 270.0, 1e-9},
      {"antipodes", 0.0, 0.0, 180.0, 0.0, 10800.0, 1e-6, 90.0, 1e-9},
  };
  for (const Case& c : cases) {
    if (!std::isnan(c.nauticalMiles)) {
      EXPECT_NEAR(GreatCircleDistanceKm(c.lon1, c.lat1, c.lon2, c.lat2), c.nauticalMiles * kKmPerNm,
                  c.toleranceNm * kKmPerNm)
          << c.name;
    }
    EXPECT_NEAR(InitialBearingDeg(c.lon1, c.lat1, c.lon2, c.lat2), c.bearing, c.toleranceDeg) << c.name;
  }
}

TEST(duGeometryDistance, EqualAndNearlyEqualPositions) {
  EXPECT_EQ(GreatCircleDistanceKm(8.5, 47.3, 8.5, 47.3), 0.0);
  EXPECT_EQ(InitialBearingDeg(8.5, 47.3, 8.5, 47.3), 0.0);
  const double tiny = GreatCircleDistanceKm(8.5, 47.3, 8.5 + 1e-12, 47.3);
  EXPECT_FALSE(std::isnan(tiny));
  EXPECT_LT(tiny, 0.001);
  EXPECT_NEAR(GreatCircleDistanceKm(0, 0, 0, 1), 111.19, 0.01);
}

TEST(duGeometryDistance, CoordinateDistanceNeedsValidCoordinates) {
  const duCoordinate_C a(10, 20, 0), b(10, 21, 5000);
  EXPECT_NEAR(CoordinateDistanceKm(a, b), 60 * kKmPerNm, 1e-9);
  EXPECT_EQ(CoordinateDistanceKm(a, duCoordinate_C()), 0.0);
  EXPECT_EQ(CoordinateDistanceKm(duCoordinate_C(181, 0, 0), a), 0.0);
  for (const duCoordinate_C& c : {duCoordinate_C(NAN, 0, 0), duCoordinate_C(0, NAN, 0),
                                   duCoordinate_C(INFINITY, 0, 0), duCoordinate_C(0, -INFINITY, 0)})
    EXPECT_FALSE(c.IsValid()) << c.GetLon() << "," << c.GetLat();
  EXPECT_TRUE(duCoordinate_C(1, 2, NAN).IsValid()) << "the altitude is not looked at";
}

TEST(duGeometryPowInt, Cases) {
  struct Case {
    double x;
    int32_t n;
    double expected;
  };
  const Case cases[] = {{2, 17, 131072}, {2, -1, 0.5},    {7.5, 0, 1},
                        {-3, 3, -27},    {10, -3, 0.001}, {2, 31, 2147483648.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PowInt(c.x, c.n), c.expected) << c.x << "^" << c.n;
  EXPECT_EQ(PowInt(2, INT32_MIN), 0.0);
}

TEST(duGeometryPolyline, EncodesNumbers) {
  struct Case {
    int32_t v;
    const char* text;
  };
  // The last two are the worked example of the format description (-179.9832104 and 38.5 scaled).
  const Case cases[] = {{0, "?"}, {-1, "@"}, {16, "_@"}, {-17998321, "`~oia@"}, {3850000, "_p~iF"}};
  for (const Case& c : cases) EXPECT_EQ(EncodePolylineNumber(c.v), c.text) << c.v;
  EXPECT_FALSE(EncodePolylineNumber(INT32_MIN).empty());
}

TEST(duGeometryRect, NormalisesAndIntersects) {
  const duRect_C r(duPoint_C(10, 20), duPoint_C(5, 30));
  EXPECT_EQ(r.GetLeft(), 5);
  EXPECT_EQ(r.GetTop(), 20);
  EXPECT_EQ(r.GetRight(), 10);
  EXPECT_EQ(r.GetBottom(), 30);
  const duRect_C flat(3, 0, 3, 50);
  EXPECT_FALSE(flat.HasArea());
  EXPECT_FALSE(flat.Intersects(r));
  EXPECT_TRUE(r.Intersects(duRect_C(10, 30, 12, 40)));  // touching corner
  EXPECT_FALSE(r.Intersects(duRect_C(11, 20, 12, 30)));
  EXPECT_TRUE(r.Contains(5, 30));
  EXPECT_FALSE(r.Contains(4, 25));
}

TEST(duGeometryRect, AddPointGrows) {
  duRect_C r;
  EXPECT_TRUE(r.AddPoint(4, 5));
  EXPECT_FALSE(r.HasArea());
  EXPECT_FALSE(r.AddPoint(4, 5));
  EXPECT_TRUE(r.AddPoint(-1 + 10, 1));
  EXPECT_EQ(r.GetLeft(), 4);
  EXPECT_EQ(r.GetRight(), 9);
  EXPECT_EQ(r.GetTop(), 1);
  EXPECT_EQ(r.GetBottom(), 5);
  duRect_C u(0, 0, 1, 1);
  EXPECT_TRUE(u.Union(r));
  EXPECT_EQ(u.GetRight(), 9);
  EXPECT_FALSE(u.Union(duRect_C()));
}

TEST(duGeometryGeoRect, AddPointAndArea) {
  duGeoRect_C g;
  EXPECT_TRUE(g.AddPoint(8.0, 47.0));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.GetCorner(i).GetLon(), 8.0) << i;
    EXPECT_EQ(g.GetCorner(i).GetLat(), 47.0) << i;
  }
  EXPECT_FALSE(g.HasArea());
  EXPECT_TRUE(g.AddPoint(9.0, 46.0));
  EXPECT_TRUE(g.HasArea());
  EXPECT_EQ(g.GetMin().GetLon(), 8.0);
  EXPECT_EQ(g.GetMin().GetLat(), 46.0);
  EXPECT_EQ(g.GetCorner(0).GetLat(), 46.0);  // left-bottom
  EXPECT_EQ(g.GetCorner(2).GetLon(), 9.0);   // right-top
  EXPECT_EQ(g.GetMin().GetAlt(), kUnsetCoordinate);
  EXPECT_TRUE(g.Contains(8.5, 46.5, false));
  EXPECT_TRUE(g.Contains(8.5, 46.5, true));
  EXPECT_FALSE(g.Contains(9.5, 46.5, true));
  EXPECT_TRUE(g.Intersects(duGeoRect_C(9, 47, 9, 48, 10, 48, 10, 47)));  // touching corner
}

TEST(duGeometryGeoRect, QuadContainsTilted) {
  // A diamond around (0, 0).
  const duGeoRect_C d(-1, 0, 0, 1, 1, 0, 0, -1);
  struct Case {
    double lon, lat;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true}, {0.4, 0.4, true}, {0.6, 0.6, false}, {-0.9, 0.05, true}, {0.9, -0.9, false}};
  for (const Case& c : cases)
    EXPECT_EQ(d.QuadContains(duCoordinate_C(c.lon, c.lat, 0)), c.inside) << c.lon << "," << c.lat;
  EXPECT_TRUE(d.Contains(0.9, 0.9, false));
}

}  // namespace

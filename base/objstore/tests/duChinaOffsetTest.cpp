#include "duChinaOffset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bounds of the table's reference points and offsets.
constexpr double kWest = 80.09418, kEast = 131.15046, kSouth = 18.25401, kNorth = 50.41868;
constexpr double kLowestLatOffset = -0.00716, kHighestLatOffset = 0.01108, kHighestLonOffset = 0.01296;
// The last column's first point of the grid rows.
constexpr int32_t kSouthEastCorner = 8 + 23 * 15;

// The published GCJ-02 transformation: the offset (latitude, longitude) in degrees at a position.
struct Offset {
  double lat, lon;
};
Offset Gcj02Offset(double lon, double lat) {
  constexpr double kPi = 3.14159265358979324;
  constexpr double kAxis = 6378245.0;
  constexpr double kEccentricity2 = 0.00669342162296594323;
  const double x = lon - 105.0, y = lat - 35.0;
  const double shared = (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  const double latTerm = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y +
                         0.2 * std::sqrt(std::fabs(x)) + shared +
                         (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0 +
                         (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y / 30.0 * kPi)) * 2.0 / 3.0;
  const double lonTerm = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x)) +
                         shared + (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0 +
                         (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  const double radians = lat / 180.0 * kPi;
  const double magic = 1.0 - kEccentricity2 * std::sin(radians) * std::sin(radians);
  const double root = std::sqrt(magic);
  return {latTerm * 180.0 / ((kAxis * (1.0 - kEccentricity2)) / (magic * root) * kPi),
          lonTerm * 180.0 / (kAxis / root * std::cos(radians) * kPi)};
}

TEST(duChinaOffset, NearestReferencePoint) {
  struct Case {
    const char* name;
    double lon, lat;
    int32_t expected;
  } cases[] = {
      {"Beijing", 116.4, 39.9, 1},
      {"on row 0", 120.59143, 23.96115, 0},
      {"origin", 0.0, 0.0, -1},
      {"exactly 2 degrees east of the south-east corner", 133.15046, 18.25401, -1},
      {"just inside 2 degrees of the south-east corner", 133.15, 18.25401, kSouthEastCorner},
      {"Shanghai", 121.5, 31.2, 3},
      {"NaN", std::nan(""), 30.0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindChinaOffsetPoint(c.lon, c.lat), c.expected) << c.name;
}

TEST(duChinaOffset, ApplyAndRemove) {
  struct Case {
    const char* name;
    duCoordinate_C in;
    double lonShift, latShift;
  } cases[] = {
      {"Beijing", {116.4, 39.9, 50.0}, 0.00615, 0.00135},
      {"Chongqing", {106.5, 29.5, -5000.0}, 0.00371, -0.00289},
      {"origin", {0.0, 0.0, 12.0}, 0.0, 0.0},
      {"reference point 0", {120.59143, 23.96115, -5000.0}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const duCoordinate_C shifted = ApplyChinaOffset(c.in);
    EXPECT_DOUBLE_EQ(shifted.GetLon(), c.in.GetLon() + c.lonShift) << c.name;
    EXPECT_DOUBLE_EQ(shifted.GetLat(), c.in.GetLat() + c.latShift) << c.name;
    EXPECT_EQ(shifted.GetAlt(), c.in.GetAlt()) << c.name;
    const duCoordinate_C back = RemoveChinaOffset(shifted);
    EXPECT_NEAR(back.GetLon(), c.in.GetLon(), 1e-12) << c.name;
    EXPECT_NEAR(back.GetLat(), c.in.GetLat(), 1e-12) << c.name;
    EXPECT_EQ(back.GetAlt(), c.in.GetAlt()) << c.name;
  }
}

TEST(duChinaOffset, OnlyRowZeroHasNoOffset) {
  for (int32_t i = 0; i < kChinaOffsetCount; ++i) {
    const duChinaOffsetRow_S& row = kChinaOffsetTable[i];
    EXPECT_EQ(row.latOffset == 0.0 && row.lonOffset == 0.0, i == 0) << "row " << i;
    EXPECT_EQ(FindChinaOffsetPoint(row.lon, row.lat), i) << "row " << i;
  }
}

TEST(duChinaOffset, RowsLieInsideTheirRanges) {
  ASSERT_EQ(kChinaOffsetCount, 368);
  const duChinaOffsetRow_S& corner = kChinaOffsetTable[kSouthEastCorner];
  EXPECT_EQ(corner.lon, kEast);
  EXPECT_EQ(corner.lat, kSouth);
  for (int32_t i = 0; i < kChinaOffsetCount; ++i) {
    const duChinaOffsetRow_S& row = kChinaOffsetTable[i];
    EXPECT_TRUE(row.lon >= kWest && row.lon <= kEast) << "row " << i;
    EXPECT_TRUE(row.lat >= kSouth && row.lat <= kNorth) << "row " << i;
    EXPECT_TRUE(row.latOffset >= kLowestLatOffset && row.latOffset <= kHighestLatOffset) << "row " << i;
    EXPECT_TRUE(row.lonOffset >= 0.0 && row.lonOffset <= kHighestLonOffset) << "row " << i;
  }
}

TEST(duChinaOffset, EveryPositionOfTheMainlandFindsARow) {
  for (double lon = kWest; lon <= kEast; lon += 0.25) {
    for (double lat = kSouth; lat <= kNorth; lat += 0.25)
      EXPECT_GE(FindChinaOffsetPoint(lon, lat), 0) << "no row within 2 degrees of " << lon << ", " << lat;
  }
}

// Rows 1 to 7 are the printed rows at their cities; the grid rows are the transformation rounded to
// 5 decimals.
TEST(duChinaOffset, OffsetsFollowThePublishedTransformation) {
  for (int32_t i = 1; i < kChinaOffsetCount; ++i) {
    const duChinaOffsetRow_S& row = kChinaOffsetTable[i];
    const Offset published = Gcj02Offset(row.lon, row.lat);
    const double tolerance = i < 8 ? 1e-4 : 5.01e-6;
    EXPECT_NEAR(row.latOffset, published.lat, tolerance) << "row " << i;
    EXPECT_NEAR(row.lonOffset, published.lon, tolerance) << "row " << i;
  }
}

}  // namespace

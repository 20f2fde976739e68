/*
 * Checks that Clear resets pace, time and elapsed, leaves position, elevation and distance as they
 * were, and returns a reference to the same object, which lets calls be chained.
 */
#include "velorit/CSportPointInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(CSportPointInfo, ClearZeroesPaceAndTimesOnly) {
  CSportPointInfo info;
  info.lon = 7.5;
  info.lat = 45.5;
  info.speed = 0.0;
  info.pace = 1200;
  info.elevation = 300.0;
  info.distance = 2.5;
  info.time = 99;
  info.elapsed = 42;
  CSportPointInfo& cleared = info.Clear();
  EXPECT_EQ(&cleared, &info);
  EXPECT_EQ(info.pace, 0);
  EXPECT_EQ(info.time, 0u);
  EXPECT_EQ(info.elapsed, 0);
  EXPECT_EQ(info.lon, 7.5);
  EXPECT_EQ(info.lat, 45.5);
  EXPECT_EQ(info.elevation, 300.0);
  EXPECT_EQ(info.distance, 2.5);
}

}  // namespace

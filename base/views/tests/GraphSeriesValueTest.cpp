/*
 * Checks the functions that turn raw measures into whole graph values: damaged or huge input must
 * end in a bounded number, imperial units must scale speed and both elevations, and acceleration
 * must come from neighbouring samples. Speed and acceleration are compared in hundredths. The unit
 * system sits in a shared singleton, so the test that changes it also puts it back.
 */
#include "GraphSeriesValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "duUnits.h"

TEST(GraphSeriesValueTest, DamagedMeasuresGiveBoundedValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int64_t speed, altitude, whole;
    bool groundMissing;
    double input;
  };
  const std::vector<Case> cases = {
      {"NaN", 0, 0, 0, true, nan},
      {"1e300", INT32_MAX, INT32_MAX, INT32_MAX, false, 1e300},
      {"-1e300", 0, 0, INT32_MIN, false, -1e300},
      {"plain", 4250, 42, 42, false, 42.5},
      {"under a metre", 50, 0, 0, true, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledSpeed(c.input, 0), c.speed) << c.name;
    EXPECT_EQ(ScaledAltitude(c.input, 0), c.altitude) << c.name;
    EXPECT_EQ(ScaledWhole(c.input), c.whole) << c.name;
    bool missing = false;
    ScaledGroundElevation(c.input, 0, missing);
    EXPECT_EQ(missing, c.groundMissing) << c.name;
  }
  // Altitude has a floor of 0, unlike ScaledWhole, which goes down to INT32_MIN.
  EXPECT_EQ(ScaledAltitude(-600.0, 0), 0);
}

TEST(GraphSeriesValueTest, ImperialUnitsForSpeedAndBothElevations) {
  duUnits_C::Instance().SetDistanceSystem(1);
  // 10000 hundredths of km/h are 6215.04 hundredths of mi/h.
  EXPECT_EQ(ScaledSpeed(100.0, 1), 6215);
  // 100 m are 328.08 ft, and the fraction is cut.
  EXPECT_EQ(ScaledAltitude(100.0, 1), 328);
  bool missing = false;
  EXPECT_EQ(ScaledGroundElevation(100.0, 1, missing), 328);
  EXPECT_FALSE(missing);
  // A failed EXPECT does not end the test, so this reset is still reached and later tests in the
  // process see system 0 again.
  duUnits_C::Instance().SetDistanceSystem(0);
}

TEST(GraphSeriesValueTest, AccelerationFromThePointBefore) {
  const int64_t second = 10000000;
  struct Case {
    const char* name;
    GraphSample_S previous, current;
    bool hasNext;
    GraphSample_S next;
    int64_t value;
  };
  const std::vector<Case> cases = {
      // 3.6 km/h more in one second is 1 m/s².
      {"speed peaks at the point", {0, 10.0}, {second, 13.6}, true, {2 * second, 12.0}, 100},
      {"no next point", {0, 10.0}, {second, 13.6}, false, {}, 100},
      {"rising through the point takes the next", {0, 10.0}, {second, 11.0}, true, {2 * second, 17.2}, 100},
      {"equal times", {second, 10.0}, {second, 13.6}, false, {}, 0},
  };
  // In the third case the speed goes from 10.0 to 17.2 km/h over the two seconds between the outer
  // samples, 3.6 per second and so 100. Equal times must give 0, as there is no interval to divide
  // by.
  for (const Case& c : cases) {
    // The double arithmetic may land just below the whole value before the cut.
    EXPECT_NEAR(ScaledAcceleration(c.previous, c.current, c.hasNext ? &c.next : nullptr), c.value, 1) << c.name;
  }
}

/*
 * Checks the speed dial: the needle's angle and corner points, the choice of scale and the unit
 * text. The needle turns 260 degrees clockwise from 220, so half the scale gives 220 - 130 = 90.
 */
#include "velorit/SpeedGauge.h"

#include <gtest/gtest.h>

#include "utUtf8Text.h"

namespace {

TEST(SpeedGauge, NeedleSweepsFrom220DegreesDownToMinus40) {
  struct Case {
    const char* name;
    double speed;
    double scale;
    double angle;
    // The cut applies to the final coordinate: 120 - 61.28 = 58.72 becomes 58.
    int32_t tipX, tipY;  // about the centre (120, 120), each cut toward zero
  };
  const Case cases[] = {
      {"speed 0 points lower left", 0, 65, 220, 58, 171},
      {"half the scale points straight up", 32.5, 65, 90, 120, 40},
      {"half the large scale", 65, 130, 90, 120, 40},
      {"the maximum points lower right", 65, 65, 320, 181, 171},
      {"beyond the maximum stays there", 200, 65, 320, 181, 171},
      {"a negative speed counts as 0", -3, 65, 220, 58, 171},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SpeedNeedleAngle(c.speed, c.scale), c.angle, 1e-9) << c.name;
    const SpeedNeedle_S needle = ComputeSpeedNeedle(c.speed, c.scale, 120, 120);
    EXPECT_EQ(needle.x[2], c.tipX) << c.name;
    EXPECT_EQ(needle.y[2], c.tipY) << c.name;
  }
  // Straight up: the base corners lie 6 degrees either side at radius 10.
  const SpeedNeedle_S up = ComputeSpeedNeedle(32.5, 65, 120, 120);
  // The corners lie about 1.05 to either side, at 118.95 and 121.05, which cut to 118 and 121.
  EXPECT_EQ(up.x[0], 118);
  EXPECT_EQ(up.x[1], 121);
  EXPECT_EQ(up.y[0], 110);
  EXPECT_EQ(up.y[1], 110);
}

TEST(SpeedGauge, DialFollowsTheTracksTopSpeedAndUnitTheSystem) {
  EXPECT_EQ(SpeedScaleMaximum(0), 65);
  EXPECT_EQ(SpeedScaleMaximum(65), 65);
  // A top speed of exactly 65 still fits the small dial.
  EXPECT_EQ(SpeedScaleMaximum(65.1), 130);
  EXPECT_EQ(utToUtf8(SpeedGaugeUnitText(0)), "km/h");
  EXPECT_EQ(utToUtf8(SpeedGaugeUnitText(1)), "MPH");
  EXPECT_EQ(utToUtf8(SpeedGaugeUnitText(2)), "knot");
}

}  // namespace

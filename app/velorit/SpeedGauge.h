#pragma once

#include <cstdint>

// The arithmetic of the round speed gauge: the dial for a track's top speed and the needle's
// triangle for a speed. Angles are degrees counter-clockwise from the positive x axis with y
// pointing down on the screen.

// The scale maximum in the display speed unit: 130 (the large dial) for a track whose maximum
// speed exceeds 65 km/h, else 65.
double SpeedScaleMaximum(double trackMaxKmh);
// 220 degrees at 0 down to -40 at the scale maximum and beyond (given as 320), 260 degrees
// clockwise; a negative speed counts as 0.
double SpeedNeedleAngle(double displaySpeed, double scaleMaximum);

// The needle's corners about a centre: the two base corners 6 degrees either side at radius 10,
// then the tip at radius 80, each coordinate cut to an integer.
struct SpeedNeedle_S {
  int32_t x[3] = {0, 0, 0};
  int32_t y[3] = {0, 0, 0};
};
SpeedNeedle_S ComputeSpeedNeedle(double displaySpeed, double scaleMaximum, int32_t cx, int32_t cy);

// The unit under the dial: "km/h", "MPH" for imperial, "knot" for nautical.
const char16_t* SpeedGaugeUnitText(int32_t distanceSystem);

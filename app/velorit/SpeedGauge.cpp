/*
 * Works out the geometry of a speed gauge: SpeedNeedleAngle maps a speed linearly onto the dial's
 * arc, and ComputeSpeedNeedle turns that angle into three pixel corners. Nothing is stored between
 * calls, so the caller must pass the scale maximum of the dial it draws, in the same unit as the
 * speed.
 */
#include "velorit/SpeedGauge.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSmallScale = 65.0;
constexpr double kLargeScale = 130.0;
constexpr double kStartAngle = 220.0;
constexpr double kSweep = 260.0;
constexpr double kBaseSpread = 6.0;
constexpr double kBaseRadius = 10.0;
constexpr double kTipRadius = 80.0;

double Positive(double degrees) { return degrees < 0.0 ? degrees + 360.0 : degrees; }

}  // namespace

double SpeedScaleMaximum(double trackMaxKmh) { return trackMaxKmh > kSmallScale ? kLargeScale : kSmallScale; }

double SpeedNeedleAngle(double displaySpeed, double scaleMaximum) {
  // Avoids a division by zero; the needle then rests at the start.
  if (scaleMaximum <= 0.0) return kStartAngle;
  const double v = std::clamp(displaySpeed, 0.0, scaleMaximum);
  // On the 65 scale, 32.5 gives 220 - 130 = 90, straight up, and 65 gives -40, returned as 320.
  return Positive(kStartAngle - v * kSweep / scaleMaximum);
}

SpeedNeedle_S ComputeSpeedNeedle(double displaySpeed, double scaleMaximum, int32_t cx, int32_t cy) {
  const double a = SpeedNeedleAngle(displaySpeed, scaleMaximum);
  const double angles[3] = {a + kBaseSpread, Positive(a - kBaseSpread), a};
  const double radii[3] = {kBaseRadius, kBaseRadius, kTipRadius};
  SpeedNeedle_S needle;
  for (int k = 0; k < 3; ++k) {
    const double radians = angles[k] * kPi / 180.0;
    needle.x[k] = static_cast<int32_t>(cx + std::cos(radians) * radii[k]);
    needle.y[k] = static_cast<int32_t>(cy - std::sin(radians) * radii[k]);
  }
  return needle;
}

const char16_t* SpeedGaugeUnitText(int32_t distanceSystem) {
  switch (distanceSystem) {
    case 1:
      return u"MPH";
    case 2:
      // The needle and number show knots there; "km/h" would misname them.
      return u"knot";
    default:
      return u"km/h";
  }
}

#pragma once

#include <cstdint>

// Scaled series values of plain measures. Every double is cut toward zero after being held inside
// the integer range, so a NaN or a huge value of a damaged file gives a bounded number.

// Speed in hundredths of the display unit; 0 for negative speeds; converted from km/h by the unit
// system unless the chart is metric.
int64_t ScaledSpeed(double kmh, int64_t distanceSystem);
// Whole metres (or feet), 0 below -500 m.
int64_t ScaledAltitude(double meters, int64_t distanceSystem);
// Ground elevation in the altitude's unit; missing for 0.
int64_t ScaledGroundElevation(double meters, int64_t distanceSystem, bool& missing);
// Any other measure cut to a whole number.
int64_t ScaledWhole(double value);

// One logged sample: 100-ns time and km/h.
struct GraphSample_S {
  int64_t time = 0;
  double speed = 0.0;
};
// Acceleration at a point in hundredths of m/s² from the point before; when the speed rises or
// falls through the point, the next point stands in for it. 0 for equal times.
int64_t ScaledAcceleration(const GraphSample_S& previous, const GraphSample_S& current, const GraphSample_S* next);

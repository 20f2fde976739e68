#pragma once

#include <cstdint>

#include <QString>

// The body-mass index of a height and weight; 0 without a height.
double BodyMassIndex(double heightCm, double weightKg);

// Where an index stands on the four category quarters (under 18.5, to 25, to 30, to 40) that
// start at left, each quarter wide; at most the right end of the last.
int BmiScalePosition(double bmi, int left, int quarter);

// Body-fat category bounds in percent: essential, athletes, fitness and acceptable low and high,
// obese from.
struct BodyFatBounds_S {
  int essentialLow, essentialHigh, athletesLow, athletesHigh, fitnessLow, fitnessHigh, acceptableLow,
      acceptableHigh, obese;
};
// The bounds for a sex (1 female, any other male).
BodyFatBounds_S BodyFatBoundsOf(int32_t sex);

// Body fat estimated from the index, the age and the sex (0 male); none (negative) when the age is
// unknown (negative) or the index is 0 (no height).
double EstimateBodyFat(double bmi, int32_t age, int32_t sex);

// Where a body fat stands on the five category fifths that start at left, each fifth wide.
int BodyFatScalePosition(double percent, const BodyFatBounds_S& bounds, int left, int fifth);

// The analysis text of a height and weight (texts 460 to 463) with the weights in kilograms or,
// with pounds, in pounds; empty when the height or the weight is not above 0.
QString BmiSuggestionText(double heightCm, double weightKg, bool pounds);

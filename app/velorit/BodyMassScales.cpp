/*
 * Turns height, weight, age and sex into a body-mass index and an estimated body fat, and places
 * both on segmented scales. Each scale segment is equally wide on screen but covers a different
 * range of values, so positions are interpolated within a segment. The suggestion text is chosen
 * from the same index limits, with weights converted for display only.
 */
#include "velorit/BodyMassScales.h"

#include <algorithm>
#include <cmath>

#include "velorit/CheckedLangFormat.h"
#include "velorit/HealthPageHtml.h"
#include "velorit/SportHealthCalc.h"
#include "velorit/WeightCtrlStrings.h"
#include "duUnits.h"

namespace {

constexpr double kUnderweight = 18.5;
constexpr double kOverweight = 25.0;
constexpr double kObese = 30.0;
// Upper end of normal for the suggestion text; the scale switches segments at kOverweight.
constexpr double kHighestNormal = 24.99;

// The cast drops the fraction, so positions are whole pixels.
int Across(int left, int width, double part) { return left + static_cast<int>(width * part); }

}  // namespace

double BodyMassIndex(double heightCm, double weightKg) {
  const double h2 = (heightCm / 100.0) * (heightCm / 100.0);
  return h2 > 0 ? weightKg / h2 : 0.0;
}

// The divisors are the widths of the ranges, such as 25 - 18.5 = 6.5. With left 0 and quarter 100,
// an index of 21.75 is halfway through the second quarter and gives 150; 45 would give 450 and is
// held at 400.
int BmiScalePosition(double bmi, int left, int quarter) {
  if (bmi < kUnderweight) return Across(left, quarter, bmi / kUnderweight);
  if (bmi < kOverweight) return Across(left + quarter, quarter, (bmi - kUnderweight) / 6.5);
  if (bmi < kObese) return Across(left + 2 * quarter, quarter, (bmi - kOverweight) / 5.0);
  return std::min(Across(left + 3 * quarter, quarter, (bmi - kObese) / 10.0), left + 4 * quarter);
}

BodyFatBounds_S BodyFatBoundsOf(int32_t sex) {
  if (sex == 1) return {12, 15, 16, 20, 21, 24, 25, 31, 32};
  return {2, 5, 6, 13, 14, 17, 18, 25, 25};
}

double EstimateBodyFat(double bmi, int32_t age, int32_t sex) {
  if (age < 0 || bmi <= 0) return -1.0;
  const double male = sex == 0 ? 1.0 : 0.0;
  if (age <= 15) return 1.51 * bmi - 0.7 * age - 3.6 * male + 1.4;
  // An index of 22 at age 30 with sex 0 gives 30.58 + 4.8 - 10.34 - 9 = 16.04 percent.
  return 1.39 * bmi + 0.16 * age - 10.34 * male - 9.0;
}

// Values in the gap between two categories stand at the start of the next fifth: with the bounds 5
// and 6, 5.5 gives f(1). For sex 0, left 0 and fifth 60, 15.5 is halfway from 14 to 17 and gives
// 150.
int BodyFatScalePosition(double p, const BodyFatBounds_S& b, int left, int fifth) {
  const auto f = [&](int i) { return left + i * fifth; };
  const auto within = [&](int i, double low, double high) { return Across(f(i), fifth, (p - low) / (high - low)); };
  if (p <= b.essentialLow) return f(0);
  if (p <= b.athletesLow) return p <= b.essentialHigh ? within(0, b.essentialLow, b.essentialHigh) : f(1);
  if (p < b.fitnessLow) return p <= b.athletesHigh ? within(1, b.athletesLow, b.athletesHigh) : f(2);
  if (p < b.acceptableLow) return p < b.fitnessHigh ? within(2, b.fitnessLow, b.fitnessHigh) : f(3);
  if (p < b.obese) return p < b.acceptableHigh ? within(3, b.acceptableLow, b.acceptableHigh) : f(4);
  // The open last category is drawn as 30 percent of its lower bound: from 25 it is full at 32.5.
  return std::min(Across(f(4), fifth, (p - b.obese) / (0.3 * b.obese)), f(5));
}

QString BmiSuggestionText(double heightCm, double weightKg, bool pounds) {
  double low = 0, high = 0, difference = 0, percent = 0, bmi = 0;
  int32_t over = 0;
  if (!EvaluateBmi(heightCm, weightKg, low, high, over, difference, percent, bmi)) return QString();
  const QString unit = HealthWeightUnit(pounds);
  // Only the weights are converted; the percentage is a ratio and the index was already worked out
  // from metric values.
  if (pounds) {
    low = duUnits_C::KgToLbs(low);
    high = duUnits_C::KgToLbs(high);
    difference = duUnits_C::KgToLbs(difference);
  }
  // The chosen text itself says whether the weight is above or below, so the signs are dropped.
  difference = std::fabs(difference);
  percent = std::fabs(percent);
  if (bmi < kUnderweight)
    return FormatCheckedLangText(IDS_WC_BMI_BELOW, {difference, unit, percent, low, unit, high, unit});
  if (bmi <= kHighestNormal) return FormatCheckedLangText(IDS_WC_BMI_NORMAL, {low, unit, high, unit});
  if (bmi < kObese)
    return FormatCheckedLangText(IDS_WC_BMI_ABOVE, {difference, unit, percent, low, unit, high, unit});
  // This text takes the high limit before the low one, unlike the others, so the arguments must
  // keep this order.
  return FormatCheckedLangText(IDS_WC_BMI_OBESE, {difference, unit, percent, high, unit, low, unit, high, unit});
}

/*
 * Turns body measurements into two independent results: the normal weight range with the distance
 * from it, and a calorie budget for losing weight. Both calculations keep no state, hand their
 * results back through reference parameters and return false on unusable input, so a caller tests
 * the return value before reading them.
 */
#include "velorit/SportHealthCalc.h"

namespace {

constexpr double kLowestNormalBmi = 18.5;
constexpr double kHighestNormalBmi = 24.99;
constexpr double kKcalPerKg = 7700.0;

double ActivityFactor(int32_t level) {
  switch (level) {
    case 0:
      return 1.2;
    case 1:
      return 1.375;
    case 2:
      return 1.55;
    case 3:
      return 1.725;
    case 4:
      return 1.9;
    default:
      // Levels outside 0 to 4 take this middle factor instead of failing.
      return 1.4;
  }
}

}  // namespace

bool EvaluateBmi(double heightCm, double weightKg, double& lowestNormal, double& highestNormal,
                 int32_t& overweight, double& difference, double& differencePercent, double& bmi) {
  if (weightKg <= 0 || heightCm <= 0) return false;
  const double h = heightCm / 100.0;
  lowestNormal = h * h * kLowestNormalBmi;
  highestNormal = h * h * kHighestNormalBmi;
  overweight = 0;
  difference = 0;
  if (weightKg > highestNormal) {
    overweight = 1;
    difference = weightKg - highestNormal;
    differencePercent = difference * 100.0 / highestNormal;
  } else if (weightKg < lowestNormal) {
    // Negative on this side: at 200 cm the range is 74 to 99.96 kg, so 70 kg gives -4 kg and about
    // -5.4 percent, with overweight left at 0.
    difference = weightKg - lowestNormal;
    differencePercent = difference * 100.0 / lowestNormal;
  }
  bmi = weightKg / (h * h);
  return true;
}

bool ComputeDailyCalories(double heightCm, double weightKg, int32_t age, bool female, double goalWeight,
                          int32_t weeks, int32_t& dailyDeficit, int32_t& dailyNeed, int32_t& dailyAllowance,
                          int32_t activityLevel) {
  if (goalWeight >= weightKg || weeks < 1 || weightKg <= 0 || heightCm <= 0) return false;
  // Kilograms per week become kcal per day, cut to a whole number: 5 kg in 10 weeks is 0.5 * 7700
  // / 7 = 550.
  dailyDeficit = static_cast<int32_t>((weightKg - goalWeight) / weeks * kKcalPerKg / 7.0);
  // For 70 kg, 170 cm and age 30 this is 1614.2, cut to 1614 before the constant for the sex is
  // added.
  int32_t basal = static_cast<int32_t>(weightKg * 9.99 + heightCm * 6.25 - age * 4.92);
  basal += female ? -161 : 5;
  if (basal <= 0) return false;
  dailyNeed = static_cast<int32_t>(basal * ActivityFactor(activityLevel));
  dailyAllowance = dailyNeed - dailyDeficit;
  return true;
}

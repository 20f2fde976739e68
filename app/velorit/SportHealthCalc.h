#pragma once

#include <cstdint>

// Body-mass assessment: the normal weight range for the height (index 18.5 to 24.99), how far the
// weight lies outside it and the body-mass index. False when the weight or the height is not
// positive. The percent is left as given when the weight is inside the range.
bool EvaluateBmi(double heightCm, double weightKg, double& lowestNormal, double& highestNormal,
                 int32_t& overweight, double& difference, double& differencePercent, double& bmi);

// Daily calorie plan to reach the goal weight in the weeks (Mifflin-St Jeor basal value, 7700
// kcal per kg); activity level 0 (sedentary) to 4. False when there is nothing to lose or the
// inputs cannot give a plan.
bool ComputeDailyCalories(double heightCm, double weightKg, int32_t age, bool female, double goalWeight,
                          int32_t weeks, int32_t& dailyDeficit, int32_t& dailyNeed, int32_t& dailyAllowance,
                          int32_t activityLevel);

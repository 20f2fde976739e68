#pragma once

#include <cstdint>
#include <vector>

// Goal types of the goal chart and the goal achievement views.
enum GoalType_E : int32_t {
  kGoalCalories = 0,
  kGoalDistance = 1,
  kGoalWorkoutTime = 2,
  kGoalElevation = 3,
  kGoalFrequency = 4,
};

// The value of one band of the goal chart's four: the first step of the type's list (seconds for
// workout time) with 4 steps reaching the maximum, else the list's last.
double GoalScaleStep(int32_t goalType, double maximum);

// The bars of a goal chart: each period's value, the running totals, the larger of the goal and
// the largest total, and the mean of the positive values (0 when none is).
struct GoalBars_S {
  std::vector<double> values;
  std::vector<double> totals;
  double maximum = 0.0;
  double average = 0.0;
};
GoalBars_S SumGoalBars(const std::vector<double>& values, double goal);

// A scale of the weight chart's five bands: value of a band and value at the base line.
struct WeightScale_S {
  double step = 0.0;
  double base = 0.0;
};
// The first step of the list whose base (a multiple at or below the minimum) and five steps
// reach the maximum, the base then lowered by whole steps while four steps still reach it.
WeightScale_S FitWeightScale(double minimum, double maximum);

// The planned weights of count periods on the straight line from start to goal.
std::vector<double> PlanLine(double start, double goal, int32_t count);

// The largest value (at least 0) and the smallest above 0 (the largest when none is).
void SeriesRange(const std::vector<double>& values, double& minimum, double& maximum);

// "Jan" to "Dec" of a month number, clamped to 1..12.
const char* ShortMonthName(int32_t month);

/*
 * Does the arithmetic behind the goal and weight charts without drawing anything. The scale
 * functions look through fixed ascending lists for a round step that makes the data fit the
 * chart's bands; the others derive running totals, a planned line and the range of a series. No
 * state is kept between calls.
 */
#include "velorit/HealthChartScales.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kTimeSteps[] = {60,     300,    600,     900,     1200,    1800,    3600,     7200,
                                 10800,  14400,  18000,   36000,   72000,   108000,  180000,   360000,
                                 720000, 1080000, 1800000, 3600000, 7200000, 18000000, 36000000};
constexpr double kValueSteps[] = {1,   2,    5,    8,    10,   15,   20,   30,    40,    50,    60,
                                  80,  100,  150,  200,  300,  400,  500,  600,   800,   1000,  1500,
                                  2000, 2500, 3000, 4000, 5000, 6000, 8000, 10000, 15000, 20000, 100000};
constexpr double kWeightSteps[] = {1,    2,    5,     10,    15,    20,    50,  100, 150, 200,
                                   500,  1000, 1500,  2000,  5000,  10000, 15000, 20000, 100000};

template <std::size_t N>
double FirstReaching(const double (&steps)[N], double maximum) {
  // The steps must be ascending for the first hit to be the smallest fit. A maximum of 1000 in
  // kValueSteps passes 200 (4 * 200 = 800) and stops at 300 (1200).
  for (double s : steps)
    if (4 * s >= maximum) return s;
  return steps[N - 1];
}

}  // namespace

double GoalScaleStep(int32_t goalType, double maximum) {
  return goalType == kGoalWorkoutTime ? FirstReaching(kTimeSteps, maximum) : FirstReaching(kValueSteps, maximum);
}

GoalBars_S SumGoalBars(const std::vector<double>& values, double goal) {
  GoalBars_S bars;
  bars.values = values;
  bars.maximum = goal;
  double sum = 0;
  int positive = 0;
  // Values of 0 or less leave the total flat and do not count in the mean. For {3, 0, 5} and a
  // goal of 6 the totals are 3, 3, 8, the maximum is 8 and the average 4.
  for (double v : values) {
    if (v > 0) {
      sum += v;
      ++positive;
    }
    bars.totals.push_back(sum);
    if (sum > bars.maximum) bars.maximum = sum;
  }
  if (positive > 0) bars.average = sum / positive;
  return bars;
}

WeightScale_S FitWeightScale(double minimum, double maximum) {
  WeightScale_S scale;
  // For 61 to 68, step 1 reaches only 61 + 5 = 66; step 2 has base 60 and reaches 70. As 60 + 4 *
  // 2 still covers 68, the base then drops to 58. The check of step against base keeps that
  // lowering from going below zero.
  for (double s : kWeightSteps) {
    scale.step = s;
    scale.base = s * std::trunc(minimum / s);
    if (scale.base + 5 * scale.step >= maximum) break;
  }
  while (scale.step <= scale.base && scale.base + 4 * scale.step >= maximum) scale.base -= scale.step;
  return scale;
}

std::vector<double> PlanLine(double start, double goal, int32_t count) {
  std::vector<double> line;
  // A count of 1 would divide by zero, so it yields just the start. From 90 to 80 in 5 periods:
  // 90, 87.5, 85, 82.5, 80.
  for (int32_t p = 0; p < count; ++p) line.push_back(count < 2 ? start : start - (start - goal) * p / (count - 1));
  return line;
}

void SeriesRange(const std::vector<double>& values, double& minimum, double& maximum) {
  maximum = 0;
  minimum = 0;
  // Separates "no positive value yet" from the initial minimum of 0, which no positive value could
  // undercut.
  bool any = false;
  for (double v : values) {
    if (v > maximum) maximum = v;
    if (v > 0 && (!any || v < minimum)) {
      minimum = v;
      any = true;
    }
  }
  if (!any) minimum = maximum;
}

const char* ShortMonthName(int32_t month) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return kMonths[std::clamp(month, 1, 12) - 1];
}

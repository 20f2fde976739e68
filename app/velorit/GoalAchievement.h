#pragma once

#include <QString>

#include <cstdint>

#include "velorit/CSportDate.h"

class CSportUser;

// How far a user has come towards the goal of a type (HealthChartScales.h) in the year (period
// 0), month (1) or week (2) of a date: goal and achieved value in the type's stored unit (hours,
// km, kcal, m, workouts) and the percent.
struct GoalAchievement_S {
  double goal = 0.0;
  double achieved = 0.0;
  double percent = 0.0;
};
// False when there is no goal above 0 for that type and period.
bool GetGoalAchievement(CSportUser& user, int32_t goalType, int32_t period, const CSportDate& date,
                        GoalAchievement_S& out);

// The achievement line of the goal work area, text 482 ("Current:13hours / Goal: 20hours ...") in
// the display units; text 483 without an achievement.
QString GoalAchievementLine(const GoalAchievement_S* achievement, int32_t goalType);

/*
 * Turns workout and weight figures into what a calendar cell shows: a mood, a picture size, a bar
 * length in pixels or a text. The functions keep no state and do not call each other, so each
 * limit can be changed alone.
 */
#include "velorit/ui/charts/SportCalendarCells.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SportCalendarCells {

int32_t DayMood(int32_t calories) {
  if (calories <= 50) return kNoMood;
  if (calories < 300) return kNormal;
  if (calories < 700) return kHappy;
  return kVeryHappy;
}

int32_t WeekMood(const std::vector<double>& goalPercents, int32_t weekCalories, bool weekOver) {
  if (!goalPercents.empty()) {
    double sum = 0;
    // The cap keeps one goal far exceeded from making up for the others: 300 % and 0 % average 75,
    // which is happy, where uncapped they would give 150.
    for (double percent : goalPercents) sum += std::min(percent, 150.0);
    const double score = sum / static_cast<double>(goalPercents.size());
    if (score >= 100) return kVeryHappy;
    if (score >= 75) return kHappy;
    if (score >= 25) return kNormal;
  } else {
    if (weekCalories >= 2000) return kVeryHappy;
    if (weekCalories >= 1200) return kHappy;
    if (weekCalories >= 200) return kNormal;
  }
  return weekOver ? kSad : kNoMood;
}

int32_t PictureSizeIndex(int32_t cellWidth) {
  if (cellWidth > 150) return 2;
  if (cellWidth > 100) return 1;
  return 0;
}

// An index out of range takes the nearest size: 5 gives 64 + 32 * 2 = 128.
int32_t PictureSize(int32_t index) { return 64 + 32 * std::clamp(index, 0, 2); }

int32_t MiniBarFill(int32_t width, double percent) {
  // The negated test also catches NaN, which must not reach the cast to an integer.
  if (!(percent > 5)) return 0;
  const auto fill = static_cast<int32_t>(width * std::min(percent, 100.0) / 100.0);
  // 6 % of 30 px is 1.8, cut to 1 and raised to 3 so that the bar can be seen.
  return std::max(fill, 3);
}

int32_t GoalBarFill(int32_t width, double percent) {
  if (percent > 100) return width;
  // A negative percentage ends at 0; 12.5 % of 90 px is 11.25, cut to 11.
  return std::max(0, static_cast<int32_t>(width * percent / 100.0));
}

double DistanceForFullBar(int32_t sportType) {
  static constexpr double kFull[] = {20, 5, 5, 100, 5, 8, 10, 10, 10};
  return sportType >= 0 && sportType < 9 ? kFull[sportType] : 10;
}

QString PlanDayText(int32_t day) {
  static const char* const kFirst[3] = {"(1st day)", "(2nd day)", "(3rd day)"};
  if (day >= 1 && day <= 3) return QLatin1String(kFirst[day - 1]);
  return QStringLiteral("(%1th day)").arg(day);
}

double PlanDayWeight(double startWeight, double goalWeight, int32_t day, int32_t planDays) {
  // The product is a double, so the division by planDays keeps its fraction; planDays must not be
  // 0.
  return startWeight + (goalWeight - startWeight) * day / planDays;
}

QString WorkoutTimeText(SportDuration time) {
  const DurationParts_S parts = SplitDuration(time);
  // Minutes are not padded: one hour and five minutes read "1hr5min".
  if (parts.hours > 0) return QStringLiteral("%1hr%2min").arg(parts.hours).arg(parts.minutes);
  return QStringLiteral("%1min").arg(parts.minutes);
}

QString BodyFatText(double percent, const QString& fatWeight) {
  // The percent sign before the bracket is no place marker, so it stays in the text.
  return QStringLiteral("%1%(%2)").arg(percent, 0, 'f', 1).arg(fatWeight);
}

QString GoalPercentText(double percent) { return QStringLiteral("(%1%)").arg(percent, 0, 'f', 1); }

QString DistanceGoalText(double shown, int32_t distanceSystem) {
  return QStringLiteral("Goal: %1 %2").arg(shown, 0, 'f', 0).arg(QLatin1String(distanceSystem == 1 ? "mile" : "km"));
}

}  // namespace SportCalendarCells

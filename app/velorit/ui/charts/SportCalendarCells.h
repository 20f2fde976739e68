#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"

// The rules of the sport calendar's cells, apart from the drawing.
namespace SportCalendarCells {

enum Mood_E : int32_t { kNoMood = -1, kVeryHappy = 0, kHappy, kNormal, kSad, kVerySad, kMoodCount };
enum Trend_E : int32_t { kUp = 0, kDown = 1, kLevel = 2 };

inline QDate ToQDate(const CSportDate& day) { return QDate(day.GetYear(), day.GetMonth(), day.GetDay()); }
inline CSportDate ToSportDate(const QDate& day) { return CSportDate(day.year(), day.month(), day.day()); }

// The mood of a day by its calories: none up to 50, normal to 299, happy to 699, very happy.
int32_t DayMood(int32_t calories);
// The mood of a past or running week: with goals, by the average of the percentages each capped
// at 150; without, by the week's calories. Sad only for a week that is over.
int32_t WeekMood(const std::vector<double>& goalPercents, int32_t weekCalories, bool weekOver);
// Picture size index by the day cell's width (0: 64 px, 1: 96 px, 2: 128 px) and its pixels.
int32_t PictureSizeIndex(int32_t cellWidth);
int32_t PictureSize(int32_t index);
// The orange part of a small bar: none up to 5 %, else the share of the width (at most all of
// it), at least 3 px.
int32_t MiniBarFill(int32_t width, double percent);
// The green part of a goal bar: the share of the width up to 100 %, all of it above.
int32_t GoalBarFill(int32_t width, double percent);
// The km that fill a day's distance bar for the sport type.
double DistanceForFullBar(int32_t sportType);
// "(1st day)", "(2nd day)", "(3rd day)", then "(4th day)", "(21th day)" ...
QString PlanDayText(int32_t day);
// The goal weight of day n of a plan of planDays days: the start weight moved by n / planDays of
// the way to the goal (day 1 of 10 from 100 to 90 kg: 99).
double PlanDayWeight(double startWeight, double goalWeight, int32_t day, int32_t planDays);
// "%dhr%dmin" with hours, else "%dmin".
QString WorkoutTimeText(SportDuration time);
// "22.5%(15.8kg)"; a day without a recorded weight gives a fat weight of 0.
QString BodyFatText(double percent, const QString& fatWeight);
// "(125.0%)".
QString GoalPercentText(double percent);
// The weekly distance goal's label: in miles for the imperial system, else in km.
QString DistanceGoalText(double shown, int32_t distanceSystem);

}  // namespace SportCalendarCells

#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "utWString.h"

// What the statistic kinds read of one activity: distance in km, times as 100-ns spans, speeds in
// km/h, paces as 100-ns spans per km, calories in kcal, ascent and descent in metres. A heart
// rate of 0 is not recorded.
struct SportStatTrack_S {
  double distance = 0.0;
  int64_t totalTime = 0;
  int64_t movingTime = 0;
  double averageSpeed = 0.0;
  double averageMovingSpeed = 0.0;
  int64_t averagePace = 0;
  int64_t averageMovingPace = 0;
  double maxSpeed = 0.0;
  double calories = 0.0;
  double averageHeartRate = 0.0;
  double maxHeartRate = 0.0;
  double ascent = 0.0;
  double descent = 0.0;
};

// The fifteen statistic kinds of the statistics page and charts.
enum SportStatKind_E : int32_t {
  kStatTotalDistance = 1,
  kStatTotalTime = 2,
  kStatMovingTime = 3,
  kStatAverageSpeed = 4,
  kStatAverageMovingSpeed = 5,
  kStatAveragePace = 6,
  kStatAverageMovingPace = 7,
  kStatMaxSpeed = 8,
  kStatTotalCalories = 9,
  kStatAverageHeartRate = 10,
  kStatMaxHeartRate = 11,
  kStatAverageCadence = 12,
  kStatTotalAscent = 13,
  kStatTotalDescent = 14,
  kStatActivityCount = 15,
};

// The unit text of a kind in the current unit system; " " for kinds without unit and other numbers.
utWString_C GetStatUnit(int32_t kind);
// The value text of a kind; "%.1f" for the kinds so shown and other numbers; empty for no value.
utWString_C FormatStatValue(int32_t kind, std::optional<double> value);
// The kind over the tracks: times in whole seconds; the average speeds and paces are the total
// distance over the total (or moving) time and back, 0 when the divisor is 0. No value for
// the average speeds and paces of an empty list, for heart rates that no track recorded, for the
// cadence (activities keep none) and for other numbers.
std::optional<double> AggregateStat(int32_t kind, std::span<const SportStatTrack_S> tracks);

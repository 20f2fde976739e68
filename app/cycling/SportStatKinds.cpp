/*
 * Reduces a set of tracks to one figure of a given kind and words that figure for display.
 * AggregateStat computes the number, FormatStatValue turns it into text, and GetStatUnit gives the
 * unit alone. For distances, speeds and altitudes both text functions go through QuantityOf and
 * FormatQuantity, so they follow the current unit system; times, calories and counts have fixed
 * wording here. An empty optional means that there is no figure, and it becomes an empty text.
 */
#include "SportStatKinds.h"

#include <algorithm>

#include "SportPointTable.h"
#include "duUnits.h"

namespace {

enum class Quantity { kNone, kDistance, kSpeed, kAltitude };

Quantity QuantityOf(int32_t kind) {
  switch (kind) {
    case kStatTotalDistance:
      return Quantity::kDistance;
    case kStatAverageSpeed:
    case kStatAverageMovingSpeed:
    case kStatMaxSpeed:
      return Quantity::kSpeed;
    case kStatTotalAscent:
    case kStatTotalDescent:
      return Quantity::kAltitude;
    default:
      return Quantity::kNone;
  }
}

// The number and unit texts of a value of the quantity in the current unit system.
void FormatQuantity(Quantity q, double value, utWString_C& number, utWString_C& unit) {
  const duUnits_C& units = duUnits_C::Instance();
  switch (q) {
    case Quantity::kDistance:
      units.FormatDistance(value, number, unit, false);
      break;
    case Quantity::kSpeed:
      units.FormatSpeed(value, number, unit, 2, false);
      break;
    case Quantity::kAltitude:
      units.FormatAltitude(value, number, unit, false);
      break;
    // Leaves both texts untouched; the two callers test for kNone first.
    case Quantity::kNone:
      break;
  }
}

// The integer division drops the part of a second, and does so for each track before adding: two
// tracks of 1.6 s total 2, not 3.
double WholeSeconds(int64_t span) { return static_cast<double>(span / kTicksPerSecond); }

template <typename Read>
double Sum(std::span<const SportStatTrack_S> tracks, Read read) {
  double sum = 0.0;
  for (const SportStatTrack_S& t : tracks) sum += read(t);
  return sum;
}

// Each track weighs the same, whatever its length: a short ride at 20 and a long one at 30 give
// 25. Without tracks there is no mean, which also avoids a division by zero.
template <typename Read>
std::optional<double> Mean(std::span<const SportStatTrack_S> tracks, Read read) {
  if (tracks.empty()) return std::nullopt;
  return Sum(tracks, read) / static_cast<double>(tracks.size());
}

// Mean and maximum of a value that only some tracks recorded (above 0).
template <typename Read>
std::optional<double> RecordedMean(std::span<const SportStatTrack_S> tracks, Read read) {
  double sum = 0.0;
  size_t n = 0;
  for (const SportStatTrack_S& t : tracks) {
    // A 0 stands for a track without this reading and must not pull the mean down: 0, 140 and 160
    // give 150, not 100.
    if (read(t) > 0.0) {
      sum += read(t);
      ++n;
    }
  }
  if (n == 0) return std::nullopt;
  return sum / static_cast<double>(n);
}

template <typename Read>
std::optional<double> RecordedMax(std::span<const SportStatTrack_S> tracks, Read read) {
  std::optional<double> best;
  for (const SportStatTrack_S& t : tracks) {
    // The first value above 0 is taken as it is, later ones only when larger; if none is above 0
    // the result stays empty.
    if (read(t) > 0.0 && (!best || read(t) > *best)) best = read(t);
  }
  return best;
}

}  // namespace

utWString_C GetStatUnit(int32_t kind) {
  switch (kind) {
    case kStatTotalTime:
    case kStatMovingTime:
      return utWString_C(u"hr:min");
    case kStatTotalCalories:
      return utWString_C(u"Kcal");
    case kStatActivityCount:
      return utWString_C(u"#");
    default:
      break;
  }
  const Quantity q = QuantityOf(kind);
  if (q == Quantity::kNone) return utWString_C(u" ");
  utWString_C number, unit;
  // The unit comes only together with a formatted number, so a sample value of 10 is formatted and
  // its number dropped.
  FormatQuantity(q, 10.0, number, unit);
  return unit;
}

utWString_C FormatStatValue(int32_t kind, std::optional<double> value) {
  utWString_C text;
  if (!value) return text;
  const Quantity q = QuantityOf(kind);
  if (q != Quantity::kNone) {
    utWString_C number, unit;
    FormatQuantity(q, *value, number, unit);
    Format(text, u"%s %s", number.GetStr(), unit.GetStr());
    return text;
  }
  switch (kind) {
    case kStatTotalTime:
    case kStatMovingTime: {
      const int64_t seconds = static_cast<int64_t>(*value);
      const int64_t hours = seconds / 3600;
      // Hours are not carried into days and leftover seconds are dropped: 3725 s gives
      // "01hr:02min", 90000 s gives "25hr:00min".
      Format(text, u"%.2dhr:%.2dmin", static_cast<int>(hours), static_cast<int>((seconds - hours * 3600) / 60));
      break;
    }
    case kStatTotalCalories:
      Format(text, u"%d Kcal", static_cast<int>(*value));
      break;
    case kStatActivityCount:
      Format(text, u"#%d", static_cast<int>(*value));
      break;
    default:
      // Heart rates, among others, end here and show no unit: 142.33 becomes "142.3".
      Format(text, u"%.1f", *value);
      break;
  }
  return text;
}

// With no tracks, the sums, the count and the maximum speed give 0, while the means and the heart
// rates give an empty optional. An unknown kind is empty as well.
std::optional<double> AggregateStat(int32_t kind, std::span<const SportStatTrack_S> tracks) {
  switch (kind) {
    case kStatTotalDistance:
      return Sum(tracks, [](const SportStatTrack_S& t) { return t.distance; });
    case kStatTotalTime:
      return Sum(tracks, [](const SportStatTrack_S& t) { return WholeSeconds(t.totalTime); });
    case kStatMovingTime:
      return Sum(tracks, [](const SportStatTrack_S& t) { return WholeSeconds(t.movingTime); });
    case kStatAverageSpeed:
      return Mean(tracks, [](const SportStatTrack_S& t) { return t.averageSpeed; });
    case kStatAverageMovingSpeed:
      return Mean(tracks, [](const SportStatTrack_S& t) { return t.averageMovingSpeed; });
    // Averaged like the speeds: a sum of the paces would be no average pace at all.
    case kStatAveragePace:
      return Mean(tracks, [](const SportStatTrack_S& t) { return WholeSeconds(t.averagePace); });
    case kStatAverageMovingPace:
      return Mean(tracks, [](const SportStatTrack_S& t) { return WholeSeconds(t.averageMovingPace); });
    case kStatMaxSpeed: {
      double best = 0.0;
      for (const SportStatTrack_S& t : tracks) best = std::max(best, t.maxSpeed);
      return best;
    }
    case kStatTotalCalories:
      return Sum(tracks, [](const SportStatTrack_S& t) { return t.calories; });
    case kStatAverageHeartRate:
      return RecordedMean(tracks, [](const SportStatTrack_S& t) { return t.averageHeartRate; });
    case kStatMaxHeartRate:
      return RecordedMax(tracks, [](const SportStatTrack_S& t) { return t.maxHeartRate; });
    case kStatTotalAscent:
      return Sum(tracks, [](const SportStatTrack_S& t) { return t.ascent; });
    case kStatTotalDescent:
      return Sum(tracks, [](const SportStatTrack_S& t) { return t.descent; });
    case kStatActivityCount:
      return static_cast<double>(tracks.size());
    default:
      return std::nullopt;
  }
}

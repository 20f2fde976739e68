/*
 * Reduces the figures of a list of activities to one statistic and writes values and units as
 * text. AggregateStat works in kilometres, metres, seconds and km/h throughout; conversion to the
 * user's unit system happens later, in FormatQuantity. QuantityOf decides which kinds are
 * converted, and GetStatUnit and FormatStatValue both rely on it, so unit and value text stay in
 * step. A missing value travels as an empty optional and ends as an empty text.
 */
#include "velorit/SportStatKinds.h"

#include <algorithm>

#include "SportPointTable.h"
#include "duUnits.h"

namespace {

enum class Quantity { kNone, kDistance, kSpeed, kAltitude };

// A kind that should follow the unit system must be listed here; the rest get fixed texts from
// their callers.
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
    // Leaves both texts untouched, so callers sort out this case beforehand.
    case Quantity::kNone:
      break;
  }
}

// The division is done on integers, so each track loses its part second before summing: two tracks
// of 1.9 seconds add up to 2, not 3.
double WholeSeconds(int64_t span) { return static_cast<double>(span / kTicksPerSecond); }

template <typename Read>
double Sum(std::span<const SportStatTrack_S> tracks, Read read) {
  // An empty list sums to 0, which is why the plain totals have a value even without tracks.
  double sum = 0.0;
  for (const SportStatTrack_S& t : tracks) sum += read(t);
  return sum;
}

double Distance(const SportStatTrack_S& t) { return t.distance; }
double TotalSeconds(const SportStatTrack_S& t) { return WholeSeconds(t.totalTime); }
double MovingSeconds(const SportStatTrack_S& t) { return WholeSeconds(t.movingTime); }

// The sum of one value over the sum of another, times the factor; 0 when the second sums to 0, no
// value for no tracks.
template <typename Over, typename Under>
std::optional<double> Rate(std::span<const SportStatTrack_S> tracks, Over over, Under under, double factor) {
  if (tracks.empty()) return std::nullopt;
  const double total = Sum(tracks, under);
  // Sums first and divides once: 30 km in 3600 s and 5 km in 1800 s give 35 * 3600 / 5400, about
  // 23.3 km/h, where the mean of 30 and 10 would be 20.
  return total > 0.0 ? Sum(tracks, over) * factor / total : 0.0;
}

// Mean and maximum of a value that only some tracks recorded (above 0).
template <typename Read>
std::optional<double> RecordedMean(std::span<const SportStatTrack_S> tracks, Read read) {
  double sum = 0.0;
  size_t n = 0;
  for (const SportStatTrack_S& t : tracks) {
    // Tracks at 0 are left out of both the sum and the count, so 0, 120 and 140 average to 130.
    if (read(t) > 0.0) {
      sum += read(t);
      ++n;
    }
  }
  // Keeps "nobody recorded it" apart from a real figure and avoids dividing by 0.
  if (n == 0) return std::nullopt;
  return sum / static_cast<double>(n);
}

template <typename Read>
std::optional<double> RecordedMax(std::span<const SportStatTrack_S> tracks, Read read) {
  std::optional<double> best;
  for (const SportStatTrack_S& t : tracks) {
    // The test for an empty best comes first, because it must hold a value before it is compared.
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
  // Paces, heart rates and cadence end here along with unknown numbers.
  if (q == Quantity::kNone) return utWString_C(u" ");
  utWString_C number, unit;
  // The 10.0 is just a sample to make the formatter deliver its unit; the number text is dropped.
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
      // Left-over seconds are cut: 5430 gives 1 hour and 1830 seconds, shown as 01hr:30min.
      const int64_t seconds = static_cast<int64_t>(*value);
      const int64_t hours = seconds / 3600;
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
      // Paces, heart rates and cadence are printed as plain numbers without a unit.
      Format(text, u"%.1f", *value);
      break;
  }
  return text;
}

std::optional<double> AggregateStat(int32_t kind, std::span<const SportStatTrack_S> tracks) {
  switch (kind) {
    case kStatTotalDistance:
      return Sum(tracks, Distance);
    case kStatTotalTime:
      return Sum(tracks, TotalSeconds);
    case kStatMovingTime:
      return Sum(tracks, MovingSeconds);
    // The period's distance over its time, as each activity's own average is: a mean of the
    // activities' averages would weigh a short ride like a long one and disagree with the totals.
    case kStatAverageSpeed:
      // The factor 3600 turns kilometres per second into km/h.
      return Rate(tracks, Distance, TotalSeconds, 3600.0);
    case kStatAverageMovingSpeed:
      return Rate(tracks, Distance, MovingSeconds, 3600.0);
    case kStatAveragePace:
      // Distance is the divisor here, so the result is in seconds per km, unlike the 100-ns spans
      // of the track's own pace fields.
      return Rate(tracks, TotalSeconds, Distance, 1.0);
    case kStatAverageMovingPace:
      return Rate(tracks, MovingSeconds, Distance, 1.0);
    case kStatMaxSpeed: {
      // Starting from 0 gives an empty list the value 0, whereas the maximum heart rate has no
      // value then.
      double best = 0.0;
      for (const SportStatTrack_S& t : tracks) best = std::max(best, t.maxSpeed);
      return best;
    }
    case kStatTotalCalories:
      return Sum(tracks, [](const SportStatTrack_S& t) { return t.calories; });
    case kStatAverageHeartRate:
      // Each track that recorded a rate weighs the same, however long it lasted.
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

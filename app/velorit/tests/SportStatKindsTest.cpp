/*
 * Checks how the figures of several activities are combined into one statistic and how that
 * becomes text with a unit. AggregateStat returns an optional: no value means there is nothing to
 * show, which FormatStatValue turns into an empty text, while zero is a real result. The expected
 * rates come from summed distances and times, not from the averages each track carries. The unit
 * system is a shared singleton, so the test that switches it also sets it back.
 */
#include "velorit/SportStatKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SportPointTable.h"
#include "duUnits.h"

namespace {

// Builds a track whose moving time is 60 s shorter than its total time. The stored averages are
// filled in as well, so that a result taken from them instead of from the sums would differ from
// the expected one.
SportStatTrack_S Track(double distance, int64_t seconds, double maxSpeed) {
  SportStatTrack_S t;
  t.distance = distance;
  t.totalTime = seconds * kTicksPerSecond + 9999999;  // fractions of a second are dropped
  t.movingTime = (seconds - 60) * kTicksPerSecond;
  t.averageSpeed = distance * 3600.0 / static_cast<double>(seconds);
  t.averageMovingSpeed = t.averageSpeed + 1.0;
  t.averagePace = 150 * kTicksPerSecond + 5000000;
  t.averageMovingPace = 120 * kTicksPerSecond;
  t.maxSpeed = maxSpeed;
  t.calories = 300.6;
  t.ascent = 120.0;
  t.descent = 80.0;
  return t;
}

std::u16string Text(const utWString_C& s) { return s.GetStr(); }

}  // namespace

TEST(SportStatKinds, Aggregates) {
  // The sums are 18 km, 3600 + 1800 + 1200 = 6600 s in all and 6600 - 3 * 60 = 6420 s moving. The
  // fraction is dropped for each track: dropped after adding, the three would give 6602 s.
  std::vector<SportStatTrack_S> tracks = {Track(10.0, 3600, 31.5), Track(5.0, 1800, 40.2), Track(3.0, 1200, 20.0)};
  tracks[0].averagePace = 100 * kTicksPerSecond;
  // The first track keeps no heart rate and must not pull the mean down: (140 + 150) / 2 = 145,
  // not 290 / 3.
  tracks[1].averageHeartRate = 140;
  tracks[1].maxHeartRate = 171;
  tracks[2].averageHeartRate = 150;
  tracks[2].maxHeartRate = 165;
  struct Case {
    const char* name;
    int32_t kind;
    std::optional<double> value;
  } cases[] = {
      {"distance", kStatTotalDistance, 18.0},
      {"total time", kStatTotalTime, 6600.0},
      {"moving time", kStatMovingTime, 6420.0},
      // 18 km in 6600 s: not the mean of the rides' 10, 10 and 9 km/h.
      {"average speed is the distance over the time", kStatAverageSpeed, 18.0 * 3600.0 / 6600.0},
      {"average moving speed is the distance over the moving time", kStatAverageMovingSpeed,
       18.0 * 3600.0 / 6420.0},
      {"average pace is the time over the distance", kStatAveragePace, 6600.0 / 18.0},
      {"average moving pace is the moving time over the distance", kStatAverageMovingPace, 6420.0 / 18.0},
      {"max speed", kStatMaxSpeed, 40.2},
      {"calories", kStatTotalCalories, 3 * 300.6},
      {"average heart rate of the tracks that have one", kStatAverageHeartRate, 145.0},
      {"max heart rate", kStatMaxHeartRate, 171.0},
      {"no cadence is kept", kStatAverageCadence, std::nullopt},
      {"ascent", kStatTotalAscent, 360.0},
      {"descent", kStatTotalDescent, 240.0},
      {"count", kStatActivityCount, 3.0},
      {"kind 0", 0, std::nullopt},
      {"kind 16", 16, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = AggregateStat(c.kind, tracks);
    // A mismatch ends the test here, so the expected value is not read below when it is absent.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.name;
    if (v) {
      EXPECT_NEAR(*v, *c.value, 1e-9) << c.name;
    }
  }
}

// Without tracks an average or a highest heart rate has no meaning and yields no value, whereas
// sums, the count and the maximum speed are zero.
TEST(SportStatKinds, EmptyList) {
  const std::vector<SportStatTrack_S> none;
  for (int32_t kind : {kStatAverageSpeed, kStatAverageMovingSpeed, kStatAveragePace, kStatAverageMovingPace,
                       kStatAverageHeartRate, kStatMaxHeartRate}) {
    EXPECT_FALSE(AggregateStat(kind, none).has_value()) << kind;
    EXPECT_EQ(Text(FormatStatValue(kind, AggregateStat(kind, none))), u"") << kind;
  }
  for (int32_t kind : {kStatTotalDistance, kStatTotalTime, kStatMaxSpeed, kStatTotalDescent, kStatActivityCount}) {
    // An optional without a value does not equal 0.0, so this also proves that a value is present.
    EXPECT_EQ(AggregateStat(kind, none), 0.0) << kind;
  }
}

// One default track is not an empty list: the divisors are zero, yet the result must be a plain 0
// and not a missing value, infinity or NaN.
TEST(SportStatKinds, RatesWithoutTimeOrDistanceAreZero) {
  const std::vector<SportStatTrack_S> still = {SportStatTrack_S()};
  for (int32_t kind : {kStatAverageSpeed, kStatAverageMovingSpeed, kStatAveragePace, kStatAverageMovingPace})
    EXPECT_EQ(AggregateStat(kind, still), 0.0) << kind;
}

TEST(SportStatKinds, TextsAndUnits) {
  // The unit system outlives a test, so it is set before any text is compared.
  duUnits_C::Instance().SetDistanceSystem(0);
  const std::vector<SportStatTrack_S> two = {Track(1, 3600, 0), Track(1, 1800, 0)};
  // Each track carries almost a second more; adding first and cutting afterwards would give 5401.
  EXPECT_EQ(AggregateStat(kStatTotalTime, two), 5400.0);
  // Times are cut to whole minutes (3599.9 s is 59 min) and calories to whole numbers. Kinds
  // without a unit report a single space as their unit, but their text ends with the number.
  struct Case {
    const char* name;
    int32_t kind;
    double value;
    std::u16string unit;
    std::u16string text;
  } cases[] = {
      {"time", kStatTotalTime, 5400, u"hr:min", u"01hr:30min"},
      {"moving time", kStatMovingTime, 3599.9, u"hr:min", u"00hr:59min"},
      {"count", kStatActivityCount, 3, u"#", u"#3"},
      {"calories", kStatTotalCalories, 901.8, u"Kcal", u"901 Kcal"},
      {"pace", kStatAveragePace, 133.3333, u" ", u"133.3"},
      {"heart rate", kStatMaxHeartRate, 171, u" ", u"171.0"},
      {"kind 0", 0, 2.25, u" ", u"2.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(GetStatUnit(c.kind)), c.unit) << c.name;
    EXPECT_EQ(Text(FormatStatValue(c.kind, c.value)), c.text) << c.name;
  }
  // The quantity kinds take number and unit from the unit system.
  utWString_C number, unit;
  // The expected text is built through the same singleton, so these checks hold whatever wording
  // it uses for its units.
  duUnits_C::Instance().FormatSpeed(40.2, number, unit, 2, false);
  EXPECT_EQ(Text(FormatStatValue(kStatMaxSpeed, 40.2)), Text(number) + u" " + Text(unit));
  EXPECT_EQ(Text(GetStatUnit(kStatMaxSpeed)), Text(unit));
  duUnits_C::Instance().FormatDistance(18.0, number, unit, false);
  EXPECT_EQ(Text(FormatStatValue(kStatTotalDistance, 18.0)), Text(number) + u" " + Text(unit));
  duUnits_C::Instance().FormatAltitude(240.0, number, unit, false);
  EXPECT_EQ(Text(FormatStatValue(kStatTotalDescent, 240.0)), Text(number) + u" " + Text(unit));
  EXPECT_EQ(Text(GetStatUnit(kStatTotalAscent)), Text(unit));
  // Switching the system shows that the unit is looked up at each call and not remembered from the
  // first one.
  duUnits_C::Instance().SetDistanceSystem(1);
  duUnits_C::Instance().FormatDistance(10.0, number, unit, false);
  EXPECT_EQ(Text(GetStatUnit(kStatTotalDistance)), Text(unit));
  duUnits_C::Instance().SetDistanceSystem(0);
}

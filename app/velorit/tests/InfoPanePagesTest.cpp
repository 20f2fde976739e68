/*
 * Checks the key and text pairs that the replay pane and the markers pane hand to their pages, and
 * the helpers for command addresses and JSON. The fixtures build one track point, or two marker
 * ends, with known numbers; a test changes a field, asks for the values and looks them up by key
 * through ValueOf. Times are in 100-ns ticks, and the expected texts are the English ones of the
 * table that the fixture installs.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "velorit/CSportPointInfo.h"
#include "velorit/InfoPanePage.h"
#include "MarkerInfo.h"
#include "velorit/MarkersInfoPane.h"
#include "ScopedEnv.h"
#include "velorit/TrackPlayPane.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"
#include "utUtf8Text.h"

namespace {

constexpr int64_t kSecond = 10000000;
constexpr int64_t kMinute = 60 * kSecond;
// 2008-05-01 10:20:30 UTC in 100-ns units since 1601.
constexpr uint64_t kMorning = 128541108300000000;

std::string Utf8(const std::u16string& text) { return utToUtf8(text); }

// Gives the first value stored under the key. An absent key yields a text that no expectation
// uses, so the comparison fails and shows what was wrong.
std::string ValueOf(const InfoPanePage::Members& members, const char16_t* key) {
  for (const auto& [k, v] : members)
    if (k == key) return Utf8(v);
  return "<missing>";
}

duUnits_C Units(int32_t system) {
  duUnits_C units;
  units.SetDistanceSystem(system);
  return units;
}

class InfoPanePagesTest : public ::testing::Test {
 protected:
  InfoPanePagesTest() {
    InstallVeloritStrings();
    // The waypoint only has to be non-null here: there is no vrkWayPoint_C behind the address,
    // just the eight bytes of storage. A null waypoint makes Values return nothing.
    point.waypoint = reinterpret_cast<vrkWayPoint_C*>(&storage);
    point.lat = 22.617;
    point.lon = 114.1;
    point.speed = 0.0;
    point.distance = 1.26;
    point.elevation = 120.0;
    point.time = kMorning;
    // 3725 s is 1 h, 2 min and 5 s, shown as 01:02:05.
    point.elapsed = 3725 * kSecond;
  }
  ~InfoPanePagesTest() override { SetProgramStringTable(nullptr); }

  // Reports a missing result as a failure and goes on with an empty list, so that the lookups
  // which follow fail as "<missing>" and do not read an empty optional.
  InfoPanePage::Members Play(int32_t system, int32_t latLong, PaneZone_S zone = {}) {
    const auto values = TrackPlayPane::Values(&point, Units(system), latLong, zone);
    EXPECT_TRUE(values.has_value());
    return values.value_or(InfoPanePage::Members());
  }

  int64_t storage = 0;
  CSportPointInfo point;
};

TEST_F(InfoPanePagesTest, ReplayValuesInOrderWithUnits) {
  const InfoPanePage::Members values = Play(0, 0);
  // Front and back are read next, which an empty list would not allow, so a wrong size ends the
  // test here.
  ASSERT_EQ(values.size(), 17u);
  EXPECT_EQ(Utf8(values.front().first), "Info");
  EXPECT_EQ(Utf8(values.back().first), "LongitudeData");
  EXPECT_EQ(ValueOf(values, u"SpeedData"), "0.00 km/h");
  EXPECT_EQ(ValueOf(values, u"PaceData"), "00:00") << "speed 0 has no pace";
  EXPECT_EQ(ValueOf(values, u"DistanceData"), "1.3 km");
  EXPECT_EQ(ValueOf(values, u"ElevationData"), "120 m");
  EXPECT_EQ(ValueOf(values, u"TimePeriodData"), "01:02:05");
  EXPECT_EQ(ValueOf(values, u"Speed"), "Speed");
  EXPECT_EQ(ValueOf(values, u"TimeOfDay"), "Time Of Day (h:m:s)");
}

TEST_F(InfoPanePagesTest, ReplayPaceKeepsItsHoursAndStaysPerKilometre) {
  // The speed is still 0 here, so the pace shown comes from the point's own pace field and is not
  // worked out from the speed.
  point.pace = 75 * kMinute;
  EXPECT_EQ(ValueOf(Play(0, 0), u"PaceData"), "1:15:00");
  point.pace = 15 * kMinute;
  EXPECT_EQ(ValueOf(Play(0, 0), u"PaceData"), "15:00");
  // In miles the distance follows the unit, the pace does not.
  EXPECT_EQ(ValueOf(Play(1, 0), u"PaceData"), "15:00");
  // 1.26 km is about 0.78 miles, shown as 0.8.
  EXPECT_EQ(ValueOf(Play(1, 0), u"DistanceData"), "0.8 mi");
}

TEST_F(InfoPanePagesTest, ReplayTimeOfDayIsInTheActivitysZone) {
  struct Case {
    // The bias is in minutes and is subtracted from UTC: -480 turns 10:20 into 18:20. With the
    // flag set, an hour of daylight time is added, so 300 puts the clock back four hours, not
    // five.
    PaneZone_S zone;
    const char* expected;
  } cases[] = {{{0, false}, "10:20:30"}, {{-480, false}, "18:20:30"}, {{300, true}, "06:20:30"}};
  for (const Case& c : cases) EXPECT_EQ(ValueOf(Play(0, 0, c.zone), u"TimeOfDayData"), c.expected) << c.zone.bias;
}

TEST_F(InfoPanePagesTest, CoordinatesInBothForms) {
  struct Case {
    double degrees;
    // Kind 2 is a latitude and kind 1 a longitude. Form 0 turns the sign into a letter, form 1
    // keeps it: 0.617 degrees is 37.02 minutes, and 0.02 minutes is 1.2 seconds, cut to 1.
    int32_t kind, latLong;
    // The degree sign is written as its UTF-8 bytes and the literal ends there, because a hex
    // escape would take the digits after it as its own.
    const char* expected;
  } cases[] = {
      {22.617, 2, 0, "22\xc2\xb0" "37'1\"N"}, {22.617, 2, 1, "22.617000\xc2\xb0"},
      {-22.617, 2, 0, "22\xc2\xb0" "37'1\"S"}, {-22.617, 2, 1, "-22.617000\xc2\xb0"},
      {-8.5, 1, 0, "8\xc2\xb0" "30'0\"W"},     {-8.5, 1, 1, "-8.500000\xc2\xb0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(TrackPlayPane::CoordinateText(c.degrees, c.kind, c.latLong)), c.expected) << c.degrees;
}

TEST_F(InfoPanePagesTest, ReplayPlaceholdersAndPointsThatUpdateNothing) {
  // A null point gives placeholders even without a zone, whereas a real point without a zone gives
  // no values at all. Callers must tell the two results apart.
  const auto none = TrackPlayPane::Values(nullptr, Units(0), 0, std::nullopt);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(ValueOf(*none, u"SpeedData"), "-- ");
  EXPECT_EQ(ValueOf(*none, u"PaceData"), "--:--");
  EXPECT_EQ(ValueOf(*none, u"TimeOfDayData"), "--:--:--");
  EXPECT_EQ(ValueOf(*none, u"LatitudeData"), "--");
  EXPECT_FALSE(TrackPlayPane::Values(&point, Units(0), 0, std::nullopt)) << "a point of no activity";
  point.waypoint = nullptr;
  EXPECT_FALSE(TrackPlayPane::Values(&point, Units(0), 0, PaneZone_S())) << "a record without point";
}

class MarkersPaneTest : public InfoPanePagesTest {
 protected:
  // Builds a marker pair that starts at kMorning. Distances are given in kilometres but stored as
  // whole metres, and the altitudes are in metres.
  static MarkerInfo_S Segment(int64_t seconds, double km1, double km2, double altitude1, double altitude2) {
    MarkerEnd_S a, b;
    a.time = static_cast<int64_t>(kMorning);
    b.time = a.time + seconds * kSecond;
    a.distance = static_cast<int64_t>(km1 * 1000);
    b.distance = static_cast<int64_t>(km2 * 1000);
    a.altitude = altitude1;
    b.altitude = altitude2;
    MarkerInfo_S info;
    FillMarkerInfo(a, b, 0, info);
    return info;
  }
};

TEST_F(MarkersPaneTest, VerticalSpeedCountsWholeMinutes) {
  // 15 m in 90 s counts as one whole minute, hence 15.0 and not 10.0. At 59 s there is no whole
  // minute to divide by, and the value is 0.0.
  const MarkerInfo_S ninety = Segment(90, 1.0, 1.2, 100, 115);
  EXPECT_EQ(ValueOf(MarkersInfoPane::Values(&ninety, Units(0)), u"VerticalSpeedData"), "15.0 m/min");
  const MarkerInfo_S short59 = Segment(59, 1.0, 1.2, 100, 115);
  EXPECT_EQ(ValueOf(MarkersInfoPane::Values(&short59, Units(0)), u"VerticalSpeedData"), "0.0 m/min");
}

// The gain between the marks is the metres climbed, not the net change of height.
TEST_F(MarkersPaneTest, ElevationGainIsTheClimbBetweenTheMarks) {
  MarkerInfo_S info = Segment(3600, 1, 41, 100, 155);
  // The net change is 55 m over 40 km, a grade of 0.14 %. Taking the climb of 743 m for it would
  // show 1.9 %.
  info.climb = 743;
  const InfoPanePage::Members values = MarkersInfoPane::Values(&info, Units(0));
  EXPECT_EQ(ValueOf(values, u"ElevationDataDiff"), "743 m");
  EXPECT_EQ(ValueOf(values, u"GradeData"), "0.1 %") << "the grade stays the net change's";
}

TEST_F(MarkersPaneTest, DistanceDifferenceWhateverTheOrderAndSignedGrade) {
  // Swapping the distances leaves the difference at 0.500 km, while the height still falls by 10
  // m: -10 of 500 m is -2.0 % both ways.
  for (const auto& [km1, km2] : {std::pair{2.0, 1.5}, std::pair{1.5, 2.0}}) {
    const MarkerInfo_S info = Segment(60, km1, km2, 110, 100);
    const InfoPanePage::Members values = MarkersInfoPane::Values(&info, Units(0));
    ASSERT_EQ(values.size(), 28u);
    EXPECT_EQ(ValueOf(values, u"DistanceDataDiff"), "0.500 km");
    EXPECT_EQ(ValueOf(values, u"GradeData"), "-2.0 %");
  }
}

TEST_F(MarkersPaneTest, MarkerTimesAreInTheComputersZone) {
  const MarkerInfo_S info = Segment(90, 1.0, 1.2, 100, 115);
  struct Case {
    // In a POSIX zone text the offset counts westward, so CST-8 is eight hours ahead of UTC. The
    // third zone is on daylight time on 1 May, four hours behind.
    const char* zone;
    const char* time1;
    const char* time2;
  } cases[] = {{"UTC0", "10:20:30", "10:22:00"}, {"CST-8", "18:20:30", "18:22:00"},
               {"EST5EDT,M3.2.0,M11.1.0", "06:20:30", "06:22:00"}};
  for (const Case& c : cases) {
    testsupport::ScopedEnv zone("TZ", std::string(c.zone));
    // The C library has to read the changed TZ before local times are formatted.
    tzset();
    const InfoPanePage::Members values = MarkersInfoPane::Values(&info, Units(0));
    EXPECT_EQ(ValueOf(values, u"TimeData1"), c.time1) << c.zone;
    EXPECT_EQ(ValueOf(values, u"TimeData2"), c.time2) << c.zone;
    EXPECT_EQ(ValueOf(values, u"TimeDataDiff"), "0hr 01min 30sec") << c.zone;
  }
  // The last ScopedEnv is gone by now, so this makes the library take up TZ as it stands after the
  // loop.
  tzset();
}

TEST_F(MarkersPaneTest, AStretchUnderASecondShowsNoAverageAndNoStretchShowsZero) {
  // 775 m between two points logged in the same second, as a merged or repeated point gives.
  struct Case {
    // In ticks. Zero shows zeros, a stretch from 1 tick up to just under a second shows
    // placeholders, and 775 m in 31 s is 25 m/s or 90 km/h.
    int64_t span;
    const char* average;
    const char* acceleration;
  } cases[] = {{0, "0.00 km/h", "0.0 m/sec<sup>2</sup>"},
               {1, "-- ", "-- "},
               {kSecond - 1, "-- ", "-- "},
               {kSecond * 31, "90.00 km/h", "0.0 m/sec<sup>2</sup>"}};
  for (const Case& c : cases) {
    MarkerEnd_S a, b;
    a.time = static_cast<int64_t>(kMorning);
    b.time = a.time + c.span;
    b.distance = 775;
    // Equal speeds at both ends make the acceleration 0 wherever it is shown.
    a.speed = b.speed = 20.0;
    MarkerInfo_S info;
    FillMarkerInfo(a, b, 0, info);
    const InfoPanePage::Members values = MarkersInfoPane::Values(&info, Units(0));
    EXPECT_EQ(ValueOf(values, u"AverageSpeedData"), c.average) << c.span;
    EXPECT_EQ(ValueOf(values, u"AccelerationData"), c.acceleration) << c.span;
    EXPECT_EQ(ValueOf(values, u"DistanceDataDiff"), "0.775 km") << c.span;
  }
}

TEST_F(MarkersPaneTest, WithoutMarkersEveryValueIsAPlaceholder) {
  const InfoPanePage::Members values = MarkersInfoPane::Values(nullptr, Units(0));
  EXPECT_EQ(ValueOf(values, u"GradeData"), "-- %");
  EXPECT_EQ(ValueOf(values, u"TimeData1"), "--:--:--");
  EXPECT_EQ(ValueOf(values, u"TimeDataDiff"), "--:--:--");
  EXPECT_EQ(ValueOf(values, u"DistanceData2"), "-- ");
  EXPECT_EQ(ValueOf(values, u"AccelerationData"), "-- ");
}

TEST(InfoPanePageTest, CommandAddressesAndJson) {
  // The prefix must be exactly "cmd:" in lower case, though colons in front of it are accepted.
  struct Case {
    const char16_t* address;
    bool command;
  } cases[] = {{u"cmd:next", true},   {u"::cmd:next", true}, {u"CMD:next", false},
               {u"cmdx:next", false}, {u"file:///a.htm", false}, {u":::", false}};
  for (const Case& c : cases) EXPECT_EQ(InfoPanePage::IsCommandAddress(c.address), c.command) << Utf8(c.address);
  EXPECT_EQ(Utf8(InfoPanePage::Json({{u"A", u"x\"y\\z\n"}, {u"B", u""}})), "{\"A\":\"x\\\"y\\\\z\\n\",\"B\":\"\"}");
  EXPECT_EQ(Utf8(InfoPanePage::Json({{u"T", u"a\tb\x1f"}})), "{\"T\":\"a\\u0009b\\u001f\"}");
}

}  // namespace

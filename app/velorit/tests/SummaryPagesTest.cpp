/*
 * Builds the summary, time, distance, speed and elevation pages from hand-filled activities and
 * searches the resulting HTML for exact pieces. No database is involved: the page builders take an
 * activity pointer, the units and an image folder, and return the whole page as text. The cases
 * cover a null activity, time zones, escaping, rounding, shares of a total and unit systems. A
 * last test covers the tab bar, which is written into a string by itself. Labels come from the
 * installed string table, so the fixture sets it up before each test and removes it afterwards.
 */
#include "velorit/SummaryPages.h"

#include <gtest/gtest.h>

#include <string>

#include "velorit/SummaryPageFrame.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"
#include "utUtf8Text.h"

namespace {

// Times and durations are in 100-ns units, so this is one second.
constexpr SportDuration kSecond = 10000000;
// 100-ns units from 1601 to 1970.
constexpr SportTime kUnixEpoch = 116444736000000000;

// Turns seconds since 1970 into the time scale that starts in 1601; 0 gives kUnixEpoch itself.
SportTime AtUnix(int64_t seconds) { return kUnixEpoch + seconds * kSecond; }

class SummaryPagesTest : public ::testing::Test {
 protected:
  SummaryPagesTest() { InstallVeloritStrings(); }
  ~SummaryPagesTest() override { SetProgramStringTable(nullptr); }

  static bool Has(const std::u16string& page, const std::string& piece) {
    return page.find(utFromUtf8(piece)) != std::u16string::npos;
  }
  static size_t Count(const std::u16string& page, const std::string& piece) {
    const std::u16string wide = utFromUtf8(piece);
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (size_t at = page.find(wide); at != std::u16string::npos; at = page.find(wide, at + 1)) ++n;
    return n;
  }

  // The tests use 0 for kilometres and metres, 1 for miles and feet, and 2 for nautical miles.
  static duUnits_C Units(int32_t system) {
    duUnits_C units;
    units.SetDistanceSystem(system);
    return units;
  }

  const std::u16string images = u"file:///opt/Velorit/web/images/";
};

// A null activity is a valid argument: each page is still built in full, with dashes in place of
// values.
TEST_F(SummaryPagesTest, WithoutAnActivityEveryValueKeepsItsPlaceholder) {
  const duUnits_C units = Units(0);
  const std::u16string summary = SummaryPages::BuildSummaryPage(nullptr, units, images);
  // One placeholder each for the start and the end.
  EXPECT_EQ(Count(summary, "--/--/--  --:--:--"), 2u);
  EXPECT_TRUE(Has(summary, ">UTC</TD>"));
  EXPECT_EQ(Count(summary, ">--:--:--</TD>"), 2u);
  EXPECT_EQ(Count(summary, ">--:-- pace</TD>"), 2u);
  EXPECT_TRUE(Has(summary, ">-- / --</TD>"));
  EXPECT_TRUE(Has(summary, ">-- KCal</TD>"));
  // The closing quote ties the match to a class attribute, so a style rule for the same class
  // would not count.
  EXPECT_FALSE(Has(summary, "squarebutton'")) << "no Edit button";
  EXPECT_FALSE(Has(summary, "Equipment"));

  const std::u16string time = SummaryPages::BuildTimePage(nullptr, images);
  EXPECT_EQ(Count(time, ">--:--:--</TD>"), 6u);
  EXPECT_EQ(Count(time, ">--</TD>"), 6u) << "the total's share too";
  EXPECT_EQ(Count(time, "--/--/--  --:--:--"), 2u);
  EXPECT_TRUE(Has(time, "<TD class=data>UTC</TD>"));

  const std::u16string distance = SummaryPages::BuildDistancePage(nullptr, units, images);
  EXPECT_EQ(Count(distance, ">--</TD>"), 8u);
  const std::u16string speed = SummaryPages::BuildSpeedPage(nullptr, units, images);
  EXPECT_EQ(Count(speed, ">--</TD>"), 6u);
  EXPECT_EQ(Count(speed, ">--:--</TD>"), 5u);
  // A dash stands without a unit, so no unit text may appear on the page.
  EXPECT_FALSE(Has(speed, "km"));
  const std::u16string elevation = SummaryPages::BuildElevationPage(nullptr, units, images);
  // The sum is 17 dashes for the whole page.
  EXPECT_EQ(Count(elevation, ">--</TD>"), 3 + 4 + 6 + 4u);
  EXPECT_FALSE(Has(elevation, " m<"));
}

TEST_F(SummaryPagesTest, TheSummaryPageShowsTheActivityInItsOwnTimeZoneWithItsTextsEscaped) {
  SummaryActivity_S a;
  a.name = utWString_C(u"Ride & <i>Run</i>");
  a.note = utWString_C(u"<b>bold</b>\nsecond line");
  a.sportType = 7;
  a.start = AtUnix(1272756600);  // 2010-05-01 23:30:00 UTC
  a.end = a.start + 3600 * kSecond;
  a.hasTimeZone = true;
  // The bias is in minutes and is subtracted from UTC: 23:30 minus -480 minutes is 07:30 on the
  // next day, so the date must move as well.
  a.bias = -480;
  a.timeZoneName = utWString_C(u"Taipei <Standard>");
  // 125 hours must stay 125:00:00; the hours neither wrap at 24 nor turn into days.
  a.totalTime = 125 * 3600 * kSecond;
  // 3930 s, which is over an hour and is shown as 1:05:30. The moving pace below is 330 s and gets
  // no hour part: 05:30.
  a.pace = (65 * 60 + 30) * kSecond;
  a.movingPace = (5 * 60 + 30) * kSecond;
  a.movingSpeed = 12.5;
  a.maxSpeed = 40;
  a.totalAscent = 350;
  // Whole metres are cut, not rounded: 340.9 is shown as 340.
  a.totalDescent = 340.9;
  a.calories = 812.25;
  a.equipment = {utWString_C(u"Bike"), utWString_C(u"Helmet <new>"), utWString_C(u"Shoes")};
  const std::u16string page = SummaryPages::BuildSummaryPage(&a, Units(0), images);
  EXPECT_TRUE(Has(page, ">2010/05/02  07:30:00</TD>"));
  EXPECT_TRUE(Has(page, ">2010/05/02  08:30:00</TD>"));
  EXPECT_TRUE(Has(page, ">Taipei &lt;Standard&gt;</TD>"));
  // The name is cut where the table is too narrow for it, and whole in its tooltip.
  EXPECT_TRUE(Has(page, "<div class=data_name title=\"Ride &amp; &lt;i&gt;Run&lt;/i&gt;\">"
                        "Ride &amp; &lt;i&gt;Run&lt;/i&gt;</div></TD>"));
  // The note is escaped first in effect: its own tags become text, while its line break becomes a
  // real <br /> tag.
  EXPECT_TRUE(Has(page, ">&lt;b&gt;bold&lt;/b&gt;<br />second line</TD>"));
  EXPECT_FALSE(Has(page, "<b>"));
  EXPECT_TRUE(Has(page, ">Car Racing</TD>"));
  EXPECT_TRUE(Has(page, ">125:00:00</TD>"));
  EXPECT_EQ(Count(page, ">1:05:30 pace</TD>"), 1u) << "65:30 a km keeps its hour";
  EXPECT_EQ(Count(page, ">05:30 pace</TD>"), 1u);
  EXPECT_TRUE(Has(page, ">12.50 km/h avg.</TD>"));
  EXPECT_TRUE(Has(page, ">40.00 km/h max.</TD>"));
  EXPECT_TRUE(Has(page, ">+350m / -340m</TD>"));
  // 812.25 lies exactly between two tenths, so either rounding is accepted.
  EXPECT_TRUE(Has(page, ">812.2 KCal</TD>") || Has(page, ">812.3 KCal</TD>"));
  EXPECT_EQ(Count(page, "href='javascript:OnClick=editInfo()' title='Edit...'><span>Edit</span></a>"), 1u);
  EXPECT_EQ(Count(page, "OnClick=editEquip()"), 1u);
  const size_t bike = page.find(u">Bike</TD>");
  const size_t helmet = page.find(u">Helmet &lt;new&gt;</TD>");
  const size_t shoes = page.find(u">Shoes</TD>");
  // Checking the last one is enough: npos is the largest size_t, so a missing Bike or Helmet would
  // break the chain of comparisons below.
  ASSERT_NE(shoes, std::u16string::npos);
  EXPECT_TRUE(bike < helmet && helmet < shoes);

  // In miles and in nautical miles the speeds follow the unit, the paces stay per kilometre.
  const std::u16string imperial = SummaryPages::BuildSummaryPage(&a, Units(1), images);
  EXPECT_EQ(Count(imperial, ">1:05:30 pace</TD>"), 1u) << utToUtf8(imperial);
  EXPECT_EQ(Count(imperial, ">05:30 pace</TD>"), 1u);
  // 12.5 km/h divided by 1.609344 is 7.767, shown as 7.77.
  EXPECT_TRUE(Has(imperial, ">7.77 mph avg.</TD>"));
  const std::u16string nautical = SummaryPages::BuildSummaryPage(&a, Units(2), images);
  EXPECT_EQ(Count(nautical, ">1:05:30 pace</TD>"), 1u) << utToUtf8(nautical);
  EXPECT_EQ(Count(nautical, ">05:30 pace</TD>"), 1u);
}

TEST_F(SummaryPagesTest, WithoutATimeZoneTheTimesAreUtc) {
  SummaryActivity_S a;
  a.start = AtUnix(1272756600);
  // The bias is set but hasTimeZone is not, so the bias must have no effect and 23:30 stays on the
  // same day.
  a.bias = -480;
  const std::u16string page = SummaryPages::BuildTimePage(&a, images);
  EXPECT_TRUE(Has(page, ">2010/05/01  23:30:00</TD>"));
  EXPECT_TRUE(Has(page, "<TD class=data>UTC</TD>"));
}

TEST_F(SummaryPagesTest, SportTypeNames) {
  struct Case {
    int32_t type;
    const char16_t* name;
  };
  // Types 0 to 7 have names of their own; 8 and values outside the range, negative or large, give
  // Other.
  const Case cases[] = {{0, u"Cycling"}, {1, u"Running"},     {2, u"Hiking"},     {3, u"Motor Cycling"},
                        {4, u"Rowing"},  {5, u"Skiing"},      {6, u"MultiSport"}, {7, u"Car Racing"},
                        {8, u"Other"},   {-1, u"Other"},      {100, u"Other"}};
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(SportTypeDisplayName(c.type).GetStr()), c.name) << c.type;
}

TEST_F(SummaryPagesTest, SharesOfTheTotal) {
  SummaryActivity_S a;
  a.totalTime = 2 * 3600 * kSecond;
  a.movingTime = a.totalTime;
  // 30 minutes of 2 hours is 25.0 percent. The stopped time is far longer than the total on
  // purpose: 120 of 2 hours gives 6000.0, so a share is not capped at 100.
  a.ascentTime = 30 * 60 * kSecond;
  a.stoppedTime = 120 * 3600 * kSecond;
  const std::u16string time = SummaryPages::BuildTimePage(&a, images);
  EXPECT_TRUE(Has(time, "<TD class=data1>02:00:00</TD><TD class=data1>100.0</TD>"));
  EXPECT_TRUE(Has(time, "<TD class=data2>00:30:00</TD><TD class=data2>25.0</TD>"));
  EXPECT_TRUE(Has(time, "<TD class=data1>120:00:00</TD><TD class=data1>6000.0</TD>"));

  // A total of zero cannot be divided by. The total's own row still says 100.0, and the five other
  // shares are dashes.
  SummaryActivity_S zero;
  const std::u16string empty = SummaryPages::BuildTimePage(&zero, images);
  EXPECT_TRUE(Has(empty, "<TD class=data1>00:00:00</TD><TD class=data1>100.0</TD>"));
  EXPECT_EQ(Count(empty, ">--</TD>"), 5u);

  SummaryActivity_S ride;
  ride.distance = 10;
  ride.ascentDistance = 2.5;
  struct Case {
    int32_t system;
    const char* total;
    const char* ascent;
  };
  // 10 km is 6.2 mi and 2.5 km is 1.55 mi, shown as 1.6. The shares must stay 100.0 and 25.0 in
  // both systems, so they cannot come from the rounded texts: 1.6 of 6.2 would give 25.8.
  for (const Case& c : {Case{0, "10.0 km", "2.5 km"}, Case{1, "6.2 mi", "1.6 mi"}}) {
    const std::u16string page = SummaryPages::BuildDistancePage(&ride, Units(c.system), images);
    EXPECT_TRUE(Has(page, std::string(">") + c.total + "</TD><TD class=data1>100.0</TD>")) << c.system;
    EXPECT_TRUE(Has(page, std::string(">") + c.ascent + "</TD><TD class=data2>25.0</TD>")) << c.system;
  }
}

TEST_F(SummaryPagesTest, SpeedAndElevationInTheUsersUnits) {
  SummaryActivity_S a;
  a.averageSpeed = 12.5;
  // A speed of zero has no pace; it is shown as 00:00, not as dashes and not as a division by
  // zero.
  a.flatSpeed = 0;
  // 288 s is 04:48, the pace that belongs to 12.5 km/h.
  a.pace = 288 * kSecond;
  a.totalAscent = 350;
  a.totalDescent = 420;
  a.startElevation = 123.9;
  a.overallGrade = 2.25;
  a.averageAscentVerticalSpeed = 10;
  const std::u16string speed = SummaryPages::BuildSpeedPage(&a, Units(0), images);
  EXPECT_TRUE(Has(speed, "<TD class=data1>12.50 km/h</TD>"));
  EXPECT_TRUE(Has(speed, "<TD class=data1>04:48 m:s/km</TD>"));
  EXPECT_TRUE(Has(speed, "<TD class=data2>00:00 m:s/km</TD>")) << "a flat speed of 0";
  const std::u16string elevation = SummaryPages::BuildElevationPage(&a, Units(0), images);
  // Ascent minus descent: 350 - 420 = -70.
  EXPECT_TRUE(Has(elevation, "<TD class=data2>-70 m</TD>"));
  EXPECT_TRUE(Has(elevation, "<TD class=data>123 m</TD>"));
  // 2.25 is another exact half, so both roundings pass. The dashes in the next cell show that a
  // value left unset keeps its placeholder beside one that is set.
  EXPECT_TRUE(Has(elevation, "<TD class=data1>2.2</TD><TD class=data1>--</TD>") ||
              Has(elevation, "<TD class=data1>2.3</TD><TD class=data1>--</TD>"));
  const std::u16string feet = SummaryPages::BuildElevationPage(&a, Units(1), images);
  // -70 m is -229.66 ft; cutting toward zero gives -229, where rounding would give -230.
  EXPECT_TRUE(Has(feet, "<TD class=data2>-229 ft</TD>"));
  EXPECT_TRUE(Has(feet, " ft/min</TD>"));
  const std::u16string mph = SummaryPages::BuildSpeedPage(&a, Units(1), images);
  EXPECT_TRUE(Has(mph, " mph</TD>"));
  EXPECT_TRUE(Has(mph, " m:s/mi</TD>"));
}

TEST_F(SummaryPagesTest, TheTabBarMarksThePagesOwnTabOnly) {
  // The indexes -1 and 5 lie just outside the five tabs: the bar is still complete, but no tab is
  // marked.
  for (int32_t index = -1; index <= 5; ++index) {
    std::u16string bar;
    SummaryPageFrame::WriteTabBar(bar, index);
    EXPECT_EQ(Count(bar, "class=\"selected\""), index >= 0 && index < 5 ? 1u : 0u) << index;
    const char* links[] = {"SummaryTab", "TimeTab", "DistanceTab", "SpeedTab", "ElevationTab"};
    for (int32_t i = 0; i < 5; ++i) {
      const std::string tab = std::string("switchPage('") + links[i] + "')";
      EXPECT_TRUE(Has(bar, tab)) << index << links[i];
      if (i == index) {
        // The marked tab keeps its link, so the class and the link are matched as one piece.
        EXPECT_TRUE(Has(bar, "<li class=\"selected\"><a href=\"javascript:OnClick=" + tab));
      }
    }
  }
  std::u16string bar;
  SummaryPageFrame::WriteTabBar(bar, 0);
  EXPECT_TRUE(Has(bar, ">Summary</a></li>"));
  EXPECT_TRUE(Has(bar, ">Elevation</a></li>"));
}

}  // namespace

/*
 * Checks the time zone list that CTimeZoneList loads: its completeness and order, the west to east
 * order for display, and the search by standard name. Load has to come first; a list that was not
 * loaded is empty and finds nothing. Found zones are pointers into the list, and their biases are
 * minutes that lead from local time to UTC, so zones east of UTC have negative values.
 */
#include "wayfarn/CTimeZoneList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "TimeZoneTable.h"
#include "utUtf8Text.h"

namespace {

// Uses the stored length and converts to UTF-8, which gtest can print and std::string can compare.
std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

TEST(CTimeZoneListTest, AListNeverLoadedFindsAndIteratesNothing) {
  const CTimeZoneList zones;
  // Points at some address that is not null and is never read, so the nullptr check below proves
  // that a failed search resets the pointer.
  const TimeZoneData_S* zone = reinterpret_cast<const TimeZoneData_S*>(&zones);
  EXPECT_FALSE(zones.FindByStdName(u"UTC", &zone));
  EXPECT_EQ(zone, nullptr);
  EXPECT_EQ(zones.GetCount(), 0);
  EXPECT_EQ(zones.begin(), zones.end());
}

TEST(CTimeZoneListTest, LoadGivesEveryZoneOnceInKeyOrder) {
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  ASSERT_TRUE(zones.Load());  // a second load starts afresh
  EXPECT_EQ(static_cast<size_t>(zones.GetCount()), WindowsTimeZoneTable().size());
  std::set<std::string> names;
  std::string previous;
  // Comparing in upper case matches a key order that ignores case. Since each key must be strictly
  // greater than the one before, this also rules out names that differ only in case. The empty
  // starting text is less than any key.
  for (const TimeZoneEntry& entry : zones) {
    const std::string key = Str(entry.keyName);
    EXPECT_TRUE(names.insert(key).second) << key;
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_LT(previous, upper) << key;
    previous = upper;
    EXPECT_EQ(Str(entry.standardName), key);
  }
}

// The shown list runs west to east: every UTC-hh zone before UTC, every UTC+hh zone after it.
TEST(CTimeZoneListTest, TheDisplayOrderRunsFromWestToEast) {
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  const std::vector<const TimeZoneEntry*> order = zones.DisplayOrder();
  ASSERT_EQ(order.size(), static_cast<size_t>(zones.GetCount()));
  for (size_t i = 1; i < order.size(); ++i) {
    // A larger bias lies further west: UTC-08:00 has 480 and UTC+08:00 has -480, so the bias may
    // only fall along the list. Zones with the same bias are ordered by their display name.
    EXPECT_GE(order[i - 1]->zone.Bias, order[i]->zone.Bias) << Str(order[i]->displayName);
    if (order[i - 1]->zone.Bias == order[i]->zone.Bias)
      EXPECT_LE(Str(order[i - 1]->displayName), Str(order[i]->displayName));
  }
  // Gives the index of the first display name that begins with the text, or order.size() if there
  // is none. The ASSERT_LT checks below need that, as a missing zone would otherwise pass for the
  // easternmost.
  const auto at = [&](const char* text) {
    for (size_t i = 0; i < order.size(); ++i)
      if (Str(order[i]->displayName).rfind(text, 0) == 0) return i;
    return order.size();
  };
  const struct {
    const char* west;
    const char* east;
  } pairs[] = {{"(UTC-12:00)", "(UTC-01:00)"}, {"(UTC-01:00)", "(UTC+01:00)"}, {"(UTC+12:00)", "(UTC+14:00)"}};
  for (const auto& p : pairs) {
    ASSERT_LT(at(p.west), order.size()) << p.west;
    ASSERT_LT(at(p.east), order.size()) << p.east;
    EXPECT_LT(at(p.west), at(p.east)) << p.west << " before " << p.east;
  }
}

TEST(CTimeZoneListTest, FindsZonesByTheirExactStandardName) {
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  struct Case {
    const char16_t* name;
    bool found;
    int32_t bias;
    int32_t daylightBias;
    const char* display;
  };
  // The bias is the negated UTC offset in minutes: +05:30 is -(5 * 60 + 30) = -330, and -03:30 is
  // 210. A name that differs in case or has a trailing space is not found, and neither is an empty
  // or null one.
  const Case cases[] = {
      {u"W. Europe Standard Time", true, -60, -60, "(UTC+01:00) W. Europe Standard Time"},
      {u"China Standard Time", true, -480, 0, "(UTC+08:00) China Standard Time"},
      {u"India Standard Time", true, -330, 0, "(UTC+05:30) India Standard Time"},
      {u"Pacific Standard Time", true, 480, -60, "(UTC-08:00) Pacific Standard Time"},
      {u"Newfoundland Standard Time", true, 210, -60, "(UTC-03:30) Newfoundland Standard Time"},
      {u"UTC", true, 0, 0, "(UTC+00:00) UTC"},
      {u"w. europe standard time", false, 0, 0, ""},
      {u"W. Europe Standard Time ", false, 0, 0, ""},
      {u"", false, 0, 0, ""},
      {nullptr, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string name = c.name ? utToUtf8(c.name) : "(none)";
    const TimeZoneData_S* zone = nullptr;
    ASSERT_EQ(zones.FindByStdName(c.name, &zone), c.found) << name;
    // Read on its own, a zone has the data the loaded list holds for it.
    const std::optional<TimeZoneData_S> alone = CTimeZoneList::ReadZone(c.name);
    ASSERT_EQ(alone.has_value(), c.found) << name;
    if (!c.found) {
      EXPECT_EQ(zone, nullptr) << name;
      continue;
    }
    EXPECT_EQ(std::memcmp(&*alone, zone, sizeof(TimeZoneData_S)), 0) << name;
    ASSERT_NE(zone, nullptr) << name;
    EXPECT_EQ(zone->Bias, c.bias) << name;
    EXPECT_EQ(zone->DaylightBias, c.daylightBias) << name;
    EXPECT_EQ(zone->StandardBias, 0) << name;
    // The entry is recognised by the address of its zone, which works because the search returns a
    // pointer into the list and no copy.
    for (const TimeZoneEntry& entry : zones) {
      if (&entry.zone == zone) {
        EXPECT_EQ(Str(entry.displayName), c.display) << name;
      }
    }
  }
}

TEST(CTimeZoneListTest, DaylightSettingAddsTheDaylightBias) {
  // What the callers do with a zone: Bias, plus DaylightBias when daylight saving is set.
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  const TimeZoneData_S* zone = nullptr;
  ASSERT_TRUE(zones.FindByStdName(u"W. Europe Standard Time", &zone));
  const struct {
    int daylight;
    int32_t bias;
  } cases[] = {{0, -60}, {1, -120}};
  for (const auto& c : cases) {
    // Without daylight saving the bias stays -60; with it, -60 + -60 = -120, two hours ahead of
    // UTC.
    EXPECT_EQ(zone->Bias + (c.daylight == 1 ? zone->DaylightBias : 0), c.bias) << c.daylight;
  }
}

}  // namespace

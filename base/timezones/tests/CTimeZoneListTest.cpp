/*
 * Checks the zone list against the real tzdata of the machine through the public calls of
 * CTimeZoneList: the empty state, the key order, the display order, the lookup by exact name and
 * the bias arithmetic. Apart from the empty-state test, each test loads a list of its own, so no
 * test depends on another or on the shared list. The expected biases are those of the current
 * year, as Load offers no choice of year; a change in a listed zone's law would show up here.
 */
#include "CTimeZoneList.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "TimeZoneTable.h"

namespace {

std::string Str(const QString& text) { return text.toStdString(); }

TEST(CTimeZoneListTest, AListNeverLoadedFindsAndIteratesNothing) {
  const CTimeZoneList zones;
  EXPECT_EQ(zones.FindByStdName(QStringLiteral("UTC")), nullptr);
  EXPECT_TRUE(zones.Entries().empty());
  EXPECT_TRUE(zones.DisplayOrder().empty());
}

TEST(CTimeZoneListTest, LoadGivesEveryZoneOnceInKeyOrder) {
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  ASSERT_TRUE(zones.Load());  // a second load starts afresh
  // Fails if the second load appended to the first, and also if the machine's tzdata lacks a zone
  // of the table.
  EXPECT_EQ(zones.Entries().size(), CTimeZoneList::Table().size());
  std::set<std::string> names;
  std::string previous;
  for (const TimeZoneEntry& entry : zones.Entries()) {
    const std::string key = Str(entry.standardName);
    EXPECT_TRUE(names.insert(key).second) << key;
    std::string upper = key;
    // The list is sorted without regard to case, so the keys are compared in one case. Byte order
    // would put "AUS Eastern Standard Time" before "Aus Central W. Standard Time", while the list
    // has them the other way round.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Strictly less, so two names that differ only in case would fail too. The first comparison
    // holds because previous starts empty.
    EXPECT_LT(previous, upper) << key;
    previous = upper;
    EXPECT_TRUE(QTimeZone(entry.ianaId.toLatin1()).isValid()) << key << " -> " << Str(entry.ianaId);
  }
}

// The shown list runs west to east: every UTC-hh zone before UTC, every UTC+hh zone after it.
TEST(CTimeZoneListTest, TheDisplayOrderRunsFromWestToEast) {
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  const std::vector<const TimeZoneEntry*> order = zones.DisplayOrder();
  ASSERT_EQ(order.size(), zones.Entries().size());
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_GE(order[i - 1]->zone.Bias, order[i]->zone.Bias) << Str(order[i]->displayName);
    if (order[i - 1]->zone.Bias == order[i]->zone.Bias)
      EXPECT_LE(Str(order[i - 1]->displayName), Str(order[i]->displayName));
  }
  // Index of the first entry whose text starts with the given offset; rfind with position 0 looks
  // at the start only. A miss gives order.size(), which the assertions below turn into a failure.
  const auto at = [&](const char* text) {
    for (size_t i = 0; i < order.size(); ++i)
      if (Str(order[i]->displayName).rfind(text, 0) == 0) return i;
    return order.size();
  };
  // The first two pairs would fail if the list were sorted by its text: '+' sorts before '-', and
  // "-01:00" before "-12:00".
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
    QString name;
    bool found;
    int32_t bias;
    int32_t daylightBias;
    const char* display;
  };
  // The found rows cover whole, half and quarter hours on both sides of UTC. The others differ
  // from a real name by case or a trailing blank, or are unknown, empty or null.
  const Case cases[] = {
      {QStringLiteral("W. Europe Standard Time"), true, -60, -60, "(UTC+01:00) W. Europe Standard Time"},
      {QStringLiteral("China Standard Time"), true, -480, 0, "(UTC+08:00) China Standard Time"},
      {QStringLiteral("India Standard Time"), true, -330, 0, "(UTC+05:30) India Standard Time"},
      {QStringLiteral("Nepal Standard Time"), true, -345, 0, "(UTC+05:45) Nepal Standard Time"},
      {QStringLiteral("Pacific Standard Time"), true, 480, -60, "(UTC-08:00) Pacific Standard Time"},
      {QStringLiteral("Newfoundland Standard Time"), true, 210, -60, "(UTC-03:30) Newfoundland Standard Time"},
      {QStringLiteral("Dateline Standard Time"), true, 720, 0, "(UTC-12:00) Dateline Standard Time"},
      {QStringLiteral("UTC"), true, 0, 0, "(UTC+00:00) UTC"},
      {QStringLiteral("w. europe standard time"), false, 0, 0, ""},
      {QStringLiteral("W. Europe Standard Time "), false, 0, 0, ""},
      {QStringLiteral("Nowhere Standard Time"), false, 0, 0, ""},
      {QStringLiteral(""), false, 0, 0, ""},
      {QString(), false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Null and empty names both convert to an empty string, so the null one gets a label to tell
    // them apart in a failure message.
    const std::string name = c.name.isNull() ? "(none)" : Str(c.name);
    const TimeZoneEntry* entry = zones.FindByStdName(c.name);
    ASSERT_EQ(entry != nullptr, c.found) << name;
    // Read on its own, a zone has the data the loaded list holds for it.
    const std::optional<TimeZoneData_S> alone = CTimeZoneList::ReadZone(c.name);
    ASSERT_EQ(alone.has_value(), c.found) << name;
    if (!c.found) continue;
    // A byte comparison is exact here: three 4-byte fields and two 16-byte dates fill the 44
    // bytes, leaving no padding with undefined content.
    EXPECT_EQ(std::memcmp(&*alone, &entry->zone, sizeof(TimeZoneData_S)), 0) << name;
    EXPECT_EQ(entry->zone.Bias, c.bias) << name;
    EXPECT_EQ(entry->zone.DaylightBias, c.daylightBias) << name;
    EXPECT_EQ(entry->zone.StandardBias, 0) << name;
    EXPECT_EQ(Str(entry->displayName), c.display) << name;
  }
}

TEST(CTimeZoneListTest, DaylightSettingAddsTheDaylightBias) {
  // What the callers do with a zone: Bias, plus DaylightBias when daylight saving is set.
  CTimeZoneList zones;
  ASSERT_TRUE(zones.Load());
  const TimeZoneEntry* entry = zones.FindByStdName(QStringLiteral("W. Europe Standard Time"));
  ASSERT_NE(entry, nullptr);
  const struct {
    int daylight;
    int32_t bias;
  } cases[] = {{0, -60}, {1, -120}};
  // With daylight time set, -60 + -60 = -120, which means local time is two hours ahead of UTC;
  // without it the plain -60 remains.
  for (const auto& c : cases) {
    EXPECT_EQ(entry->zone.Bias + (c.daylight == 1 ? entry->zone.DaylightBias : 0), c.bias) << c.daylight;
  }
}

}  // namespace

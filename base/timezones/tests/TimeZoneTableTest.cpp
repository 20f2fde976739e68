/*
 * Checks that each table name is unique and resolves to a tz zone, that unknown names are refused,
 * and that a bias is shown as the right offset text. The lookups use the machine's tzdata with a
 * fixed year, so the outcome does not hang on today's date.
 */
#include "TimeZoneTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

TEST(TimeZoneTableTest, EveryZoneOfTheTableIsFoundUnderItsName) {
  std::set<std::string> names;
  for (const WindowsTimeZone_S& row : WindowsTimeZoneTable()) {
    // insert reports false for a name already in the set, which exposes a duplicate row.
    EXPECT_TRUE(names.insert(row.windowsName).second) << row.windowsName;
    EXPECT_TRUE(FindTimeZone(utWString_C(row.windowsName), 2024).has_value()) << row.windowsName;
  }
  EXPECT_FALSE(FindTimeZone(utWString_C("Nowhere Standard Time"), 2024).has_value());
  // The last letter lies outside ASCII, so the name is refused before any lookup.
  EXPECT_FALSE(FindTimeZone(utWString_C(u"W. Europe Standard Tim\u00e9"), 2024).has_value());
  EXPECT_FALSE(FindTimeZone(utWString_C(""), 2024).has_value());
}

TEST(TimeZoneTableTest, DisplayNamesShowTheOffsetFromUtc) {
  const struct {
    const char* name;
    int32_t bias;
    const char* shown;
  } cases[] = {{"W. Europe Standard Time", -60, "(UTC+01:00) W. Europe Standard Time"},
               {"Pacific Standard Time", 480, "(UTC-08:00) Pacific Standard Time"},
               {"India Standard Time", -330, "(UTC+05:30) India Standard Time"},
               {"Nepal Standard Time", -345, "(UTC+05:45) Nepal Standard Time"},
               {"Newfoundland Standard Time", 210, "(UTC-03:30) Newfoundland Standard Time"},
               {"UTC", 0, "(UTC+00:00) UTC"},
               {"Line Islands Standard Time", -840, "(UTC+14:00) Line Islands Standard Time"}};
  for (const auto& c : cases) EXPECT_EQ(Str(TimeZoneDisplayName(c.name, c.bias)), c.shown) << c.name;
}

}  // namespace

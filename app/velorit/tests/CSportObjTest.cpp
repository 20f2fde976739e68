/*
 * Checks the mapping between sport names and sport types in both directions, with Others as the
 * fallback for unknown names and out-of-range numbers.
 */
#include "velorit/CSportObj.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

TEST(CSportObjTest, SportTypesByStoredName) {
  struct Case {
    const char16_t* name;
    CSportObj::eSportType type;
  };
  // Matching is case-sensitive, so "cycling" falls to Others, as do an empty and a null name.
  const Case cases[] = {
      {u"Cycling", CSportObj::kCycling},
      {u"Running", CSportObj::kRunning},
      {u"MotorCycling", CSportObj::kMotorCycling},
      {u"Car Racing", CSportObj::kCarRacing},
      {u"MultiSport", CSportObj::kMultiSport},
      {u"Others", CSportObj::kOthers},
      {u"cycling", CSportObj::kOthers},
      {u"Skating", CSportObj::kOthers},
      {u"", CSportObj::kOthers},
      {nullptr, CSportObj::kOthers},
  };
  // A failure prints only the name's length, such as 12 for MotorCycling; null is replaced first
  // because a string cannot be built from it.
  for (const Case& c : cases)
    EXPECT_EQ(CSportObj::SportTypeFromName(c.name), c.type)
        << std::u16string(c.name ? c.name : u"(null)").size();
  EXPECT_EQ(std::u16string(CSportObj::GetSportTypeName(CSportObj::kSkiing)), u"Skiing");
  for (int32_t outside : {-1, 8, 9, 1000})
    EXPECT_EQ(std::u16string(CSportObj::GetSportTypeName(outside)), u"Others") << outside;
}

}  // namespace

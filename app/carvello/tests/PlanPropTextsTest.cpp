/*
 * Checks the functions that turn lengths, coordinates and altitudes into display text, and those
 * that settle a selection against the value a record already had. The distance text also switches
 * the process-wide unit system to the unit it is given, which is why the fixture sets it back
 * after each test.
 */
#include "carvello/PlanPropTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "duGeoAngle.h"
#include "duUnits.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

class PlanPropTextsTest : public ::testing::Test {
 protected:
  // Without this, tests run later in the same process would inherit the imperial unit.
  ~PlanPropTextsTest() override { duUnits_C::Instance().SetDistanceSystem(0); }
};

TEST_F(PlanPropTextsTest, DistanceOfARouteWithoutLengthReadsDashesInTheUnit) {
  struct Case {
    const char* name;
    double km;
    int32_t unit;
    const char16_t* text;
  };
  const Case cases[] = {
      {"default record, metric", -1.0, 0, u"-- km"},
      {"default record, imperial", -1.0, 1, u"-- mi"},
      {"a length, metric", 12.34, 0, u"12.3 km"},
      {"a length, imperial", 16.0934, 1, u"10.0 mi"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(LineDistanceText(c.km, c.unit)), c.text) << c.name;
  // The last case asked for unit 1, so the shared instance must still hold it.
  EXPECT_EQ(duUnits_C::Instance().GetDistanceSystem(), 1) << "the unit system follows the setting";
}

TEST_F(PlanPropTextsTest, CoordinatesInEitherForm) {
  struct Case {
    const char* name;
    double degrees;
    int32_t kind;
    int32_t form;
    const char16_t* text;
  };
  // 25.033 degrees leave 1.98 minutes, and 0.98 of a minute is 58.8 seconds, shown as 59. In this
  // form a letter replaces the sign; decimal degrees keep the minus.
  const Case cases[] = {
      {"southern latitude, degrees minutes seconds", -33.5, duGeoAngle_C::kLatitude, 0, u"33\u00B030'0\"S"},
      {"northern latitude, degrees minutes seconds", 25.033, duGeoAngle_C::kLatitude, 0, u"25\u00B01'59\"N"},
      {"latitude, decimal degrees", 25.033, duGeoAngle_C::kLatitude, 1, u"25.033000\u00B0"},
      {"western longitude, decimal degrees", -121.5, duGeoAngle_C::kLongitude, 1, u"-121.500000\u00B0"},
      {"western longitude, degrees minutes seconds", -121.5, duGeoAngle_C::kLongitude, 0, u"121\u00B030'0\"W"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(PlaceMarkAngleText(c.degrees, c.kind, c.form)), c.text) << c.name;
}

TEST_F(PlanPropTextsTest, AltitudeInMetresOrFeet) {
  EXPECT_EQ(Str(PlaceMarkAltitudeText(100.0, 0)), u"100 m");
  EXPECT_EQ(Str(PlaceMarkAltitudeText(100.0, 1)), u"328 ft");
}

// OK without a chosen item keeps what the record had, so no record leaves with width 0 or
// category -1.
TEST_F(PlanPropTextsTest, OkWithoutAChoiceKeepsTheRecordsValue) {
  struct Case {
    const char* name;
    int32_t selected;
    int32_t record;
    int32_t width;
  };
  // A width is the item's index plus one, so index 4 gives 5. Without a choice the record's width
  // stays, but at least 1.
  const Case widths[] = {
      {"chosen item", 4, 3, 5},
      {"none chosen keeps the width", -1, 3, 3},
      {"none chosen, width 9", -1, 9, 9},
      {"none chosen, width 0", -1, 0, 1},
  };
  for (const Case& c : widths) EXPECT_EQ(ChosenLineWidth(c.selected, c.record), c.width) << c.name;
  // A category is the index itself, with nothing added, and an unchosen one is passed through
  // without a limit.
  EXPECT_EQ(ChosenPlaceMarkCategory(2, 5), 2);
  EXPECT_EQ(ChosenPlaceMarkCategory(-1, 5), 5);
  EXPECT_EQ(ChosenPlaceMarkCategory(-1, 12), 12);
}

}  // namespace

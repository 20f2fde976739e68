/*
 * Checks how duUnits_C turns kilometres, metres, kilograms, centimetres and pace spans into
 * display numbers and unit texts for the metric, imperial and nautical systems. Table tests give a
 * setting, an input and the expected result; Units builds an object with that setting, and Narrow
 * makes the resulting texts comparable with plain literals. Settings live in each object, so the
 * tests share no state except the single object behind Instance, which is just read here. The
 * later tests convert values there and back and check that neither the number nor the shown text
 * moves.
 */
#include "duUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies each UTF-16 unit into one char, which keeps the text intact for ASCII only. That is
// enough for the digits, blanks and unit names compared here; a unit name with other characters
// would need a real conversion.
std::string Narrow(const utWString_C& s) { return std::string(s.GetStr(), s.GetStr() + s.GetLength()); }

// The settings are plain numbers: systems 0, 1 and 2 are metric, imperial and nautical, weight 0
// is kg and 1 lbs, height 0 is cm and 1 feet with inches. Other numbers are passed on unchecked,
// which FieldOutOfRangeWritesNothing relies on.
duUnits_C Units(int32_t system, int32_t weight = 0, int32_t height = 0) {
  duUnits_C units;
  units.SetDistanceSystem(system);
  units.SetWeightUnit(weight);
  units.SetHeightUnit(height);
  return units;
}

}  // namespace

// Depends on the shared object still having its initial settings. The other tests set up local
// objects, so the order in which they run does not matter; a test that changed the shared object
// would break this one.
TEST(duUnitsTest, FreshInstanceIsMetric) {
  const duUnits_C& units = duUnits_C::Instance();
  EXPECT_EQ(&units, &duUnits_C::Instance());
  utWString_C number;
  utWString_C unit;
  units.FormatSpeed(12.0, number, unit, 1, false);
  EXPECT_EQ(Narrow(unit), "km/h");
  units.FormatDistance(2.0, number, unit, false);
  EXPECT_EQ(Narrow(unit), "km");
  units.FormatAltitude(12.0, number, unit, false);
  EXPECT_EQ(Narrow(unit), "m");
  units.FormatWeight(70.0, number, unit);
  EXPECT_EQ(Narrow(unit), "kg");
  units.FormatHeight(175.0, number);
  EXPECT_EQ(Narrow(number), "175 cm");
}

TEST(duUnitsTest, DistanceTexts) {
  struct Case {
    const char* name;
    int32_t system;
    double km;
    bool precise;
    const char* number;
    const char* unit;
  };
  // The 1000 km case pins the mile factor: 1000 * 0.621504 gives 621.504, while the more usual
  // 0.621371 would give 621.371. The precise flag chooses three decimals over one for km and
  // miles, but 1 km is 0.5399568 NM and still shows as 0.5.
  const std::vector<Case> cases = {
      {"metric precise", 0, 1.0, true, "1.000", "km"},
      {"metric short", 0, 12.345, false, "12.3", "km"},
      {"imperial precise", 1, 1.0, true, "0.622", "mi"},
      {"imperial short", 1, 1.0, false, "0.6", "mi"},
      {"one mile", 1, 1 / 0.621504, true, "1.000", "mi"},
      {"the fixed factor, not 0.621371", 1, 1000.0, true, "621.504", "mi"},
      {"marathon", 1, 42.195, true, "26.224", "mi"},
      {"nautical ignores precise", 2, 1.0, true, "0.5", "NM"},
      {"one nautical mile", 2, 1.852, false, "1.0", "NM"},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(c.system);
    utWString_C number;
    utWString_C unit;
    units.FormatDistance(c.km, number, unit, c.precise);
    EXPECT_EQ(Narrow(number), c.number) << c.name;
    EXPECT_EQ(Narrow(unit), c.unit) << c.name;
  }
}

TEST(duUnitsTest, SpeedTexts) {
  struct Case {
    const char* name;
    int32_t system;
    double kmh;
    // A count below zero is treated as zero, so 12.4 with -3 decimals shows as 12.
    int32_t decimals;
    bool pad;
    const char* number;
    const char* unit;
  };
  // Padding adds two blanks below 10 and one below 100, judged on the value before rounding. So
  // 9.7 gets two blanks and then prints as 10, four characters wide, where 100.0 takes three.
  const std::vector<Case> cases = {
      {"pad decided before rounding: two blanks", 0, 9.7, 0, true, "  10", "km/h"},
      {"pad decided before rounding: one blank", 0, 99.6, 0, true, " 100", "km/h"},
      {"no pad from 100", 0, 100.0, 0, true, "100", "km/h"},
      {"pad with decimals", 0, 5.0, 1, true, "  5.0", "km/h"},
      {"no pad", 0, 5.0, 1, false, "5.0", "km/h"},
      {"imperial two decimals", 1, 50.0, 2, false, "31.08", "mph"},
      {"nautical", 2, 50.0, 1, false, "27.0", "knot"},
      {"negative decimals print none", 0, 12.4, -3, false, "12", "km/h"},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(c.system);
    utWString_C number;
    utWString_C unit;
    units.FormatSpeed(c.kmh, number, unit, c.decimals, c.pad);
    EXPECT_EQ(Narrow(number), c.number) << c.name;
    EXPECT_EQ(Narrow(unit), c.unit) << c.name;
  }
}

TEST(duUnitsTest, PaceTexts) {
  // Spans count 10,000,000 units to the second, so one unit is 100 nanoseconds.
  constexpr int64_t kMinute = 600000000;
  constexpr int64_t kSecond = 10000000;
  struct Case {
    const char* name;
    int32_t system;
    int64_t span;
    const char* number;
    const char* unit;
  };
  // 309 * kSecond / 10 is 30.9 seconds, multiplied first to stay exact in integers. The span of
  // 330.9 s per km shows as 05:30 because seconds are cut, not rounded. Per mile it is 330.9 /
  // 0.621504 = 532.4 s, or 08:52, and per nautical mile 612.8 s, or 10:12.
  const std::vector<Case> cases = {
      {"metric cuts seconds", 0, 5 * kMinute + 309 * kSecond / 10, "05:30", "m:s/km"},
      {"imperial per mile", 1, 5 * kMinute + 309 * kSecond / 10, "08:52", "m:s/mi"},
      {"nautical", 2, 5 * kMinute + 309 * kSecond / 10, "10:12", "m:s/knot"},
      {"minutes not capped", 0, 125 * kMinute + 7 * kSecond, "125:07", "m:s/km"},
      {"zero", 0, 0, "00:00", "m:s/km"},
      {"other system: unconverted, unit untouched", 7, 5 * kMinute + 309 * kSecond / 10, "05:30", "old"},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(c.system);
    utWString_C number;
    // Starts with a known text so that the case with system 7 can show that the unit is left as it
    // was.
    utWString_C unit(u"old");
    units.FormatPace(c.span, number, unit);
    EXPECT_EQ(Narrow(number), c.number) << c.name;
    EXPECT_EQ(Narrow(unit), c.unit) << c.name;
  }
}

TEST(duUnitsTest, AltitudeAndVerticalSpeedTexts) {
  struct Case {
    const char* name;
    int32_t system;
    double meters;
    bool pad;
    const char* number;
    const char* unit;
  };
  // Altitudes are cut toward zero: 999.9 shows as 999, and 304 m is 997.4 ft, shown as 997.
  // Padding goes by size, three blanks below 10, and a negative value falls into that group, so
  // -3.7 becomes three blanks and -3, five characters in all. A value too large for 32 bits stops
  // at 2147483647.
  const std::vector<Case> cases = {
      {"negative counts as small", 0, -3.7, true, "   -3", "m"},
      {"one digit", 0, 5.9, true, "   5", "m"},
      {"two digits", 0, 50.0, true, "  50", "m"},
      {"three digits", 0, 999.9, true, " 999", "m"},
      {"four digits", 0, 1000.0, true, "1000", "m"},
      {"no pad", 0, 5.0, false, "5", "m"},
      {"imperial cut toward zero", 1, 304.0, true, " 997", "ft"},
      {"nautical uses feet", 2, 304.0, false, "997", "ft"},
      {"out of int range saturates", 0, 1e12, false, "2147483647", "m"},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(c.system);
    utWString_C number;
    utWString_C unit;
    units.FormatAltitude(c.meters, number, unit, c.pad);
    EXPECT_EQ(Narrow(number), c.number) << c.name;
    EXPECT_EQ(Narrow(unit), c.unit) << c.name;
  }

  // Vertical speed keeps one decimal where altitude has none, and nautical uses feet here as well:
  // 10 m/min is 32.8 ft/min.
  utWString_C number;
  utWString_C unit;
  Units(0).FormatVerticalSpeed(10.0, number, unit);
  EXPECT_EQ(Narrow(number) + " " + Narrow(unit), "10.0 m/min");
  Units(1).FormatVerticalSpeed(10.0, number, unit);
  EXPECT_EQ(Narrow(number) + " " + Narrow(unit), "32.8 ft/min");
  Units(2).FormatVerticalSpeed(-10.0, number, unit);
  EXPECT_EQ(Narrow(number) + " " + Narrow(unit), "-32.8 ft/min");
}

TEST(duUnitsTest, WeightAndHeightTexts) {
  utWString_C number;
  utWString_C unit;
  Units(0, 0).FormatWeight(70.0, number, unit);
  EXPECT_EQ(Narrow(number) + " " + Narrow(unit), "70.0 kg");
  Units(0, 1).FormatWeight(70.0, number, unit);
  EXPECT_EQ(Narrow(number) + " " + Narrow(unit), "154.3 lbs");

  struct Case {
    int32_t heightUnit;
    double cm;
    const char* text;
  };
  // Centimetres are cut, so 180.9 shows as 180, but inches are rounded to a tenth and may carry
  // into the feet. 182.87 cm is 71.996 inches, which would read 5 ft 12.0 in without the carry and
  // must read 6 ft 0.0 in. 30.226 cm is 11.9 inches and stays below the foot.
  const std::vector<Case> cases = {
      {0, 180.0, "180 cm"},        {0, 180.9, "180 cm"},       {1, 180.0, "5 ft 10.9 in"},
      {1, 30.48, "1 ft 0.0 in"},   {1, 20.0, "0 ft 7.9 in"},   {1, 0.0, "0 ft 0.0 in"},
      {1, 30.4799, "1 ft 0.0 in"}, {1, 182.87, "6 ft 0.0 in"}, {1, 30.226, "0 ft 11.9 in"},
  };
  for (const Case& c : cases) {
    utWString_C text;
    Units(0, 0, c.heightUnit).FormatHeight(c.cm, text);
    EXPECT_EQ(Narrow(text), c.text) << c.heightUnit << " " << c.cm;
  }
}

TEST(duUnitsTest, FieldOutOfRangeWritesNothing) {
  const duUnits_C units = Units(7, 4, 9);
  // The same two strings go through all six calls, so a single write by one of them shows up in
  // the checks at the end.
  utWString_C number(u"n");
  utWString_C unit(u"u");
  units.FormatSpeed(10.0, number, unit, 1, true);
  units.FormatDistance(10.0, number, unit, true);
  units.FormatAltitude(10.0, number, unit, true);
  units.FormatVerticalSpeed(10.0, number, unit);
  units.FormatWeight(10.0, number, unit);
  units.FormatHeight(10.0, number);
  EXPECT_EQ(Narrow(number), "n");
  EXPECT_EQ(Narrow(unit), "u");

  // Unlike the Format methods, the unit name is replaced by a fallback word. The number
  // conversions hand back their input, except KmToDisplay, which gives 0; callers that need the
  // value kept use KmToDisplayOrSame.
  units.GetDistanceUnitName(unit);
  EXPECT_EQ(Narrow(unit), "Dist");
  EXPECT_EQ(units.KmToDisplay(12.5), 0.0);
  EXPECT_EQ(units.KmToDisplayOrSame(12.5), 12.5);
  EXPECT_EQ(units.MetersToDisplayAltitude(12.5), 12.5);
  EXPECT_EQ(units.PaceToDisplay(123456789), 123456789);
  EXPECT_EQ(units.KgToDisplayWeight(12.5), 12.5);
  EXPECT_EQ(Units(-1).KmToDisplay(12.5), 0.0);
}

TEST(duUnitsTest, NumberConversions) {
  struct Case {
    const char* name;
    int32_t system;
    const char* unitName;
    double kmToDisplay;       // of 10 km
    double metersToAltitude;  // of 100 m
    int64_t pace;             // of 1,000,000,003 units per km
  };
  // The pace is divided by the distance factor and its fraction cut: 1000000003 / 0.621504 is
  // 1609000107.8, giving 1609000107. Multiplying by a rounded 1.609 would give 1609000004 instead,
  // so the odd last digits tell the two ways apart.
  const std::vector<Case> cases = {
      {"metric", 0, "km", 10.0, 100.0, 1000000003},
      {"imperial", 1, "mi", 6.21504, 328.08399, 1609000107},
      {"nautical", 2, "NM", 5.399568, 328.08399, 1852000017},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(c.system);
    utWString_C name;
    units.GetDistanceUnitName(name);
    EXPECT_EQ(Narrow(name), c.unitName) << c.name;
    EXPECT_NEAR(units.KmToDisplay(10.0), c.kmToDisplay, 1e-12) << c.name;
    EXPECT_NEAR(units.KmToDisplayOrSame(10.0), c.kmToDisplay, 1e-12) << c.name;
    EXPECT_NEAR(units.MetersToDisplayAltitude(100.0), c.metersToAltitude, 1e-9) << c.name;
    EXPECT_NEAR(units.MetersToDisplayLength(100.0), c.metersToAltitude, 1e-9) << c.name;
    EXPECT_EQ(units.PaceToDisplay(1000000003), c.pace) << c.name;
  }

  EXPECT_NEAR(duUnits_C::MilesToKm(26.2), 26.2 / 0.621504, 1e-12);
  EXPECT_NEAR(duUnits_C::NauticalMilesToKm(5.399568), 10.0, 1e-12);
  EXPECT_NEAR(duUnits_C::MetersToFeet(100.0), 328.08399, 1e-9);
  // Feet to kilometres goes by the exact foot of 0.3048 m. Dividing by 3.2808399, as the next
  // check for FeetToMeters expects, would be off by about 5e-10 and miss the 1e-12 bound, so the
  // two factors can't be swapped.
  EXPECT_NEAR(FeetToKm(1000.0), 0.3048, 1e-12);
  EXPECT_NEAR(duUnits_C::FeetToMeters(3.2808399), 1.0, 1e-12);
  EXPECT_NEAR(duUnits_C::KgToLbs(1.0), 2.20462262185, 1e-12);
  EXPECT_NEAR(duUnits_C::LbsToKg(2.20462262185), 1.0, 1e-12);
  EXPECT_NEAR(Units(0, 1).KgToDisplayWeight(2.0), 4.4092452437, 1e-9);
  EXPECT_EQ(Units(0, 0).KgToDisplayWeight(2.0), 2.0);
  // Far beyond the 64-bit range the pace saturates instead of overflowing.
  EXPECT_EQ(Units(1).PaceToDisplay(INT64_MAX), INT64_MAX);
}

// Works because MilesToKm divides by the same factor that the display multiplies by. With
// different factors, 1234.5 miles would already differ within the three decimals shown.
TEST(duUnitsTest, MilesRoundTrip) {
  const duUnits_C units = Units(1);
  for (double miles : {0.5, 1.0, 10.0, 26.2, 100.0, 1234.5}) {
    utWString_C number;
    utWString_C unit;
    units.FormatDistance(duUnits_C::MilesToKm(miles), number, unit, true);
    utWString_C expected;
    Format(expected, u"%.3f", miles);
    EXPECT_EQ(Narrow(number), Narrow(expected)) << miles;
    EXPECT_NEAR(units.KmToDisplay(duUnits_C::MilesToKm(miles)), miles, 1e-9) << miles;
  }
}

TEST(duUnitsTest, FeetAndInches) {
  struct Case {
    double cm;
    int32_t feet;
    double inches;
    double totalInches;
  };
  const std::vector<Case> cases = {
      {30.48, 1, 0.0, 12.0},
      {180.0, 5, 10.866141732283467, 70.866141732283467},
      {2.54, 0, 1.0, 1.0},
      {0.0, 0, 0.0, 0.0},
  };
  // The starting values of -1 are no valid results, so an output that is never written fails the
  // checks. The last step feeds the computed feet and inches back in and must land on the original
  // centimetres.
  for (const Case& c : cases) {
    int32_t feet = -1;
    double inches = -1.0;
    duUnits_C::CmToFeetInches(c.cm, feet, inches);
    EXPECT_EQ(feet, c.feet) << c.cm;
    EXPECT_NEAR(inches, c.inches, 1e-9) << c.cm;
    double total = -1.0;
    duUnits_C::CmToInches(c.cm, total);
    EXPECT_NEAR(total, c.totalInches, 1e-9) << c.cm;
    double cm = -1.0;
    duUnits_C::FeetInchesToCm(feet, inches, cm);
    EXPECT_NEAR(cm, c.cm, 1e-9) << c.cm;
  }
}

// A weight or height converted back and forth 100 times shows the same text as at the start, both
// when the exact value is carried along and when each step is read back from the shown text.
TEST(duUnitsTest, WeightAndHeightRoundTripsDoNotDrift) {
  struct Case {
    const char* name;
    int32_t weightUnit;
    int32_t heightUnit;
    double kg;
    double cm;
  };
  // Several values sit on edges where a tiny error changes the text: whole feet, 30.4799 cm just
  // below one foot, and 177.8 + 0.127 cm, which is 70.05 inches and lies halfway between two shown
  // tenths.
  const std::vector<Case> cases = {
      {"light kg", 0, 0, 45.3, 150.0},     {"heavy lb", 1, 1, 154.3 / 2.20462262185, 182.88},
      {"tall", 1, 1, 120.0, 213.36},       {"child", 0, 1, 20.25, 91.44},
      {"one foot", 1, 1, 70.0, 30.48},     {"just below a foot", 1, 1, 0.1, 30.4799},
      {"six foot", 1, 1, 99.9, 6 * 30.48}, {"fraction", 1, 1, 68.049, 177.8 + 0.127},
  };
  for (const Case& c : cases) {
    const duUnits_C units = Units(0, c.weightUnit, c.heightUnit);
    utWString_C firstWeight, firstHeight, unit;
    units.FormatWeight(c.kg, firstWeight, unit);
    units.FormatHeight(c.cm, firstHeight);

    double kg = c.kg;
    double cm = c.cm;
    for (int i = 0; i < 100; ++i) {
      kg = duUnits_C::LbsToKg(duUnits_C::KgToLbs(kg));
      int32_t feet = 0;
      double inches = 0.0;
      duUnits_C::CmToFeetInches(cm, feet, inches);
      duUnits_C::FeetInchesToCm(feet, inches, cm);
    }
    utWString_C weight, height;
    units.FormatWeight(kg, weight, unit);
    units.FormatHeight(cm, height);
    EXPECT_EQ(Narrow(weight), Narrow(firstWeight)) << c.name;
    EXPECT_EQ(Narrow(height), Narrow(firstHeight)) << c.name;

    // Entered again from the shown pounds: the kilograms found show the same pounds.
    double shownLbs = std::stod(Narrow(firstWeight));
    // In kilogram cases the number read from the text is kilograms, so sending it through LbsToKg
    // would make no sense; the loop is for pounds alone.
    if (c.weightUnit == 1) {
      for (int i = 0; i < 100; ++i) {
        units.FormatWeight(duUnits_C::LbsToKg(shownLbs), weight, unit);
        shownLbs = std::stod(Narrow(weight));
      }
      EXPECT_EQ(Narrow(weight), Narrow(firstWeight)) << c.name;
    }
  }
}

// Whole feet never show as the foot below with 12.0 inches.
TEST(duUnitsTest, WholeFeetShowNoTwelveInches) {
  // Dividing centimetres by 2.54 can land a hair below a whole foot, which plain cutting would
  // turn into one foot less and nearly 12 inches. CmToFeetInches itself must give the whole foot,
  // not just the formatted text.
  for (int32_t feet = 0; feet <= 9; ++feet) {
    double cm = 0.0;
    duUnits_C::FeetInchesToCm(feet, 0.0, cm);
    int32_t shownFeet = -1;
    double inches = -1.0;
    duUnits_C::CmToFeetInches(cm, shownFeet, inches);
    EXPECT_EQ(shownFeet, feet) << feet;
    EXPECT_NEAR(inches, 0.0, 1e-9) << feet;
    utWString_C text;
    Units(0, 0, 1).FormatHeight(cm, text);
    EXPECT_EQ(Narrow(text), std::to_string(feet) + " ft 0.0 in") << feet;
  }
}

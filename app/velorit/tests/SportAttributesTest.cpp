/*
 * Checks the text forms in which SportAttrText writes attribute values, and how it reads them
 * back. The To functions return whether a text was present, not whether it was valid, and they
 * differ in what an absent text leaves in the output.
 */
#include "velorit/SportAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies into a string, so that the comparison is by characters and not by pointer.
std::u16string Text(const utWString_C& text) { return text.GetStr(); }

TEST(SportAttributesTest, ValuesAreWrittenInTheirTextForms) {
  struct Case {
    const char* name;
    utWString_C text;
    const char16_t* expected;
  };
  // A time is written as its high and low 32 bits, each as a signed number: 0x9D1A4000 has its top
  // bit set and comes out negative. A duration is cut to whole seconds, so 90.9999999 s gives 90,
  // and is capped at the largest 32-bit value.
  const Case cases[] = {
      {"int", SportAttrText::FromInt(-42), u"-42"},
      {"double", SportAttrText::FromDouble(12.5), u"12.500000"},
      {"true", SportAttrText::FromBool(true), u"1"},
      {"false", SportAttrText::FromBool(false), u"0"},
      {"pair", SportAttrText::FromPair(3, -7), u"3 -7"},
      {"date", SportAttrText::FromDate(CSportDate(2011, 3, 7)), u"2011 3 7"},
      {"time", SportAttrText::FromTime(0x01CBDCE7'9D1A4000ull), u"30137575 -1659224064"},
      {"duration", SportAttrText::FromDuration(90 * kSportSecond + 9'999'999), u"90"},
      {"huge duration", SportAttrText::FromDuration(INT64_MAX), u"2147483647"},
      {"id list", SportAttrText::FromIdList({4, 17, 9}), u"4,17,9"},
      {"one id", SportAttrText::FromIdList({4}), u"4"},
      {"no id", SportAttrText::FromIdList({}), u""},
      {"indexed key", SportAttrText::IndexedKey(u"IgnoreLap", 3), u"IgnoreLap3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.text), c.expected) << c.name;
}

TEST(SportAttributesTest, TextsReadBackAndAbsentValuesKeepTheirDefaults) {
  int32_t number = 5;
  EXPECT_TRUE(SportAttrText::ToInt(utWString_C(u"-42"), number));
  EXPECT_EQ(number, -42);
  // An absent number is set to 0, so the caller's earlier value is lost; the same holds for a
  // double and a time. A flag and a date are left as they were.
  EXPECT_FALSE(SportAttrText::ToInt(utWString_C(), number));
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(SportAttrText::ToInt(utWString_C(u"abc"), number)) << "present but not a number";
  EXPECT_EQ(number, 0);

  double real = 3.0;
  EXPECT_FALSE(SportAttrText::ToDouble(utWString_C(), real));
  EXPECT_EQ(real, 0.0);
  EXPECT_TRUE(SportAttrText::ToDouble(utWString_C(u"12.500000"), real));
  EXPECT_EQ(real, 12.5);

  bool flag = true;
  EXPECT_FALSE(SportAttrText::ToBool(utWString_C(), flag));
  EXPECT_TRUE(flag) << "absent leaves the flag";
  EXPECT_TRUE(SportAttrText::ToBool(utWString_C(u"0"), flag));
  EXPECT_FALSE(flag);
  // Any number other than 0 counts as true, not just the 1 that FromBool writes.
  EXPECT_TRUE(SportAttrText::ToBool(utWString_C(u"2"), flag));
  EXPECT_TRUE(flag);

  CSportDate date(1999, 1, 2);
  EXPECT_FALSE(SportAttrText::ToDate(utWString_C(), date));
  EXPECT_EQ(date, CSportDate(1999, 1, 2));
  EXPECT_TRUE(SportAttrText::ToDate(utWString_C(u"2011 3 7"), date));
  EXPECT_EQ(date, CSportDate(2011, 3, 7));
  EXPECT_TRUE(SportAttrText::ToDate(utWString_C(u"2011"), date)) << "missing parts read as 0";
  EXPECT_EQ(date, CSportDate(2011, 0, 0));

  int32_t a = 1, b = 1;
  EXPECT_TRUE(SportAttrText::ToPair(utWString_C(u"  3   -7"), a, b));
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, -7);

  SportTime time = 1;
  // The negative low half must be joined as unsigned bits, or its sign would spoil the high half.
  EXPECT_TRUE(SportAttrText::ToTime(utWString_C(u"30137575 -1659224064"), time));
  EXPECT_EQ(time, 0x01CBDCE7'9D1A4000ull);
  EXPECT_FALSE(SportAttrText::ToTime(utWString_C(), time));
  EXPECT_EQ(time, 0u);

  SportDuration span = 0;
  EXPECT_TRUE(SportAttrText::ToDuration(utWString_C(u"90"), span));
  EXPECT_EQ(span, 90 * kSportSecond);

  // Empty pieces are skipped and do not become id 0, and the blank before 9 does no harm.
  EXPECT_EQ(SportAttrText::ToIdList(utWString_C(u"4,,17, 9,")), (std::vector<int32_t>{4, 17, 9}));
  EXPECT_TRUE(SportAttrText::ToIdList(utWString_C(u",,")).empty());
}

}  // namespace

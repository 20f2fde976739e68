#include "utLangString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

constexpr utLangStringRow_S kRows[] = {
    {90, u"OK", u"確定"},
    {174, u"Configure GPS module", u"設定GPS模組"},
    {180, u"Are you sure you want to clear all data?\nThe second line", u"確定要清除所有資料嗎？\n第二行"},
    {300, u"English only", nullptr},
    {301, u"Empty Chinese", u""},
    {302, u"\nNothing before the line feed", u"中文"},
};

// Puts a table and a language in place for one test and takes both away again.
class utLangStringTest : public ::testing::Test {
 protected:
  utLangStringTest() { SetProgramStringTable(&m_table); }
  ~utLangStringTest() override {
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }

  utLangStringTable_C m_table{kRows};
};

TEST_F(utLangStringTest, TextOfANumberInEachLanguage) {
  struct Case {
    const char* name;
    uint16_t language;
    uint32_t id;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"English", kLangEnglishUs, 90, u"OK"},
      {"Chinese (Taiwan)", kLangChineseTaiwan, 90, u"確定"},
      {"English cut at the first line feed", kLangEnglishUs, 180,
       u"Are you sure you want to clear all data?"},
      {"Chinese cut at the first line feed", kLangChineseTaiwan, 180, u"確定要清除所有資料嗎？"},
      {"no Chinese text falls back to English", kLangChineseTaiwan, 300, u"English only"},
      {"an empty Chinese text falls back to English", kLangChineseTaiwan, 301, u"Empty Chinese"},
      {"a language without texts shows English", 1031, 174, u"Configure GPS module"},
      {"a line feed first gives an empty text", kLangEnglishUs, 302, u""},
      {"a number without text is empty", kLangEnglishUs, 91, u""},
      {"a number without text is empty in Chinese too", kLangChineseTaiwan, 0, u""},
  };
  for (const Case& c : cases) {
    SetLangStringLanguage(c.language);
    EXPECT_EQ(GetLangStringLanguage(), c.language) << c.name;
    EXPECT_EQ(Str(LoadLangString(c.id)), c.expected) << c.name;
    utWString_C out(u"left over");
    LoadLangString(c.id, out);
    EXPECT_EQ(Str(out), c.expected) << c.name;
    EXPECT_EQ(Str(m_table.Text(c.id, c.language)), c.expected) << c.name;
  }
}

TEST_F(utLangStringTest, NoTableGivesEmptyTexts) {
  SetProgramStringTable(nullptr);
  utWString_C out(u"left over");
  LoadLangString(90, out);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(FormatLangString, FillsMatchingSpecifiersAndLeavesOutTheRest) {
  struct Case {
    const char* name;
    const char16_t* text;
    std::initializer_list<utLangArg_C> args;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"number and text", u"%d %s Memory Used", {42, u"%"}, u"42 % Memory Used"},
      {"a translation that swapped the specifiers", u"%s %d Memory Used", {42, u"%"}, u"  Memory Used"},
      {"a translation without the specifier", u"Name too long", {32}, u"Name too long"},
      {"more specifiers than arguments", u"between %d and %d km/h", {20}, u"between 20 and  km/h"},
      {"text for a number", u"more than %d characters", {u"32"}, u"more than  characters"},
      {"printf conversions that are not ours stay as text", u"%n%x%p%f %ls", {1, u"a"}, u"%n%x%p%f %ls"},
      {"percent sign escaped", u"100%% done", {}, u"100% done"},
      {"a lone percent sign at the end", u"100%", {7}, u"100%"},
      {"zero padding and width", u"%02d:%02d", {7, 30}, u"07:30"},
      {"zero padding after the sign", u"%05d", {-42}, u"-0042"},
      {"left aligned text", u"[%-4s]", {u"ab"}, u"[ab  ]"},
      {"unsigned", u"%u", {-1}, u"4294967295"},
      {"long text argument",
       u"<%s>",
       {u"a text much longer than any width"},
       u"<a text much longer than any width>"},
      {"a width of three digits is not a specifier", u"%100d", {5}, u"%100d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Str(FormatLangString(utWString_C(c.text), c.args)), c.expected) << c.name;
}

}  // namespace

#include "utLangString.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "utUtf8Text.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }
std::string Utf8(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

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

TEST_F(utLangStringTest, TheWholeTextKeepsItsLines) {
  struct Case {
    uint16_t language;
    uint32_t id;
    const char16_t* expected;
  };
  const Case cases[] = {
      {kLangEnglishUs, 180, u"Are you sure you want to clear all data?\nThe second line"},
      {kLangChineseTaiwan, 180, u"確定要清除所有資料嗎？\n第二行"},
      {kLangChineseTaiwan, 300, u"English only"},
      {kLangEnglishUs, 302, u"\nNothing before the line feed"},
      {kLangEnglishUs, 91, u""},
  };
  for (const Case& c : cases) {
    SetLangStringLanguage(c.language);
    EXPECT_EQ(Str(LoadWholeLangString(c.id)), c.expected) << c.id << " in " << c.language;
  }
}

TEST_F(utLangStringTest, NoTableGivesEmptyTexts) {
  SetProgramStringTable(nullptr);
  utWString_C out(u"left over");
  LoadLangString(90, out);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(LoadWholeLangString(180).IsEmpty());
}

// A text, the arguments the code passes and the filled text.
struct FormatCase {
  const char* name;
  const char16_t* format;
  std::initializer_list<utLangArg_S> args;
  const char* expected;
};

void ExpectFilled(std::span<const FormatCase> cases) {
  for (const FormatCase& c : cases) EXPECT_EQ(Utf8(FormatLangString(c.format, c.args)), c.expected) << c.name;
}

namespace {

// A table of many rows, numbered downwards, whose first and last rows share a number and a text.
constexpr size_t kManyRows = 6000;
struct ManyRows {
  utLangStringRow_S rows[kManyRows];
};
constexpr ManyRows MakeManyRows(const char16_t* lastText) {
  ManyRows table{};
  for (size_t i = 0; i < kManyRows; ++i)
    table.rows[i] = {static_cast<uint32_t>(kManyRows - i), u"Text", nullptr};
  table.rows[kManyRows - 1] = {kManyRows, lastText, nullptr};
  return table;
}
constexpr ManyRows kManySame = MakeManyRows(u"Text");
constexpr ManyRows kManyOther = MakeManyRows(u"Other");

}  // namespace

// The check runs while the tables compile: its cost must stay within the compilers' limits for
// tables far larger than the programs' own.
static_assert(HasUniqueIds(kManySame.rows));
static_assert(!HasUniqueIds(kManyOther.rows));

TEST(HasUniqueIds, ANumberMayRecurOnlyWithTheSameTexts) {
  constexpr utLangStringRow_S kUnique[] = {{3, u"C", nullptr}, {1, u"A", u"甲"}, {2, u"B", nullptr}};
  constexpr utLangStringRow_S kSameTexts[] = {{7, u"A", u"甲"}, {1, u"B", nullptr}, {7, u"A", u"甲"}};
  constexpr utLangStringRow_S kOtherEnglish[] = {{7, u"A", nullptr}, {1, u"B", nullptr}, {7, u"a", nullptr}};
  constexpr utLangStringRow_S kOtherChinese[] = {{7, u"A", u"甲"}, {7, u"A", u"乙"}};
  constexpr utLangStringRow_S kChineseMissing[] = {{7, u"A", u"甲"}, {8, u"B", nullptr}, {7, u"A", nullptr}};
  EXPECT_TRUE(HasUniqueIds(kUnique));
  EXPECT_TRUE(HasUniqueIds(kSameTexts));
  EXPECT_FALSE(HasUniqueIds(kOtherEnglish));
  EXPECT_FALSE(HasUniqueIds(kOtherChinese));
  EXPECT_FALSE(HasUniqueIds(kChineseMissing));
}

TEST(FormatLangString, FormatsFillOnlyWhatTheyAreGiven) {
  const FormatCase cases[] = {
      {"port", u"Scan %dth comport ... ", {4}, "Scan 4th comport ... "},
      {"first port keeps th", u"Scan %dth comport ... ", {1}, "Scan 1th comport ... "},
      {"two numbers in order",
       u"(%d bytes read / total: %d bytes)",
       {8192, 65536},
       "(8192 bytes read / total: 65536 bytes)"},
      {"negative", u"%d", {-12}, "-12"},
      {"narrow text", u"%S", {"Firmware 1.2"}, "Firmware 1.2"},
      {"null narrow text", u"[%S]", {static_cast<const char*>(nullptr)}, "[]"},
      {"null wide text", u"[%s]", {static_cast<const char16_t*>(nullptr)}, "[]"},
      {"wide text", u"%d%s used", {85, u"%"}, "85% used"},
      {"percent sign", u"100%% done", {}, "100% done"},
      {"no format", nullptr, {1}, ""},
  };
  ExpectFilled(cases);
}

// Translations that would make printf read or write what it was not given.
TEST(FormatLangString, HostileFormatsAreCopiedAsWritten) {
  const FormatCase cases[] = {
      {"text conversion with numbers", u"Scan %sth comport %s", {4, 5}, "Scan %sth comport %s"},
      {"number taken after a refused text", u"%s port %d", {4}, "%s port 4"},
      {"number conversion with a text", u"%d %d", {u"x", 3}, "%d %d"},
      {"write conversion", u"Read %n log %n", {7}, "Read %n log %n"},
      {"huge width", u"Entry %999999d", {7}, "Entry %999999d"},
      {"huge width then a number", u"%999999d of %d", {7}, "%999999d of 7"},
      {"lone percent at the end", u"50%", {3}, "50%"},
      {"lone percent before a blank", u"50 % done", {3}, "50 % done"},
      {"more conversions than arguments", u"%d/%d/%d %s %S", {1, 2}, "1/2/%d %s %S"},
      {"conversions without any argument", u"%d%s%S", {}, "%d%s%S"},
      {"other conversions", u"%p %x %f %c %ls %.2d", {7}, "%p %x %f %c %ls %.2d"},
  };
  ExpectFilled(cases);
}

// A translation whose conversions do not match the arguments the code passes shows the text with
// those arguments left out.
TEST(FormatLangString, BadTranslationsLeaveTheArgumentOut) {
  struct Case {
    const char* name;
    const char16_t* english;
    const char16_t* translation;
    std::initializer_list<utLangArg_S> args;
    const char* expected;
  };
  const Case cases[] = {
      {"conversions swapped", u"%d %s Memory Used", u"%s %d Memory Used", {42, u"%"}, "%s 42 Memory Used"},
      {"the number lost", u"more then %d characters", u"too many characters", {32}, "too many characters"},
      {"%s for a number",
       u"more then %d characters",
       u"more then %s characters",
       {32},
       "more then %s characters"},
      {"a pointer conversion", u"Schedule %d", u"Schedule %p%n", {2}, "Schedule %p%n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(FormatLangString(c.translation, c.args)), c.expected) << c.name;
    EXPECT_NE(Utf8(FormatLangString(c.english, c.args)), Utf8(utWString_C(c.english))) << c.name;
  }
}

}  // namespace

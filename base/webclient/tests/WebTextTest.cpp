#include "WebText.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "CryptoLibrary.h"

namespace {

TEST(WebTextTest, UrlEscape) {
  struct Case {
    std::string input;
    std::string escaped;
  };
  const Case cases[] = {
      {"a b&c", "a+b%26c"},
      {"\xC3\xA9", "%C3%A9"},
      {"-._~", "%2D%2E%5F%7E"},
      {"line\nbreak", "line%0Abreak"},
      {"AZaz09", "AZaz09"},
      {"", ""},
      {std::string("\0x", 2), "%00x"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEscape(c.input), c.escaped) << "input '" << c.input << "'";
}

TEST(WebTextTest, Utf8ToWide) {
  struct Case {
    const char* name;
    std::string input;
    std::u16string wide;
  };
  const Case cases[] = {
      {"empty", "", u""},
      {"ascii", "abc", u"abc"},
      {"two-byte", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
      {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"stops at NUL", std::string("ab\0cd", 5), u"ab"},
      {"ill-formed", "a\xC3", u"UTF Conversion Failure"},
      {"stray continuation", "\x80", u"UTF Conversion Failure"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.input), c.wide) << c.name;
}

TEST(WebTextTest, WideToUtf8) {
  EXPECT_EQ(WideToUtf8(u"\u00e9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(WideCStrToUtf8(nullptr), "");
  EXPECT_EQ(WideCStrToUtf8(u"x y"), "x y");
}

}  // namespace

namespace {

TEST(WebTextTest, ReadDecimal) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"12abc", 12},
      {"  -5", -5},
      {"+7", 7},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << "text '" << c.text << "'";
  EXPECT_EQ(ReadDecimal64("4102444800"), 4102444800);
  EXPECT_EQ(ReadDecimal64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ReadDecimal64("9223372036854775808"), INT64_MAX);
  EXPECT_EQ(ReadDecimal64("-99999999999999999999"), INT64_MIN);
}

TEST(WebTextTest, SigningWithTheModuleLoaded) {
  // The other side, the module missing, is in the nocrypto tests.
  EXPECT_TRUE(CanSign());
  EXPECT_EQ(SigningFailureText(), u"");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const std::filesystem::path module = platform::CryptoLibrary::shared().modulePath();
  EXPECT_TRUE(module.is_absolute()) << module;
  EXPECT_EQ(module.filename(), "libsuite_crypto.so");
  EXPECT_TRUE(std::filesystem::exists(module)) << module;
}

}  // namespace

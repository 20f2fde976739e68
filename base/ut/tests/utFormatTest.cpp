#include "utFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "utAString.h"
#include "utWString.h"

namespace {

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Text(const utWString_C& s) {
  return std::u16string(s.GetStr(), static_cast<size_t>(s.GetLength()));
}

// Formats with both string classes and compares with the C library's own result.
struct Checker {
  const char* name;
  template <typename... Args>
  void operator()(const char* format, Args... args) const {
    SCOPED_TRACE(std::string(name) + ": " + format);
    int n = std::snprintf(nullptr, 0, format, args...);
    std::string expected(static_cast<size_t>(n), '\0');
    std::snprintf(expected.data(), expected.size() + 1, format, args...);
    utWString_C wide(u"old text");
    EXPECT_EQ(Format(wide, Widen(format).c_str(), args...), n);
    EXPECT_EQ(Text(wide), Widen(expected));
    utAString_C narrow("old text");
    EXPECT_EQ(FormatV(narrow, format, args...), n);
    EXPECT_EQ(std::string(narrow.GetStr()), expected);
  }

  // FormatV through a va_list, as a logging wrapper would call it.
  static int32_t FormatV(utAString_C& str, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t length = ::FormatV(str, format, args);
    va_end(args);
    return length;
  }
};

int64_t Estimate(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  int64_t estimate = utFormatEstimate(format, args);
  va_end(args);
  return estimate;
}

}  // namespace

TEST(utFormatTest, MatchesPrintf) {
  struct Case {
    const char* name;
    void (*run)(const Checker&);
  };
  const std::vector<Case> cases = {
      {"width and precision on a double", [](const Checker& f) { f("%8.3f|%.0f", 3.14159, 2.5); }},
      {"width from the arguments", [](const Checker& f) { f("[%*d] [%-*d] [%.*f]", 6, 42, 4, 7, 2, 1.005); }},
      {"negative width from the arguments", [](const Checker& f) { f("[%*d]", -5, 3); }},
      {"doubled percent", [](const Checker& f) { f("100%% of %d%%", 9); }},
      {"flags", [](const Checker& f) { f("%05d|%+d|% d|%-5d|%#x|%#o", -42, 5, 6, 7, 255, 8); }},
      {"hex and octal", [](const Checker& f) { f("%x %X %o %u", 0xBEEFu, 0xBEEFu, 8u, 4000000000u); }},
      {"exponent forms",
       [](const Checker& f) { f("%e %E %g %G %a", 12345.678, 0.000015, 0.0001, 1e20, 1.0); }},
      {"exponent counted as nothing", [](const Checker& f) { f("%40.20E", 6.02214076e23); }},
      {"sizes",
       [](const Checker& f) {
         f("%ld %lu %lld %llx %hd %hhu %zu %jd", -5L, 4000000000UL, -9000000000000000LL, 0xFFFFFFFFFFULL,
           70000, 300, size_t{12}, intmax_t{-3});
       }},
      {"characters", [](const Checker& f) { f("[%c][%5c][%-3c]", 'A', 'b', 'c'); }},
      {"pointer", [](const Checker& f) { f("%p", static_cast<const void*>(&f)); }},
      {"unknown conversion", [](const Checker& f) { f("a%yb"); }},
      {"long double", [](const Checker& f) { f("%Lf", 1.5L); }},
      {"huge width", [](const Checker& f) { f("%3000d|%-2000.1000f", 1, 2.0); }},
      {"plain decimals",
       [](const Checker& f) {
         f("%d|%d|%d|%i|%u|%lld|%lld", 0, -7, 2147483647, -2147483647 - 1, 4294967295u,
           -9223372036854775807LL - 1, 9223372036854775807LL);
       }},
      {"decimal widths, precisions and zeros",
       [](const Checker& f) {
         f("[%02d][%03d][%.2d][%.3d][%5d][%-5d][%05d][%-05d][%07.3d][%.0d][%5.0d][%02d][%.2d][%03d]", 5, 42,
           7, -7, -42, -42, -42, -42, -42, 0, 0, -5, 123, 1234);
       }},
      {"decimal sizes",
       [](const Checker& f) { f("%hd|%hhu|%ld|%zu|%hu|%02lld", 70000, 300, -5L, size_t{12}, 65537, 3LL); }},
      {"fixed points",
       [](const Checker& f) {
         f("%.1f|%.2f|%.2f|%.2f|%.0f|%.0f|%.0f|%f|%.3f|%.17f", 0.05, 0.125, 0.375, 2.675, 0.5, 1.5, 2.5,
           1.0 / 3, 1.0005, 0.1);
       }},
      {"fixed points near zero and large",
       [](const Checker& f) {
         f("%.2f|%.2f|%.1f|%.2f|%.1f|%.2f|%8.2f|%3.1f", -0.0, -0.001, -0.04, 1e-300, 99999999999999984.0,
           1e16 + 2, -3.14159, 123.456);
       }},
      {"fixed points not finite",
       [](const Checker& f) {
         f("%.2f|%.1f|%f", std::numeric_limits<double>::infinity(), -HUGE_VAL, std::nan(""));
       }},
  };
  for (const Case& c : cases) c.run(Checker{c.name});
}

TEST(utFormatTest, Texts) {
  struct Case {
    const char* name;
    const char* format;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"left aligned", "[%-10s]", "abc"},
      {"right aligned", "[%10s]", "abc"},
      {"precision", "[%.3s]", "abcdef"},
      {"width beyond the estimate", "[%5.1s]", "xyz"},
      {"empty", "[%s]", ""},
      {"long", "%s", nullptr},
  };
  const std::string longText(100000, 'L');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* text = c.text ? c.text : longText.c_str();
    char expected[200];
    std::snprintf(expected, sizeof expected, c.format, text);
    std::u16string wideText = Widen(text);
    utWString_C wide;
    Format(wide, Widen(c.format).c_str(), wideText.c_str());
    utAString_C narrow;
    Format(narrow, c.format, text);
    if (c.text) {
      EXPECT_EQ(Text(wide), Widen(expected));
      EXPECT_EQ(std::string(narrow.GetStr()), expected);
    } else {
      EXPECT_EQ(Text(wide), wideText);
      EXPECT_EQ(std::string(narrow.GetStr()), longText);
    }
  }
}

// The wide format's own conventions for text arguments.
TEST(utFormatTest, WideTextConventions) {
  struct Case {
    const char* name;
    std::u16string expected;
    void (*run)(utWString_C&);
  };
  const std::vector<Case> cases = {
      {"wide text", u"Weg \u5730\u56fe!", [](utWString_C& s) { Format(s, u"Weg %s!", u"\u5730\u56fe"); }},
      {"wide text with l", u"[ ab]", [](utWString_C& s) { Format(s, u"[%3ls]", u"ab"); }},
      {"narrow text with h and S", u"caf\u00e9|x",
       [](utWString_C& s) { Format(s, u"%hs|%S", "caf\xE9", "x"); }},
      {"wide and narrow characters", u"\u20ac\u00e9",
       [](utWString_C& s) { Format(s, u"%c%C", u'\u20ac', '\xE9'); }},
      {"null text", u"(null)",
       [](utWString_C& s) { Format(s, u"%s", static_cast<const char16_t*>(nullptr)); }},
      {"I64", u"-9000000000 7", [](utWString_C& s) { Format(s, u"%I64d %I32u", -9000000000LL, 7u); }},
      {"cut-off conversion", u"abc%-", [](utWString_C& s) { Format(s, u"abc%-"); }},
      {"non-ASCII conversion", u"a%\u00e9", [](utWString_C& s) { Format(s, u"a%\u00e9"); }},
      {"empty format", u"", [](utWString_C& s) { Format(s, u""); }},
      {"null format", u"", [](utWString_C& s) { Format(s, nullptr); }},
  };
  for (const Case& c : cases) {
    utWString_C s(u"old");
    c.run(s);
    EXPECT_EQ(Text(s), c.expected) << c.name;
    EXPECT_EQ(s.GetLength(), static_cast<int32_t>(c.expected.size())) << c.name;
  }
}

// %n consumes its pointer and writes nothing through it.
TEST(utFormatTest, PercentNWritesNothing) {
  int written = -1;
  utWString_C s;
  EXPECT_EQ(Format(s, u"ab%ncd%d", &written, 5), 5);
  EXPECT_EQ(Text(s), u"abcd5");
  EXPECT_EQ(written, -1);
}

TEST(utFormatTest, BoundedFormatterNeverWritesPastItsCapacity) {
  std::vector<char16_t> buffer(6, u'#');
  auto format = [&](size_t capacity, const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int64_t n = utFormatWide(buffer.data(), capacity, fmt, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(format(4, u"%d-%s", 12345, u"xy"), 8);
  EXPECT_EQ(std::u16string(buffer.data()), u"123");
  EXPECT_EQ(buffer[4], u'#');
  EXPECT_EQ(format(0, u"abc"), 3);
  EXPECT_EQ(buffer[0], u'1');
}

TEST(utFormatTest, EstimateRules) {
  struct Case {
    const char* name;
    int64_t expected;
    int64_t (*run)();
  };
  const std::vector<Case> cases = {
      {"plain units", 3, [] { return Estimate(u"abc"); }},
      {"doubled percent", 1, [] { return Estimate(u"%%"); }},
      {"hash flag", 34, [] { return Estimate(u"%#x", 1); }},
      {"double", 128, [] { return Estimate(u"%5.2f", 1.0); }},
      {"wide double", 200, [] { return Estimate(u"%150.50g", 1.0); }},
      {"integer", 32, [] { return Estimate(u"%d", 1); }},
      {"wide integer", 40, [] { return Estimate(u"%*d", 40, 1); }},
      {"character", 2, [] { return Estimate(u"%c", 'a'); }},
      {"wide character", 10, [] { return Estimate(u"%10c", 'a'); }},
      {"text", 4, [] { return Estimate(u"%s", u"abcd"); }},
      {"empty text", 1, [] { return Estimate(u"%s", u""); }},
      {"text to width", 8, [] { return Estimate(u"%-8s", u"ab"); }},
      {"text cut to precision", 2, [] { return Estimate(u"%.2s", u"abcd"); }},
      {"capital E", 0, [] { return Estimate(u"%E", 1.0); }},
      {"n", 0, [] { return Estimate(u"%n", static_cast<int*>(nullptr)); }},
      {"arguments stay in step", 1 + 0 + 1 + 32 + 1 + 5,
       [] { return Estimate(u"a%Eb%dc%s", 2.0, 7, u"hello"); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

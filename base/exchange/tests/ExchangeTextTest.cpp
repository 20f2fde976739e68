#include "ExchangeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "utUtf8Text.h"

namespace {

TEST(ExchangeTextTest, IsoUtcTimeTextHasFourDigitYearsOnly) {
  constexpr uint64_t kUnixEpoch = utFileTime_C::kUnixEpoch;
  constexpr uint64_t kTicks = 10000000ULL;
  struct Case {
    const char* name;
    uint64_t value;
    const char* text;
  };
  const Case cases[] = {
      {"first tick", 0, "1601-01-01T00:00:00Z"},
      {"padded parts", kUnixEpoch + 1281867630ULL * kTicks, "2010-08-15T10:20:30Z"},
      {"fraction dropped", kUnixEpoch + 5 * kTicks + kTicks / 2, "1970-01-01T00:00:05Z"},
      {"last second of 9999", kUnixEpoch + 253402300799ULL * kTicks, "9999-12-31T23:59:59Z"},
      {"year 10000", kUnixEpoch + 253402300800ULL * kTicks, ""},
      {"largest time", UINT64_MAX, ""},
  };
  for (const Case& c : cases) {
    utFileTime_C time;
    time.SetValue(c.value);
    EXPECT_EQ(utToUtf8(IsoUtcTimeText(time)), c.text) << c.name;
  }
}

// An elevation keeps the digits it was stored with, not those of the float it passed through.
TEST(ExchangeTextTest, ElevationTextKeepsTheStoredDigits) {
  struct Case {
    double metres;
    const char* text;
  };
  const Case cases[] = {
      {static_cast<double>(76.2f), "76.2"}, {400.0, "400"},      {-15.24, "-15.24"},
      {0.0, "0"},                           {-0.00001, "0"},     {1234.56789, "1234.5679"},
      {0.00005, "0.0001"},                  {-4000.0, "-4000"},  {static_cast<double>(-0.82f), "-0.82"},
  };
  for (const Case& c : cases) EXPECT_EQ(utToUtf8(ElevationText(c.metres)), c.text) << c.metres;
}

}  // namespace

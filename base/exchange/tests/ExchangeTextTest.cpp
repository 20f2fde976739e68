#include "ExchangeText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "utUtf8Text.h"

namespace {

// Heights held as floats lose the noise of their widening; other heights keep their digits.
TEST(ExchangeTextTest, HeightTextWritesFloatHeightsWithoutNoise) {
  struct Case {
    double metres;
    const char* expected;
  };
  const Case cases[] = {
      {72.8f, "72.800000"},         {-12.3f, "-12.300000"}, {8848.86f, "8848.860000"},
      {0.1f, "0.100000"},           {72.8, "72.800000"},    {72.80000305, "72.800003"},
      {1234.567891, "1234.567891"}, {0.0, "0.000000"},      {545.4, "545.400000"},
  };
  for (const Case& c : cases) EXPECT_EQ(utToUtf8(HeightText(c.metres).c_str()), c.expected) << c.metres;
}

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
// FixedChars writes what std::to_chars writes: edge values (ties of binary fractions, signed zeros,
// values that round up to a new digit, the smallest and largest handled and beyond) and a spread
// of positions, elevations and small and large values, at each count of decimals.
TEST(ExchangeTextTest, FixedCharsWritesWhatToCharsWrites) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0 / 1024,
                                3.0 / 1024,
                                -5.0 / 1024,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.9999999995,
                                9.9999999996,
                                47.123456789,
                                -122.0000000005,
                                180.0,
                                -180.0,
                                999999999.99999,
                                1e9,
                                -1e9,
                                1e15,
                                4.9e-324,
                                -1e-300,
                                1e-10,
                                5e-10,
                                2.5e-9,
                                std::nextafter(1e9, 0.0),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                1e308};
  uint64_t seed = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
    const double scales[] = {360.0, 9000.0, 1e-6, 1e6, 2e9};
    values.push_back((unit - 0.5) * scales[i % 5]);
    // Exact binary fractions, where ties fall.
    values.push_back(static_cast<double>(static_cast<int64_t>(seed % 2000000) - 1000000) / 4096.0);
  }
  for (int decimals = 0; decimals <= 10; ++decimals) {
    for (const double value : values) {
      char expected[kFixedCharsMax], got[kFixedCharsMax];
      const std::string_view want(
          expected,
          std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, decimals).ptr -
              expected);
      const std::string_view have(got, FixedChars(got, got + sizeof got, value, decimals) - got);
      ASSERT_EQ(have, want) << value << " with " << decimals << " decimals";
    }
  }
}

}  // namespace

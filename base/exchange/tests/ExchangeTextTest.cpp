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

}  // namespace

#include "duTruncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(duTruncateTest, CutsTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t to32;
    int64_t to64;
  };
  const std::vector<Case> cases = {
      {0.0, 0, 0},
      {-0.7, 0, 0},
      {-1.2, -1, -1},
      {2.99, 2, 2},
      {2147483647.9, INT32_MAX, 2147483647},
      {2147483648.0, INT32_MAX, 2147483648},
      {-2147483648.9, INT32_MIN, -2147483648},
      {-2147483649.0, INT32_MIN, -2147483649},
      {1e300, INT32_MAX, INT64_MAX},
      {-1e300, INT32_MIN, INT64_MIN},
      {9223372036854775808.0, INT32_MAX, INT64_MAX},
      {inf, INT32_MAX, INT64_MAX},
      {-inf, INT32_MIN, INT64_MIN},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncToInt32(c.value), c.to32) << c.value;
    EXPECT_EQ(TruncToInt64(c.value), c.to64) << c.value;
  }
}

#include "utMem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "utAssert.h"
#include "utLonLat.h"

TEST(utMemTest, AllocationRules) {
  EXPECT_EQ(utMalloc(0, true), nullptr);
  auto* block = static_cast<uint8_t*>(utMalloc(32, true));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], 0);
  std::memset(block, 7, 32);
  block = static_cast<uint8_t*>(utRealloc(block, 64, false));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[31], 7);
  EXPECT_EQ(utRealloc(block, 0, false), nullptr);  // freed
  auto* fresh = static_cast<uint8_t*>(utRealloc(nullptr, 8, true));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh[7], 0);
  utFree(fresh);
  utFree(nullptr);
}

TEST(utMemTest, NullDestinationsDoNothing) {
  EXPECT_EQ(utMemSet(nullptr, 1, 10), nullptr);
  EXPECT_EQ(utMemCopy(nullptr, "abc", 3), nullptr);
  char target[4] = "xyz";
  EXPECT_EQ(utMemCopy(target, nullptr, 3), target);
  EXPECT_STREQ(target, "xyz");
  utMemCopy(target, "ab", 2);
  EXPECT_STREQ(target, "abz");
  utMemSet(target, 'q', 1);
  EXPECT_STREQ(target, "qbz");
}

TEST(utAssertTest, ReportsAndReturns) {
  testing::internal::CaptureStdout();
  utAssertFailed("base/ut/utJson.cpp", 120);
  utAssertFailed(nullptr, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Assertion failed in file base/ut/utJson.cpp, line 120.\n\nAssertion failed.\n\n");
}

TEST(utLonLatTest, Limits) {
  struct Case {
    double lon, lat;
    bool valid;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (Case c : {Case{180, -90, true}, Case{-180, 90, true}, Case{0, 0, true}, Case{180.000001, 0, false},
                 Case{-180.000001, 0, false}, Case{0, -90.000001, false}, Case{0, 90.000001, false},
                 Case{nan, 0, false}, Case{0, nan, false}, Case{inf, 0, false}, Case{0, -inf, false}}) {
    EXPECT_EQ(IsValidLonLat(c.lon, c.lat), c.valid) << c.lon << "," << c.lat;
  }
}

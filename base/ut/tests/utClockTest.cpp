#include "utClock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "utFileTime.h"

namespace {

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(utClock, FollowsTheSystemClockWithoutAFixedClock) {
  const int64_t before = SystemSeconds();
  const int64_t now = utClockNow();
  EXPECT_LE(before, now);
  EXPECT_LE(now, SystemSeconds());
}

TEST(utClock, FixedClocksNestAndPutBackTheClockTheyReplaced) {
  constexpr int64_t k2009 = 1230768000;  // 2009-01-01 00:00:00 UTC
  {
    utFixedClock_C outer(k2009);
    EXPECT_EQ(utClockNow(), k2009);
    {
      utFixedClock_C inner(k2009 + 86400);
      EXPECT_EQ(utClockNow(), k2009 + 86400);
      inner.Set(42);
      EXPECT_EQ(utClockNow(), 42);
    }
    EXPECT_EQ(utClockNow(), k2009);
    outer.Set(k2009 - 1);
    EXPECT_EQ(utClockNow(), k2009 - 1);
  }
  EXPECT_GT(utClockNow(), k2009);
}

TEST(utClock, FileTimeNowReadsTheClock) {
  utFixedClock_C clock(1230768000);
  utFileTime_C now;
  now.SetNow();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  ASSERT_TRUE(now.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds));
  EXPECT_EQ(year, 2009);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(hour, 0);
}

}  // namespace

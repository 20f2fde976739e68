/*
 * Checks that LocalToday turns the clock's seconds into the calendar day of the local time zone.
 * Each test fixes both inputs, the zone through TZ and the time through a fixed clock, before it
 * asks for the day.
 */
#include "velorit/SportToday.h"

#include <gtest/gtest.h>

#include <ctime>

#include "ScopedEnv.h"
#include "utClock.h"

namespace {

// The local time zone set to a POSIX TZ value while the object lives.
class LocalZone {
 public:
  // The member sets TZ before the body runs, so tzset reads the new value.
  explicit LocalZone(const char* zone) : m_env("TZ", std::string(zone)) { tzset(); }
  ~LocalZone() { tzset(); }

 private:
  testsupport::ScopedEnv m_env;
};

TEST(LocalToday, IsTheClocksDayInTheLocalZone) {
  constexpr int64_t kNewYearEvening = 1230840000;  // 2009-01-01 20:00:00 UTC
  struct Case {
    const char* name;
    const char* zone;
    int64_t seconds;
    int32_t year, month, day;
  };
  // POSIX zone values count westwards: "CST-8" is 8 hours ahead, making 20:00 UTC 04:00 on the
  // next day. "EST5" is 5 hours behind, so 00:00:01 UTC on 2 January is still 19:00:01 on the 1st.
  const Case cases[] = {
      {"UTC", "UTC0", kNewYearEvening, 2009, 1, 1},
      {"east of UTC the day has turned", "CST-8", kNewYearEvening, 2009, 1, 2},
      {"west of UTC it is the same day", "EST5", kNewYearEvening, 2009, 1, 1},
      {"west of UTC just after midnight UTC", "EST5", kNewYearEvening + 4 * 3600 + 1, 2009, 1, 1},
      {"last second of February", "UTC0", 1235865600 - 1, 2009, 2, 28},
  };
  for (const Case& c : cases) {
    LocalZone zone(c.zone);
    utFixedClock_C clock(c.seconds);
    const CSportDate today = LocalToday();
    EXPECT_EQ(today.GetYear(), c.year) << c.name;
    EXPECT_EQ(today.GetMonth(), c.month) << c.name;
    EXPECT_EQ(today.GetDay(), c.day) << c.name;
  }
}

TEST(LocalToday, DayNumbersFollowTheClock) {
  LocalZone zone("UTC0");
  utFixedClock_C clock(1230768000);  // 2009-01-01
  const int32_t first = LocalToday().GetDayNumber();
  clock.Set(1230768000 + 31 * 86400);
  EXPECT_EQ(LocalToday().GetDayNumber(), first + 31);
  // Turning the number back into a date shows that both directions use the same count: 31 days
  // after 1 January is 1 February.
  const CSportDate february = DateOfDayNumber(first + 31);
  EXPECT_EQ(february.GetMonth(), 2);
  EXPECT_EQ(february.GetDay(), 1);
}

}  // namespace

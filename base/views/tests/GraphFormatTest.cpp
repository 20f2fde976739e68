/*
 * Pins the exact texts made for durations and series values, comparing them as UTF-8.
 */
#include "GraphFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphSeriesType.h"
#include "utUtf8Text.h"

namespace {

std::string U8(const utWString_C& text) { return utToUtf8(text.GetStr()); }

}  // namespace

TEST(GraphFormatTest, Milliseconds) {
  struct Case {
    int64_t ms;
    bool withSeconds;
    const char* text;
  };
  // Hours do not wrap at 24, as the 30 hour row shows. Without seconds the rest is cut off, not
  // rounded.
  const std::vector<Case> cases = {
      {65300, true, "00:01:5.3"},     {65000, true, "00:01:05"},  {65300, false, "00:01"},
      {7200000, true, "02:00:00"},    {0, true, "00:00:00"},      {3600000 * 30 + 59900, true, "30:00:59.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(FormatMilliseconds(c.ms, c.withSeconds)), c.text) << c.ms;
}

TEST(GraphFormatTest, SpanHoursMinutes) {
  // Spans count units of 100 ns, so a minute is 600000000 of them. Seconds are dropped: 59 min 59
  // s stays "59min", and hours appear only from 60 minutes on.
  const uint64_t minute = 600000000;
  const uint64_t second = 10000000;
  struct Case {
    uint64_t span;
    const char* text;
  };
  const std::vector<Case> cases = {
      {59 * minute + 59 * second, "59min"}, {61 * minute, "1hr 1min"}, {0, "0min"}, {120 * minute, "2hr 0min"}};
  for (const Case& c : cases) EXPECT_EQ(U8(FormatSpanHoursMinutes(c.span)), c.text) << c.span;
}

TEST(GraphFormatTest, SeriesValueTextsUseTheFactorsDecimals) {
  struct Case {
    int32_t type;
    int64_t value;
    int64_t system;
    const char* text;
  };
  // The system picks the unit's name but does not convert the value: 1234 reads 1.234 with both km
  // and NM.
  const std::vector<Case> cases = {
      {kGraphSpeed, 1234, 0, "12.34 km/h"},       {kGraphDistance, 1234, 0, "1.234 km"},
      {kGraphDistance, 1234, 2, "1.234 NM"},      {kGraphAltitude, 1234, 1, "1234 ft"},
      {kGraphTime, 65300, 0, "00:01:5.3"},        {kGraphAcceleration, -150, 0, "-1.50 m/sec*sec"},
      {kGraphHeartRate, 140, 0, "140 /min"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(SeriesValueText(c.type, c.value, c.system)), c.text) << c.type;
}

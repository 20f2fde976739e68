#include "LogRecordText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const utAString_C& s) { return s.GetStr(); }
std::string Text(const utWString_C& s) {
  std::string out;
  for (const char16_t* p = s.GetStr(); p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
  return out;
}

std::string Csv(const utByteBuf_C& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()),
                     static_cast<size_t>(buffer.GetLength()));
}

LogRecord WithTime(uint32_t time) {
  LogRecord r;
  r.time = time;
  return r;
}

LogSatellite Satellite(uint16_t number, bool inUse, int16_t snr) {
  LogSatellite s;
  s.word = static_cast<uint16_t>(number | (inUse ? 0x100u : 0u));
  s.snr = snr;
  return s;
}

}  // namespace

TEST(LogRecordTextTest, DateAndTimeTexts) {
  struct Case {
    const char* name;
    uint32_t time;
    int offset;
    const char* date;
    const char* clock;
  };
  const Case cases[] = {
      {"epoch plus 30 s", 30, 0, "1970/01/01", "00:00:30"},
      {"before 1970 after the offset", 30, -60, "----/--/--", "--:--:--"},
      {"offset forward", 1234567890, 120, "2009/02/14", "01:31:30"},
      {"last signed second", 0x7FFFFFFFu, 0, "2038/01/19", "03:14:07"},
      {"after 2038-01-19", 0x80000000u, 0, "2038/01/19", "03:14:08"},
      {"top of the unsigned range", 0xFFFFFFFEu, 0, "2106/02/07", "06:28:14"},
  };
  for (const Case& c : cases) {
    const LogRecord r = WithTime(c.time);
    utAString_C date, clock;
    ASSERT_TRUE(LocalDateTimeText(r, c.offset, date, clock)) << c.name;
    EXPECT_EQ(Text(date), c.date) << c.name;
    EXPECT_EQ(Text(clock), c.clock) << c.name;
    utWString_C wideDate, wideClock;
    ASSERT_TRUE(LocalDateTimeText(r, c.offset, wideDate, wideClock)) << c.name;
    EXPECT_EQ(Text(wideDate), c.date) << c.name;
    EXPECT_EQ(Text(wideClock), c.clock) << c.name;
  }
  utAString_C date("kept"), clock("kept");
  EXPECT_FALSE(UtcDateTimeText(WithTime(0), date, clock));
  EXPECT_EQ(Text(date), "kept");
  EXPECT_EQ(Text(clock), "kept");
}

TEST(LogRecordTextTest, ReasonFixPositionAndSatellites) {
  LogRecord r;
  r.reason = 0x18;
  utAString_C narrow;
  utWString_C wide;
  EXPECT_TRUE(RecordReasonText(r, narrow));
  EXPECT_EQ(Text(narrow), "B");
  EXPECT_TRUE(RecordReasonText(r, wide));
  EXPECT_EQ(Text(wide), "BR");
  r.reason = 0x70;
  EXPECT_FALSE(RecordReasonText(r, narrow));
  EXPECT_TRUE(RecordReasonText(r, wide));
  EXPECT_EQ(Text(wide), "RNM");

  struct FixCase {
    uint16_t flags;
    const char* name;
  };
  const FixCase fixes[] = {{0x0001, "NO FIX"},    {0x0006, "SPS"}, {0x0040, "Estimated (dead reckoning)"},
                           {0x0100, "Simulator"}, {0x0200, ""},    {0x0000, ""}};
  for (const FixCase& c : fixes) {
    r.fixFlags = c.flags;
    EXPECT_EQ(FixNameText(r, narrow), c.name[0] != 0) << c.flags;
    EXPECT_EQ(Text(narrow), c.name) << c.flags;
  }

  r.latitude = -33.5;
  r.longitude = 151.25;
  utAString_C lat, ns, lon, ew;
  EXPECT_TRUE(PositionText(r, lat, ns, lon, ew));
  EXPECT_EQ(Text(lat) + Text(ns) + Text(lon) + Text(ew), "33.50000000S151.25000000E");

  r.nsat = 0x0709;
  EXPECT_TRUE(SatelliteCountText(r, narrow));
  EXPECT_EQ(Text(narrow), " 7/ 9");

  EXPECT_FALSE(SatelliteListText(r, false, false, true, narrow));
  r.SetSatellite(0, Satellite(5, true, 38));
  r.SetSatellite(1, Satellite(12, false, 0));
  EXPECT_TRUE(SatelliteListText(r, false, false, true, narrow));
  EXPECT_EQ(Text(narrow), "#05-38;12-00");
  EXPECT_TRUE(SatelliteListText(r, false, false, false, wide));
  EXPECT_EQ(Text(wide), "#05;12");
}

TEST(LogRecordTextTest, CsvHeaderAndLines) {
  LogRecordList records;
  utByteBuf_C empty(utByteBuf_C::kModeSave);
  EXPECT_FALSE(WriteCsv(records, empty, LogFieldSelection(2), 0, true));
  EXPECT_EQ(empty.GetLength(), 0);

  LogRecord sats;
  sats.time = 30;
  sats.SetSatellite(0, Satellite(5, true, 38));
  sats.SetSatellite(1, Satellite(12, false, 0));
  LogRecord excluded = sats;
  excluded.excluded = 1;
  LogRecord noTime;
  noTime.SetSatellite(0, Satellite(7, false, 20));
  records.Append(sats);
  records.Append(excluded);
  records.Append(noTime);

  LogFieldSelection selection;
  selection.flags[LogFieldSelection::kSid] = 1;
  selection.flags[LogFieldSelection::kSnr] = 1;
  utByteBuf_C sid(utByteBuf_C::kModeSave);
  EXPECT_TRUE(WriteCsv(records, sid, selection, 0, true));
  EXPECT_EQ(Csv(sid), "INDEX, SAT INFO (SID-SNR)\r\n1, #05-38;12-00\r\n2, 07-20\r\n");

  selection.Reset(0);
  selection.flags[LogFieldSelection::kUtc] = 1;
  selection.flags[LogFieldSelection::kRcr] = 1;
  utByteBuf_C times(utByteBuf_C::kModeSave);
  EXPECT_TRUE(WriteCsv(records, times, selection, -60, false));
  EXPECT_EQ(Csv(times),
            "INDEX, RCR, UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME\r\n"
            "1, , 1970/01/01, 00:00:30, ----/--/--, --:--:--\r\n"
            "2, , 1970/01/01, 00:00:30, ----/--/--, --:--:--\r\n"
            "3, , , , , \r\n");
}

TEST(LogRecordTextTest, CsvEveryColumn) {
  LogRecord r;
  r.time = 1209905567;  // 2008-05-04 12:52:47 UTC
  r.milliseconds = 250;
  r.fixFlags = 0x0002;
  r.latitude = 41.805592;
  r.longitude = -12.679832;
  r.height = 374.8125f;
  r.speed = 0.865f;
  r.heading = 90.5f;
  r.dsta = 3;
  r.dage = 1.5f;
  r.pdop = 113;
  r.hdop = 85;
  r.vdop = 74;
  r.nsat = 0x0B0C;
  r.reason = 0x0009;
  r.distance = 1234.567;
  utByteBuf_C out(utByteBuf_C::kModeSave);
  LogFieldSelection all;
  all.SetFromMask(0xFFFFFu);
  WriteCsvHeader(out, all);
  WriteCsvLine(out, all, 7, r, 120);
  EXPECT_EQ(
      Csv(out),
      "INDEX, RCR, UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME, MS, VALID, LATITUDE, N/S, LONGITUDE, E/W, "
      "HEIGHT, SPEED, HEADING, DSTA, DAGE, PDOP, HDOP, VDOP, NSAT(USED/VIEW), SAT INFO (SID-ELE-AZI-SNR), "
      "DISTANCE\r\n"
      "7, TB, 2008/05/04, 12:52:47, 2008/05/04, 14:52:47, 250, SPS, 41.80559200, N, 12.67983200, W, "
      "374.812 M, 0.865 km/h, 90.500000, 3, 1.500, 1.13, 0.85, 0.74, 11/12, , 1234.57 M\r\n");
}

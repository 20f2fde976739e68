/*
 * Checks the decoding of logger memory that is laid out in blocks, and the failure of a block read
 * over the link. The decoding tests build the memory in place: a header with the first and the end
 * offset, then records 36 bytes apart, starting at offset 4. DecodeBlocks turns these bytes into
 * points without any port. The last test needs a port, which is first opened by CMtkLoggerLink to
 * identify the model and then handed over to the block link.
 */
#include "CMtkBlockLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "CMtkLoggerLink.h"
#include "LoggerResult.h"
#include "MtkLoggerFixture.h"

namespace {

constexpr uint32_t kBlock = CMtkBlockLink::kBlockSize;

class CMtkBlockLinkTest : public MtkLoggerFixture {
 protected:
  // One block with records written at the offsets given.
  struct Record {
    uint32_t offset;
    const char* date;
    const char* time;
    char north;
    char east;
  };

  // Bytes that are not written stay 0xFF, the value DecodeBlocks takes as erased. Records are
  // written in the order given, so where two overlap the later one wins. All share the same
  // height, speed and position digits; only date, time and hemispheres differ.
  static std::vector<uint8_t> block(uint16_t first, uint16_t end, const std::vector<Record>& records) {
    std::vector<uint8_t> data(kBlock, 0xFF);
    blockHeader(data.data(), first, end);
    for (const Record& r : records)
      blockRecord(data.data() + r.offset, r.date, r.time, 12.5f, 30.0f, "5230.5000", r.north, "01324.2500",
                  r.east);
    return data;
  }

  static int64_t utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    // The days since 1970 times 86400 seconds, plus the time of day, with no time zone involved.
    return sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)})
                   .time_since_epoch()
                   .count() *
               86400 +
           hour * 3600 + minute * 60 + second;
  }
};

TEST_F(CMtkBlockLinkTest, DecodesRecordsWithinTheirBlock) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t points;
  };
  // The highest offset at which a whole record still fits into the block; one byte further must
  // give no point.
  const uint32_t lastFit = kBlock - CMtkBlockLink::kRecordExtent;
  // A record's last ten bytes lie in the next record's place; an erased record written there ends
  // the block.
  std::vector<uint8_t> erasedAfter = block(4, 4 + 36 * 3, {{4, "150311", "070500", 'N', 'E'}});
  // Offset 40 is 4 + 36, the second record's place. The header's end of 112 leaves room for three
  // records, yet decoding has to stop here with one point.
  std::memset(erasedAfter.data() + 40, 0xFF, 4);
  std::vector<uint8_t> twoBlocks =
      block(4, 4 + 36 * 2, {{4, "150311", "070500", 'N', 'E'}, {40, "150311", "070501", 'N', 'E'}});
  std::vector<uint8_t> second = block(4, 40, {{4, "150311", "070600", 'N', 'E'}});
  twoBlocks.insert(twoBlocks.end(), second.begin(), second.end());
  // With an end of 0xFFFF the header sets no limit, so the size of the block has to. A start of
  // 0xFFFE plus the length of a record would wrap round in 16 bits. Memory that is not a multiple
  // of the block size gives no points at all.
  const Case cases[] = {
      {"two blocks", twoBlocks, 3},
      {"record reaching the block end",
       block(static_cast<uint16_t>(lastFit), 0xFFFF, {{lastFit, "150311", "070500", 'N', 'E'}}), 1},
      {"record past the block end", block(static_cast<uint16_t>(lastFit + 1), 0xFFFF, {}), 0},
      {"offset near the end from the device", block(0xFFFE, 0xFFFF, {}), 0},
      {"first offset equal to the end", block(4, 4, {{4, "150311", "070500", 'N', 'E'}}), 0},
      {"empty block", block(0xFFFF, 0xFFFF, {}), 0},
      {"erased record ends the block", erasedAfter, 1},
      {"not whole blocks", std::vector<uint8_t>(kBlock + 1, 0), 0},
      {"no memory", {}, 0},
  };
  for (const Case& c : cases) {
    LogPointList points(false);
    EXPECT_EQ(CMtkBlockLink::DecodeBlocks(c.data.data(), c.data.size(), points), c.points) << c.name;
    EXPECT_EQ(points.GetCount(), c.points) << c.name;
  }
}

TEST_F(CMtkBlockLinkTest, FieldsHemispheresMarkersAndDates) {
  // Records are written in order, each later one over the tail of the one before; the last one
  // keeps its longitude.
  std::vector<uint8_t> data = block(4, 4 + 36 * 5,
                                    {{4, "311299", "235958", 'S', 'W'},
                                     {76, "150311", "070500", 'N', 'E'},
                                     {112, "150311", "070501", 'N', 'E'},
                                     {148, "151311", "070502", 'S', 'W'}});
  // The marker fills a record's place of its own, at 4 + 36 = 40, so the five places up to the end
  // offset give four points. It shows only as trackStart on the next point.
  std::memset(data.data() + 40, 0xAA, 4);  // segment marker before the second record
  LogPointList points(false);
  ASSERT_EQ(CMtkBlockLink::DecodeBlocks(data.data(), data.size(), points), 4);
  const LogPoint& first = *points.GetAt(0);
  // Two-digit years count from 2000, so 99 is 2099.
  EXPECT_EQ(first.time, utc(2099, 12, 31, 23, 59, 58));
  // The digits 5230.5000 are only divided by 100, giving 52.305; the minutes are not converted
  // into parts of a degree. South makes the value negative.
  EXPECT_DOUBLE_EQ(first.latitude, -52.305);
  EXPECT_FLOAT_EQ(first.height, 12.5f);
  EXPECT_FLOAT_EQ(first.speed, 30.0f);
  EXPECT_EQ(first.validity, 1);
  EXPECT_EQ(first.trackStart, 0);
  EXPECT_EQ(points.GetAt(1)->trackStart, 1);
  EXPECT_EQ(points.GetAt(1)->time, utc(2011, 3, 15, 7, 5, 0));
  EXPECT_DOUBLE_EQ(points.GetAt(1)->latitude, 52.305);
  EXPECT_EQ(points.GetAt(2)->trackStart, 0);
  // A record with an unusable date is still kept as a point, with its position decoded.
  const LogPoint& last = *points.GetAt(3);
  EXPECT_DOUBLE_EQ(last.latitude, -52.305);
  EXPECT_DOUBLE_EQ(last.longitude, -13.2425);
  // Month 13 is no date: the point has no time.
  EXPECT_EQ(last.time, 0);
}

TEST_F(CMtkBlockLinkTest, ShortBlockAnswerFails) {
  FakeMtkLogger::Options options;
  options.model = "NX-740";
  const int32_t port = startFake(options);
  fake_->SendShortBlocks();
  CMtkLoggerLink identify(kFamily, port, 115200);
  LoggerProgress silent;
  ASSERT_EQ(identify.Open(silent), LoggerResult::kOk);
  CMtkBlockLink link;
  EXPECT_EQ(link.AttachPort(nullptr, CMtkBlockLink::kModelId), LoggerResult::kNoConnection);
  // DetachPort passes the open port on, so the block link goes on with the connection that
  // identified the logger.
  ASSERT_EQ(link.AttachPort(identify.DetachPort(), CMtkBlockLink::kModelId), LoggerResult::kOk);
  utByteBuf_C memory(utByteBuf_C::kModeSave);
  LoggerProgress progress;
  EXPECT_EQ(link.ReadBlocks(progress, memory), LoggerResult::kNoValidAnswer);
  // A failed read leaves nothing in the buffer, so a caller never gets part of the memory.
  EXPECT_EQ(memory.GetLength(), 0);
}

}  // namespace

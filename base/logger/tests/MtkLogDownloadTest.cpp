#include "MtkLogDownload.h"

#include <gtest/gtest.h>

#include "CMtkLoggerSession.h"
#include "FlashLogDecoder.h"
#include "LoggerResult.h"
#include "MtkLoggerFixture.h"

namespace {

TEST(MtkLogDownloadTest, EndAddressFollowsTheWriteAddress) {
  struct Case {
    uint32_t written;
    uint32_t flash;
    uint32_t end;
  };
  const Case cases[] = {
      {0x12345, 0x400000, 0x2FFFF},
      {0x3FF000, 0x400000, 0x3FFFFF},
      {0, 0x400000, 0xFFFF},
      {0x10000, 0x400000, 0x1FFFF},
      {0x3F0002, 0x800000, 0x40FFFF},
      // A write address past the flash reads the flash and no further.
      {0xFFFFFFFF, 0x400000, 0x3FFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(MtkDownloadEnd(c.written, c.flash), c.end) << std::hex << c.written;
}

TEST(MtkLogDownloadTest, FastFirmwareByReleaseTag) {
  struct Case {
    const char* firmware;
    bool fast;
  };
  const Case cases[] = {
      {"B-core_1.1", true}, {"B-core_1.09", false}, {"M-core_2.0", true}, {"M-core_1.94", false},
      {"Mcore_2.01", true}, {"Mcore_1.99", false},  {"", false},          {"AXN_1.0", false},
      {"B-core_", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFastFirmware(c.firmware), c.fast) << c.firmware;
  EXPECT_FALSE(IsFastFirmware(nullptr));
}

class MtkPtsiDownloadTest : public MtkLoggerFixture {};

TEST_F(MtkPtsiDownloadTest, ReadsFromTheSecondSectorWithoutPause) {
  FakeMtkLogger::Options options;
  options.model = "MTK3-19";
  options.memory.assign(0x20000, 0xFF);
  const std::vector<uint8_t> sector = dump("mtk_logger.bin");
  std::copy(sector.begin(), sector.end(), options.memory.begin() + 0x10000);
  options.writeAddress = 0x20000;
  const int32_t port = startFake(options);
  CMtkLoggerSession session(&ProgressLog::Callback, &log_, 3, false, port);
  LogPointList points(false);
  utAString_C name;
  ASSERT_EQ(session.DownloadPoints(points, name), LoggerResult::kOk);
  LogPointList want(false);
  FlashLogDecoder(sector.data(), sector.size()).DecodeMemoryFile(want);
  expectSamePoints(points, want, "PTSI dialect");
  std::vector<ProgressReport> reads = log_.ofStage(LoggerStage::kRecords);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].extra, (std::vector<int>{0, 0x10000}));
  EXPECT_EQ(reads[1].extra, (std::vector<int>{0x8000, 0x10000}));
  FakeMtkLogger::State state = fake_->state();
  for (const std::string& body : state.requests) {
    EXPECT_NE(body.rfind("PTSI182,LOG", 0), 0u) << body;
    EXPECT_NE(body.rfind("PMTK", 0), 0u) << body;
  }

  // Its erase command, answered in its own way.
  EXPECT_EQ(session.ClearLog(), LoggerResult::kOk);
  EXPECT_EQ(fake_->state().erases, 1);
}

}  // namespace

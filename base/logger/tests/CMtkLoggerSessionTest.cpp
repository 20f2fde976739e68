#include "CMtkLoggerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "CMtkBlockLink.h"
#include "FlashLogDecoder.h"
#include "LoggerResult.h"
#include "MtkLogDownload.h"
#include "MtkLoggerFixture.h"

namespace {

using namespace std::chrono_literals;

class CMtkLoggerSessionTest : public MtkLoggerFixture {
 protected:
  CMtkLoggerSession session(int32_t port) {
    return CMtkLoggerSession(&ProgressLog::Callback, &log_, kFamily, false, port);
  }

  static bool sentAny(const FakeMtkLogger::State& state, const std::string& prefix) {
    return std::any_of(state.requests.begin(), state.requests.end(),
                       [&](const std::string& body) { return body.rfind(prefix, 0) == 0; });
  }
};

enum class Fault { kNone, kLostReply, kCorruptReply, kWrapped };

struct DownloadCase {
  const char* name;
  bool fast;
  Fault fault;
  // The re-request the fault makes, if any.
  const char* reRequest;
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

// One test per case: each download runs at the logger's paced rate and takes seconds.
class CMtkLoggerFullDownloadTest : public CMtkLoggerSessionTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(CMtkLoggerFullDownloadTest, GivesThePointsOfTheServedMemory) {
  const DownloadCase& c = GetParam();
  const std::vector<uint8_t> first = dump("mtk_logger.bin");
  const std::vector<uint8_t> old = dump("mtk_logger_m241.bin");
  ASSERT_EQ(first.size(), 0x10000u);
  FakeMtkLogger::Options options;
  options.firmware = c.fast ? "M-core_2.02" : "M-core_1.94";
  options.memory = first;
  options.writeAddress = 0x8000;
  uint32_t expectedLength = 0x20000;
  if (c.fault == Fault::kWrapped) {
    // The sector after the one being written still holds an older round of the log: a full
    // sector, with its record count set.
    options.memory.resize(FakeMtkLogger::kFlashSize, 0xFF);
    for (uint32_t sector : {0x10000u, FakeMtkLogger::kFlashSize - 0x10000}) {
      std::copy(old.begin(), old.end(), options.memory.begin() + sector);
      options.memory[sector] = 0xAF;
      options.memory[sector + 1] = 0x04;
    }
    expectedLength = FakeMtkLogger::kFlashSize;
  }
  log_ = ProgressLog{};
  const int32_t port = startFake(options);
  if (c.fault == Fault::kLostReply) fake_->LoseDataReplyOnce(0x9000);
  if (c.fault == Fault::kCorruptReply) fake_->CorruptDataReplyOnce(0x800);

  CMtkLoggerSession s = session(port);
  LogPointList points(false);
  utAString_C name;
  ASSERT_EQ(s.DownloadPoints(points, name), LoggerResult::kOk) << c.name;
  EXPECT_STREQ(name.GetStr(), "Bike") << c.name;

  std::vector<uint8_t> served = fake_->flash(expectedLength);
  LogPointList want(false);
  FlashLogDecoder(served.data(), served.size()).DecodeMemoryFile(want);
  ASSERT_GT(want.GetCount(), 100) << c.name;
  expectSamePoints(points, want, c.name);

  FakeMtkLogger::State state = fake_->state();
  EXPECT_TRUE(state.loggingOn) << c.name;
  EXPECT_TRUE(sentAny(state, "PTSI182,LOG,1,0")) << c.name;
  EXPECT_FALSE(IsLoggingPauseMarked()) << c.name;
  EXPECT_EQ(state.erases, 0) << c.name;
  EXPECT_FALSE(sentAny(state, "PMTK182,6")) << c.name;
  EXPECT_EQ(state.speedChanges, c.fast ? 2 : 0) << c.name;
  if (c.reRequest) {
    EXPECT_TRUE(sentAny(state, c.reRequest)) << c.name;
  }
  if (c.fault == Fault::kWrapped) {
    EXPECT_TRUE(sentAny(state, "PMTK182,7,3F8000,8000")) << c.name;
  }
  EXPECT_EQ(state.baudRate, 115200u) << c.name;
  std::vector<ProgressReport> reads = log_.ofStage(LoggerStage::kRecords);
  ASSERT_FALSE(reads.empty()) << c.name;
  EXPECT_EQ(reads.front().extra, (std::vector<int>{0, 0x20000})) << c.name;
  EXPECT_EQ(log_.reports.back().percent, 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CMtkLoggerFullDownloadTest,
    ::testing::Values(DownloadCase{"115200", false, Fault::kNone, nullptr},
                      DownloadCase{"460800", true, Fault::kNone, nullptr},
                      DownloadCase{"115200 lost reply", false, Fault::kLostReply, "PMTK182,7,9000,7000"},
                      DownloadCase{"460800 lost reply", true, Fault::kLostReply, "PMTK182,7,9000,7000"},
                      DownloadCase{"115200 corrupt reply", false, Fault::kCorruptReply, "PMTK182,7,800,7800"},
                      DownloadCase{"460800 corrupt reply", true, Fault::kCorruptReply, "PMTK182,7,800,7800"},
                      DownloadCase{"115200 wrapped log", false, Fault::kWrapped, nullptr},
                      DownloadCase{"460800 wrapped log", true, Fault::kWrapped, nullptr}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return "at_" + name;
    });

TEST_F(CMtkLoggerSessionTest, UnpluggedDownloadLeavesAMarkThatTheNextSessionResumes) {
  FakeMtkLogger::Options options;
  options.memory = dump("mtk_logger.bin");
  options.writeAddress = 0x8000;
  int32_t port = startFake(options);
  fake_->UnplugAfterDataReplies(20);
  {
    CMtkLoggerSession s = session(port);
    LogPointList points(false);
    utAString_C name;
    EXPECT_EQ(s.DownloadPoints(points, name), LoggerResult::kNoValidAnswer);
    EXPECT_EQ(points.GetCount(), 0);
  }
  EXPECT_FALSE(fake_->state().loggingOn);
  EXPECT_TRUE(IsLoggingPauseMarked());

  // Plugged in again: the logger is still paused.
  options.loggingPaused = true;
  port = startFake(options);
  CMtkLoggerSession again = session(port);
  LoggerDeviceInfo info;
  ASSERT_EQ(again.ReadSettings(info), LoggerResult::kOk);
  EXPECT_TRUE(fake_->state().loggingOn);
  EXPECT_FALSE(IsLoggingPauseMarked());
}

TEST_F(CMtkLoggerSessionTest, CancelledDownloadResumesLogging) {
  FakeMtkLogger::Options options;
  options.memory = dump("mtk_logger.bin");
  options.writeAddress = 0x8000;
  options.firmware = "B-core_1.1";
  const int32_t port = startFake(options);
  log_.cancelStage = LoggerStage::kRecords;
  CMtkLoggerSession s = session(port);
  LogPointList points(false);
  utAString_C name;
  EXPECT_EQ(s.DownloadPoints(points, name), LoggerResult::kCancelled);
  FakeMtkLogger::State state = fake_->state();
  EXPECT_TRUE(state.loggingOn);
  EXPECT_EQ(state.baudRate, 115200u);
  EXPECT_FALSE(IsLoggingPauseMarked());
  EXPECT_EQ(log_.reports.back().stage, LoggerStage::kReadLog);
  EXPECT_EQ(log_.reports.back().percent, 100);
}

TEST_F(CMtkLoggerSessionTest, LoggerWithoutThePauseCommandIsDownloadedWithoutAMark) {
  FakeMtkLogger::Options options;
  options.memory = dump("mtk_logger.bin");
  options.writeAddress = 0x8000;
  const int32_t port = startFake(options);
  fake_->Override("PTSI182,LOG,1,0", {});
  CMtkLoggerSession s = session(port);
  LogPointList points(false);
  utAString_C name;
  ASSERT_EQ(s.DownloadPoints(points, name), LoggerResult::kOk);
  EXPECT_GT(points.GetCount(), 0);
  EXPECT_FALSE(IsLoggingPauseMarked());
  EXPECT_FALSE(sentAny(fake_->state(), "PTSI182,LOG,1,1"));
}

TEST_F(CMtkLoggerSessionTest, EmptyLogReadsNothing) {
  FakeMtkLogger::Options options;
  options.recordCount = 0;
  const int32_t port = startFake(options);
  CMtkLoggerSession s = session(port);
  LogPointList points(false);
  utAString_C name;
  EXPECT_EQ(s.DownloadPoints(points, name), LoggerResult::kNoData);
  EXPECT_FALSE(sentAny(fake_->state(), "PMTK182,7"));
  EXPECT_FALSE(sentAny(fake_->state(), "PTSI182,LOG"));
}

TEST_F(CMtkLoggerSessionTest, ReadsTheSettingsOfTheModel) {
  FakeMtkLogger::Options options;
  options.writeAddress = 0x1FC00;
  options.logTime = 5;
  const int32_t port = startFake(options);
  CMtkLoggerSession s = session(port);
  LoggerDeviceInfo info;
  ASSERT_EQ(s.ReadSettings(info), LoggerResult::kOk);
  EXPECT_EQ(info.modelId, 6);
  EXPECT_EQ(std::u16string(info.modelName.GetStr()), u"NX-700E");
  EXPECT_STREQ(info.deviceName.GetStr(), "Bike");
  EXPECT_STREQ(info.firmware.GetStr(), "M-core_1.94");
  EXPECT_EQ(info.comPort, port);
  EXPECT_EQ(info.recordsUsed, 0x1FC00);
  EXPECT_EQ(info.memoryUsedPercent, 3);
  EXPECT_EQ(info.lateSettings[3], 100);
  EXPECT_EQ(info.moreOptions[41 - 35], 1);  // 5 Hz logging at 0.5 s
  EXPECT_EQ(info.settings[19 - 14], 0);
  EXPECT_EQ(info.moreOptions[37 - 35], 1);  // buzzer
  EXPECT_EQ(info.moreOptions[38 - 35], 0);  // vibration detector
  EXPECT_EQ(info.options[27 - 26], 1);      // overwrites when full
  EXPECT_EQ(info.options[31 - 26], 1);
  EXPECT_EQ(info.lateSettings[0], 0x3F);
  FakeMtkLogger::State state = fake_->state();
  EXPECT_TRUE(sentAny(state, "PTSI000,N700E"));
  EXPECT_FALSE(sentAny(state, "PMTK182,2,3"));
  EXPECT_FALSE(sentAny(state, "PTSI182,LOG"));
  std::vector<ProgressReport> status = log_.ofStage(LoggerStage::kReadStatus);
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[0].percent, 10);
  EXPECT_EQ(status[1].percent, 55);
  EXPECT_EQ(status[2].percent, 100);
}

TEST_F(CMtkLoggerSessionTest, ClearsOnlyOnCommandAndAStalledEraseCanBeCancelled) {
  FakeMtkLogger::Options options;
  options.memory = dump("mtk_logger.bin");
  options.writeAddress = 0x8000;
  int32_t port = startFake(options);
  fake_->StallErase(2500ms);
  {
    CMtkLoggerSession s = session(port);
    EXPECT_EQ(s.ClearLog(), LoggerResult::kOk);
  }
  EXPECT_EQ(fake_->state().erases, 1);
  std::vector<ProgressReport> clear = log_.ofStage(LoggerStage::kClearLog);
  ASSERT_GE(clear.size(), 4u);
  EXPECT_EQ(clear.front().percent, 10);
  EXPECT_GE(clear[clear.size() - 2].percent, 12);
  EXPECT_EQ(clear.back().percent, 100);

  port = startFake(options);
  fake_->StallErase(-1ms);
  log_ = ProgressLog{};
  log_.cancelStage = LoggerStage::kClearLog;
  CMtkLoggerSession s = session(port);
  // The first stage-108 report is the start of the erase; a stalled logger is left at the first
  // raised percent.
  EXPECT_EQ(s.ClearLog(), LoggerResult::kCancelled);
  EXPECT_EQ(fake_->state().erases, 0);
}

TEST_F(CMtkLoggerSessionTest, BlockModelIsDownloadedButNotReadOrCleared) {
  // Two blocks of records, the rest empty.
  std::vector<uint8_t> memory(2 * CMtkBlockLink::kBlockSize, 0xFF);
  for (uint32_t b = 0; b < 2; ++b) {
    uint8_t* block = memory.data() + b * CMtkBlockLink::kBlockSize;
    blockHeader(block, 4, 4 + 36 * 10);
    for (int r = 0; r < 10; ++r) {
      char time[8], latitude[16];
      std::snprintf(time, sizeof time, "0705%02d", r + 10 * static_cast<int>(b));
      std::snprintf(latitude, sizeof latitude, "%.4f", 5230.1234 + r);
      blockRecord(block + 4 + 36 * r, "150311", time, 40.0f + r, 12.5f, latitude, 'N', "01324.5000", 'E');
    }
  }
  FakeMtkLogger::Options options;
  options.model = "NX-740";
  options.memory = memory;
  const int32_t port = startFake(options);
  CMtkLoggerSession s = session(port);
  LoggerDeviceInfo info;
  EXPECT_EQ(s.ReadSettings(info), LoggerResult::kModelNotSupported);
  EXPECT_EQ(s.ClearLog(), LoggerResult::kModelNotSupported);
  LogPointList points(false);
  utAString_C name;
  ASSERT_EQ(s.DownloadPoints(points, name), LoggerResult::kOk);
  std::vector<uint8_t> served = fake_->flash(CMtkBlockLink::kBlockCount * CMtkBlockLink::kBlockSize);
  LogPointList want(false);
  CMtkBlockLink::DecodeBlocks(served.data(), served.size(), want);
  expectSamePoints(points, want, "block model");
  EXPECT_GT(points.GetCount(), 0);
  EXPECT_EQ(fake_->state().erases, 0);
}

TEST_F(CMtkLoggerSessionTest, PortChecksAndScans) {
  CMtkLoggerSession fixed0(&ProgressLog::Callback, &log_, kFamily, false, 0);
  LoggerDeviceInfo info;
  EXPECT_EQ(fixed0.ReadSettings(info), LoggerResult::kNoConnection);
  CMtkLoggerSession fixed255(&ProgressLog::Callback, &log_, kFamily, false, 255);
  EXPECT_EQ(fixed255.ClearLog(), LoggerResult::kNoConnection);

  // No port of a known driver.
  offerPorts({{"/dev/null", "Prolific USB-to-Serial Comm Port"}});
  log_ = ProgressLog{};
  CMtkLoggerSession scan(&ProgressLog::Callback, &log_, kFamily, true, 0);
  EXPECT_EQ(scan.ReadSettings(info), LoggerResult::kNoConnection);
  std::vector<ProgressReport> scans = log_.ofStage(LoggerStage::kScanPort);
  ASSERT_EQ(scans.size(), 2u);
  EXPECT_EQ(scans[0].percent, 1);
  EXPECT_EQ(scans[1].percent, 10);

  // A logger of another family stops the scan with 14.
  FakeMtkLogger::Options options;
  options.model = "GR-245";
  startFake(options);
  CMtkLoggerSession other(&ProgressLog::Callback, &log_, kFamily, true, 0);
  EXPECT_EQ(other.ReadSettings(info), LoggerResult::kHandshakeFailed);
}

}  // namespace

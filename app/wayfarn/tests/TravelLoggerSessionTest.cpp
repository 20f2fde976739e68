/*
 * Runs whole logger downloads against simulated devices and checks the result code, the tracks,
 * the device info and the progress reports. A test first starts a fake and offers its port,
 * because the session is built with the port number, then downloads through a track builder into a
 * project in the test's own folder. The fixture holds the fake, the progress log and the project,
 * so they outlive the session that uses them.
 */
#include "wayfarn/TravelLoggerSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeParamLogger.h"
#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"
#include "ParamLoggerFixture.h"
#include "wayfarn/tests/TravelProjectFixture.h"

namespace {

using namespace trip_test;

class TravelLoggerSessionTest : public ParamLoggerFixture {
 protected:
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "trip.db").string()).c_str()));
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    ASSERT_NE(lineType_, nullptr);
  }

  int32_t startFake(FakeParamLogger::Options options = {}) {
    // Kept in the fixture because the device must still answer after this function has returned. A
    // second call would replace the fake and end the first one.
    fake_ = std::make_unique<FakeParamLogger>(options);
    return offerPorts({{fake_->devicePath(), kAdapter}}).at(0);
  }
  TravelLoggerSession session(bool autoScan, int32_t port) {
    // The session is given the address of log_, so the reports of successive downloads through one
    // session collect in the same log.
    return TravelLoggerSession(CParamLoggerLink::kBatchSubtype, autoScan, port, &ProgressLog::Callback,
                               &log_);
  }

  // The download with its tracks made in the test's project.
  int32_t download(TravelLoggerSession& reader, utList_C<vrkLine_C*>& lines, int32_t separationMinutes,
                   LoggerDeviceInfo* info) {
    ParamLogTrackBuilder tracks(*project_, lineType_, lines);
    return reader.DownloadLog(tracks, separationMinutes, info);
  }

  // Track names carry a time of day. Pinning the zone keeps the expected "08:00" and "09:01" the
  // same on a machine set to any other zone.
  PinnedTimeZone zone_{"UTC0"};
  std::unique_ptr<FakeParamLogger> fake_;
  ProgressLog log_;
  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* lineType_ = nullptr;
};

TEST_F(TravelLoggerSessionTest, ReadsTheLogIntoTracksAndHandsBackTheDeviceInfo) {
  const int32_t port = startFake();
  // A pause of 61 minutes after record 49, and one of exactly 60 minutes after record 89.
  for (uint32_t i = 50; i < 120; ++i) {
    FakeParamLogger::Record r = FakeParamLogger::RecordAt(i);
    // Second of the day. Record 50 gets 28800 + 50 + 3660 = 32510, which is 09:01:50. Record 90
    // gets 3599 more, which with the usual one-second step makes exactly 3600 seconds after record
    // 89.
    const uint32_t second = 8 * 3600 + i + 61 * 60 + (i >= 90 ? 3599 : 0);
    char time[16];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", second / 3600, second / 60 % 60, second % 60);
    r.time = time;
    fake_->SetRecord(i, r);
  }
  TravelLoggerSession reader = session(false, port);
  LoggerDeviceInfo info;
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(download(reader, lines, 60, &info), LoggerResult::kOk);
  EXPECT_EQ(info.recordsUsed, 120);
  EXPECT_EQ(info.memoryUsedPercent, 0);
  EXPECT_EQ(info.GetLogMode(), 5);

  const std::vector<vrkLine_C*> tracks = Lines(lines);
  ASSERT_EQ(tracks.size(), 2u);
  // With a limit of 60 minutes the 61-minute pause splits the log, and the pause of exactly 60
  // does not: records 0 to 49 make the first track, 50 to 119 the second.
  EXPECT_EQ(WayPoints(tracks[0]).size(), 50u);
  EXPECT_EQ(WayPoints(tracks[1]).size(), 70u);
  EXPECT_EQ(Text(vrkLine::GetName(tracks[0])), "Track2026/05/01_08:00");
  EXPECT_EQ(Text(vrkLine::GetName(tracks[1])), "Track2026/05/01_09:01");

  int32_t usedPort = 0, baud = 0;
  EXPECT_TRUE(reader.GetPortAndBaud(usedPort, baud));
  EXPECT_EQ(usedPort, port);
  EXPECT_EQ(baud, 115200);
  EXPECT_EQ(log_.reports.back().percent, 100);
  EXPECT_EQ(log_.reports.back().stage, LoggerStage::kReadLog);
  EXPECT_FALSE(log_.ofStage(LoggerStage::kCreatingLine).empty());

  // The second download opens a link of its own; without a separation time the pause stays.
  utList_C<vrkLine_C*> again;
  ASSERT_EQ(download(reader, again, 0, nullptr), LoggerResult::kOk);
  EXPECT_EQ(again.GetCount(), 1);
}

TEST_F(TravelLoggerSessionTest, AnEmptyLoggerGives13WithTheDeviceInfo) {
  FakeParamLogger::Options options;
  options.records = 0;
  const int32_t port = startFake(options);
  TravelLoggerSession reader = session(false, port);
  LoggerDeviceInfo info;
  utList_C<vrkLine_C*> lines;
  // The device info is filled in and the closing 100 percent report still comes, although no track
  // is made.
  EXPECT_EQ(download(reader, lines, 60, &info), LoggerResult::kNoData);
  EXPECT_EQ(info.recordsUsed, 0);
  EXPECT_EQ(info.memoryUsedPercent, 0);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(log_.reports.back().percent, 100);
  EXPECT_EQ(log_.reports.back().stage, LoggerStage::kReadLog);
}

TEST_F(TravelLoggerSessionTest, ACancelledDownloadKeepsWhatWasRead) {
  const int32_t port = startFake();
  log_.cancelStage = LoggerStage::kRecords;
  TravelLoggerSession reader = session(false, port);
  LoggerDeviceInfo info;
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(download(reader, lines, 60, &info), LoggerResult::kCancelled);
  // Cancelling in the records stage comes after the device info was read, so the info is complete
  // while no track exists.
  EXPECT_EQ(info.recordsUsed, 120);
  EXPECT_EQ(info.GetLogMode(), 5);
  EXPECT_TRUE(lines.IsEmpty());
  utList_C<vrkLine_C*> all;
  // Asks the project as well as the list, since a half-built line could stay in the project
  // without being handed out.
  EXPECT_EQ(project_->GetLines(all, nullptr, true), 0);
}

TEST_F(TravelLoggerSessionTest, NoLoggerLeavesTheDeviceInfoAlone) {
  offerPorts({});
  TravelLoggerSession reader = session(true, 3);
  LoggerDeviceInfo info;
  // A value no fake here reports, so info that was left alone can be told from info reset to zero.
  info.recordsUsed = 77;
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(download(reader, lines, 60, &info), LoggerResult::kNoConnection);
  EXPECT_EQ(info.recordsUsed, 77);
  EXPECT_TRUE(log_.ofStage(LoggerStage::kReadLog).empty()) << "no end report when nothing ran";
  int32_t usedPort = 0, baud = 0;
  reader.GetPortAndBaud(usedPort, baud);
  EXPECT_EQ(usedPort, 3);
}

TEST_F(TravelLoggerSessionTest, AScanRemembersThePortTheLoggerAnsweredOn) {
  FakeParamLogger logger({});
  FakeParamLogger::Options strangerOptions;
  strangerOptions.deviceName = "OTHER GPS";
  FakeParamLogger stranger(strangerOptions);
  // The stranger comes first, so a scan that settled for the first device to answer would end on
  // ports[0] and fail below.
  const std::vector<int32_t> ports =
      offerPorts({{stranger.devicePath(), kAdapter}, {logger.devicePath(), kAdapter}});
  ASSERT_EQ(ports.size(), 2u);
  TravelLoggerSession reader = session(true, 3);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(download(reader, lines, 60, nullptr), LoggerResult::kOk);
  int32_t usedPort = 0, baud = 0;
  EXPECT_TRUE(reader.GetPortAndBaud(usedPort, baud));
  EXPECT_EQ(usedPort, ports[1]);
  EXPECT_EQ(baud, 115200);
}

}  // namespace

#include "CParamLoggerSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "CSerialPort.h"
#include "FakeParamLogger.h"
#include "LoggerResult.h"
#include "ParamLoggerFixture.h"
#include "PseudoTerminal.h"

namespace {

using namespace std::chrono_literals;

class CParamLoggerSessionTest : public ParamLoggerFixture {
 protected:
  int32_t startFake(FakeParamLogger::Options options = {}) {
    fake_ = std::make_unique<FakeParamLogger>(options);
    return offerPorts({{fake_->devicePath(), kAdapter}}).at(0);
  }

  CParamLoggerSession fixedSession(int32_t port) {
    return CParamLoggerSession(CParamLoggerLink::kBatchSubtype, false, port, &ProgressLog::Callback, &log_);
  }

  // The port is free when another holder can open it.
  static bool portIsFree(int32_t port) {
    CSerialPort probe;
    probe.Open(static_cast<uint32_t>(port), 115200, 2, 8, 0, 0);
    return probe.IsOpen();
  }

  std::unique_ptr<FakeParamLogger> fake_;
  ProgressLog log_;
};

TEST_F(CParamLoggerSessionTest, ReadsAndWritesTheSettings) {
  int32_t port = startFake();
  FakeParamLogger::State state = fake_->state();
  state.timeZone = "-3.5";
  state.weight = "81.5";
  state.unitFlag = 1;
  state.unitFlag2 = 1;
  state.logMode = 10;
  state.records = 21248;
  fake_->setState(state);

  CParamLoggerSession session = fixedSession(port);
  LoggerDeviceInfo info;
  int32_t zone = 0, imperial = 0, flag2 = 0;
  double weight = 0;
  ASSERT_EQ(session.ReadSettings(info, zone, weight, imperial, flag2), LoggerResult::kOk);
  EXPECT_EQ(info.recordsUsed, 21248);
  EXPECT_EQ(info.memoryUsedPercent, 50);
  EXPECT_EQ(info.GetLogMode(), 10);
  EXPECT_EQ(zone, -210);
  EXPECT_DOUBLE_EQ(weight, 81.5);
  EXPECT_EQ(imperial, 1);
  EXPECT_EQ(flag2, 1);
  EXPECT_TRUE(portIsFree(port));

  ASSERT_GE(log_.reports.size(), 5u);
  EXPECT_EQ(log_.reports[0].percent, 1);
  EXPECT_EQ(log_.reports[0].stage, LoggerStage::kScanPort);
  EXPECT_EQ(log_.reports[0].extra, std::vector<int>{port});
  std::vector<ProgressReport> status = log_.ofStage(LoggerStage::kReadStatus);
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[0].percent, 10);
  EXPECT_EQ(status[1].percent, 70);
  EXPECT_EQ(status[2].percent, 100);

  LoggerDeviceInfo wanted;
  wanted.SetLogMode(10);
  ASSERT_EQ(session.WriteSettings(wanted, 14 * 60, 90.04, 0, 7), LoggerResult::kOk);
  state = fake_->state();
  EXPECT_EQ(state.timeZone, "14");
  EXPECT_EQ(state.weight, "90.0");
  EXPECT_EQ(state.unitFlag, 0);
  EXPECT_EQ(state.unitFlag2, 0);
  EXPECT_EQ(state.logMode, 10);
  EXPECT_EQ(std::count(state.requests.begin(), state.requests.end(), "KV519,1,13,10"), 0);

  wanted.SetLogMode(30);
  ASSERT_EQ(session.WriteLogMode(wanted), LoggerResult::kOk);
  EXPECT_EQ(fake_->state().logMode, 30);
  EXPECT_EQ(fake_->state().records, 21248u);
}

TEST_F(CParamLoggerSessionTest, ClearsTheLogMemory) {
  int32_t port = startFake();
  CParamLoggerSession session = fixedSession(port);
  ASSERT_EQ(session.ClearLog(), LoggerResult::kOk);
  EXPECT_EQ(fake_->state().records, 0u);
  EXPECT_EQ(fake_->state().clears, 1);
  std::vector<ProgressReport> clear = log_.ofStage(LoggerStage::kClearLog);
  ASSERT_EQ(clear.size(), 2u);
  EXPECT_EQ(clear[0].percent, 10);
  EXPECT_EQ(clear[1].percent, 100);

  CopyingTrackBuilder builder;
  EXPECT_EQ(session.DownloadLog(builder), LoggerResult::kNoData);
  EXPECT_EQ(builder.calls, 0);
}

TEST_F(CParamLoggerSessionTest, DownloadsEveryRecordAndHandsThemToTheBuilder) {
  int32_t port = startFake();
  CParamLoggerSession session = fixedSession(port);
  CopyingTrackBuilder builder;
  ASSERT_EQ(session.DownloadLog(builder), LoggerResult::kOk);
  ASSERT_EQ(builder.calls, 1);
  ASSERT_EQ(builder.copied.size(), 120u);
  EXPECT_EQ(builder.copied[119].time, 1777622400 + 119);
  EXPECT_EQ(fake_->state().records, 120u);
  EXPECT_TRUE(portIsFree(port));

  std::vector<ProgressReport> batches = log_.ofStage(LoggerStage::kRecords);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[2].extra, (std::vector<int>{100, 120}));
  for (const ProgressReport& report : log_.reports) {
    EXPECT_GE(report.percent, 0);
    EXPECT_LE(report.percent, 100);
  }
  EXPECT_EQ(log_.reports.back().percent, 100);
  EXPECT_EQ(log_.reports.back().stage, LoggerStage::kReadLog);
}

TEST_F(CParamLoggerSessionTest, FailuresEndTheSessionAndLeaveTheLoggerAsItWas) {
  struct Case {
    const char* name;
    void (*fault)(FakeParamLogger&);
    int cancelStage;
    int32_t result;
    bool deviceGone;
  };
  const Case cases[] = {
      {"unplugged mid-download", [](FakeParamLogger& f) { f.UnplugAfterRecords(70); }, 0,
       LoggerResult::kReadFailed, true},
      {"count never answered", [](FakeParamLogger& f) { f.IgnoreParameter(16); }, 0,
       LoggerResult::kNoValidAnswer, false},
      {"garbage for every count", [](FakeParamLogger& f) { f.SendGarbage(16, 100); }, 0,
       LoggerResult::kHandshakeFailed, false},
      {"garbage for every batch", [](FakeParamLogger& f) { f.SendGarbage(21, 1000000); }, 0,
       LoggerResult::kHandshakeFailed, false},
      {"cancelled", [](FakeParamLogger&) {}, LoggerStage::kRecords, LoggerResult::kCancelled, false},
  };
  for (const Case& c : cases) {
    int32_t port = startFake();
    c.fault(*fake_);
    log_ = ProgressLog{};
    log_.cancelStage = c.cancelStage;
    CopyingTrackBuilder builder;
    {
      CParamLoggerSession session = fixedSession(port);
      EXPECT_EQ(session.DownloadLog(builder), c.result) << c.name;
    }
    EXPECT_EQ(builder.calls, 0) << c.name;
    FakeParamLogger::State state = fake_->state();
    EXPECT_EQ(state.records, 120u) << c.name;
    EXPECT_EQ(state.clears, 0) << c.name;
    ASSERT_FALSE(log_.reports.empty()) << c.name;
    EXPECT_EQ(log_.reports.back().percent, 100) << c.name;
    if (!c.deviceGone) {
      EXPECT_TRUE(portIsFree(port)) << c.name;
    }
  }
}

// Garbage in place of a batch's 50 record sentences is asked for again at once; garbage for three
// tries in a row is no logger of the maker, and the download gives up without using its other
// re-sends.
TEST_F(CParamLoggerSessionTest, GarbageForABatchIsAskedAgainAndThreeInARowEndTheDownload) {
  struct Case {
    const char* name;
    int garbage;
    int32_t result;
    long requests;
  };
  const Case cases[] = {
      {"two batches of garbage", 100, LoggerResult::kOk, 3},
      {"garbage for good", 1000000, LoggerResult::kHandshakeFailed, 3},
  };
  for (const Case& c : cases) {
    const int32_t port = startFake();
    fake_->SendGarbage(21, c.garbage);
    CopyingTrackBuilder builder;
    {
      CParamLoggerSession session = fixedSession(port);
      EXPECT_EQ(session.DownloadLog(builder), c.result) << c.name;
    }
    const std::vector<std::string> requests = fake_->state().requests;
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "KV519,0,21,0,49"), c.requests) << c.name;
  }
}

TEST_F(CParamLoggerSessionTest, FixedPortOutOfRangeOpensNothing) {
  for (int32_t port : {0, 255, -1}) {
    log_ = ProgressLog{};
    CParamLoggerSession session = fixedSession(port);
    LoggerDeviceInfo info;
    EXPECT_EQ(session.ReadDeviceInfo(info), LoggerResult::kNoConnection) << port;
    ASSERT_EQ(log_.reports.size(), 1u) << port;
    EXPECT_EQ(log_.reports[0].percent, 1) << port;
    EXPECT_EQ(log_.reports[0].extra, std::vector<int>{port}) << port;
  }
}

TEST_F(CParamLoggerSessionTest, ScanWritesOnlyToAdapterPortsAndGoesPastAStranger) {
  FakeParamLogger::Options strangerOptions;
  strangerOptions.deviceName = "OTHER GPS";
  FakeParamLogger stranger(strangerOptions);
  platform::PseudoTerminal modem;
  FakeParamLogger logger({});
  std::vector<int32_t> ports = offerPorts({{stranger.devicePath(), kAdapter},
                                           {modem.devicePath(), "USB Modem"},
                                           {logger.devicePath(), kAdapter}});
  ASSERT_EQ(ports.size(), 3u);

  CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, true, 0, &ProgressLog::Callback, &log_);
  LoggerDeviceInfo info;
  ASSERT_EQ(session.ReadDeviceInfo(info), LoggerResult::kOk);
  EXPECT_EQ(session.GetComPort(), ports[2]);
  EXPECT_EQ(info.recordsUsed, 120);
  EXPECT_EQ(modem.receive(0ms), "");
  EXPECT_FALSE(stranger.state().requests.empty());

  std::vector<ProgressReport> scan = log_.ofStage(LoggerStage::kScanPort);
  ASSERT_EQ(scan.size(), 4u);
  EXPECT_EQ(scan[1].extra, std::vector<int>{ports[0]});
  EXPECT_EQ(scan[2].extra, std::vector<int>{ports[2]});
  EXPECT_EQ(scan[3].percent, 10);
  EXPECT_EQ(scan[3].extra, std::vector<int>{ports[2]});

  LoggerDeviceInfo again;
  CParamLoggerSession strangersOnly(CParamLoggerLink::kBatchSubtype, true, 0, nullptr, nullptr);
  offerPorts({{stranger.devicePath(), kAdapter}});
  EXPECT_EQ(strangersOnly.ReadDeviceInfo(again), LoggerResult::kHandshakeFailed);
}

TEST_F(CParamLoggerSessionTest, ScanAnnouncementsStayBetweenOneAndNine) {
  // The n-th of the adapter ports is announced at n x (10 / count - 1), but never below 1.
  struct Case {
    int ports;
    std::vector<int> percents;
  };
  const Case cases[] = {
      {3, {2, 4, 6}},
      {7, std::vector<int>(7, 1)},
      {12, std::vector<int>(12, 1)},
  };
  for (const Case& c : cases) {
    // Adapter ports that cannot be opened: files that are not terminals.
    std::vector<std::pair<std::string, std::string>> offered;
    for (int i = 0; i < c.ports; ++i) {
      offered.emplace_back(temp().writeFile("port" + std::to_string(i), "").string(), kAdapter);
    }
    ASSERT_EQ(offerPorts(offered).size(), static_cast<size_t>(c.ports));
    log_ = ProgressLog{};
    CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, true, 0, &ProgressLog::Callback, &log_);
    LoggerDeviceInfo info;
    EXPECT_EQ(session.ReadDeviceInfo(info), LoggerResult::kNoConnection) << c.ports;
    std::vector<ProgressReport> scan = log_.ofStage(LoggerStage::kScanPort);
    ASSERT_EQ(scan.size(), static_cast<size_t>(c.ports) + 2) << c.ports;
    EXPECT_EQ(scan.front().percent, 1) << c.ports;
    std::vector<int> announced;
    for (size_t i = 1; i + 1 < scan.size(); ++i) announced.push_back(scan[i].percent);
    EXPECT_EQ(announced, c.percents) << c.ports;
    EXPECT_EQ(scan.back().percent, 10) << c.ports;
  }

  LoggerDeviceInfo info;
  CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, true, 0, &ProgressLog::Callback, &log_);
  // With no adapter port at all the scan fails at once.
  offerPorts({});
  log_ = ProgressLog{};
  EXPECT_EQ(session.ReadDeviceInfo(info), LoggerResult::kNoConnection);
  EXPECT_EQ(log_.ofStage(LoggerStage::kScanPort).size(), 2u);
}

// Sets the flag once the fake received a request that starts with the prefix.
class CancelOnRequest {
 public:
  CancelOnRequest(const FakeParamLogger& fake, std::string prefix)
      : m_thread([this, &fake, prefix = std::move(prefix)] {
          while (!m_stop.load() && !Received(fake, prefix)) std::this_thread::sleep_for(5ms);
          flag.store(true);
        }) {}
  ~CancelOnRequest() {
    m_stop.store(true);
    m_thread.join();
  }

  std::atomic<bool> flag{false};

 private:
  static bool Received(const FakeParamLogger& fake, const std::string& prefix) {
    for (const std::string& body : fake.state().requests)
      if (body.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST_F(CParamLoggerSessionTest, TheCancelFlagEndsEveryWaitForALoggerThatNeverAnswers) {
  struct Case {
    const char* name;
    int parameter;
    const char* request;
    bool autoScan;
  };
  // Unanswered, each would take the session from 5 to 36 seconds of re-sends to give up with 2.
  const Case cases[] = {
      {"device name, fixed port", 23, "KV519,2,23", false},
      {"device name, port scan", 23, "KV519,2,23", true},
      {"record count", 16, "KV519,0,16", false},
      {"a batch of records", 21, "KV519,0,21", false},
  };
  for (const Case& c : cases) {
    const int32_t port = startFake();
    fake_->IgnoreParameter(c.parameter);
    log_ = ProgressLog{};
    CancelOnRequest cancel(*fake_, c.request);
    CopyingTrackBuilder builder;
    {
      CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, c.autoScan, port, &ProgressLog::Callback, &log_,
                                  &cancel.flag);
      EXPECT_EQ(session.DownloadLog(builder), LoggerResult::kCancelled) << c.name;
    }
    EXPECT_EQ(builder.calls, 0) << c.name;
    EXPECT_TRUE(portIsFree(port)) << c.name;
  }
}

}  // namespace

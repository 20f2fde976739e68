/*
 * Runs the clear, configure and read commands of CGPSCmdObj, and ShowDeviceError, against a fake
 * logger. A test sets the fake's state or the stored LoggerLinkSettings, runs a command, then
 * compares the cmdResult_S with its return item, the fake's state and the message boxes gathered
 * in messages_. Clear and read take their port from the stored settings, while ConfigDevice gets
 * it in its parameters and stores it on success. Reads go through ReadLog, which prepares on the
 * test thread and reads on a worker.
 */
#include "velorit/ui/commands/CGPSCmdObj.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "GPSConfigParams.h"
#include "LoggerDeviceInfo.h"
#include "LoggerResult.h"
#include "velorit/ui/commands/tests/LoggerUserFixture.h"
#include "RefusedDevice.h"
#include "XMessageBox.h"

namespace {

constexpr int32_t kMissingPort = 200;

class CGPSCmdObjTest : public LoggerUserFixture {
 protected:
  // The command log as narrow text (its lines are ASCII here).
  std::string JournalText() const {
    // The first two bytes are skipped and the first byte of each later pair is kept, so 67 00 70
    // 00 after them gives "gp", as little-endian UTF-16 needs. A missing or empty file gives an
    // empty string, and a lone last byte is dropped.
    std::ifstream in(tempPath() / "cmdLog.cmd", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
  }

  void StartJournal() {
    cmdMgr_C::Instance().Start((tempPath() / "cmdLog.cmd").u16string().c_str(), nullptr);
  }

  // Just the entry at activity gets an interval: Params(p, 2, 10) sets criteria[2].time to 10 and
  // leaves the other nine at their defaults. An activity outside 0 to 9 would leave all ten at
  // their defaults.
  static GPSConfigParams_S Params(int32_t port, int32_t activity, int32_t seconds) {
    GPSConfigParams_S params;
    params.autoScan = false;
    params.comPort = port;
    params.activity = activity;
    for (int32_t i = 0; i < 10; ++i) {
      LogCriteriaEntry entry;
      if (i == activity) entry.time = seconds;
      params.criteria.Append(entry);
    }
    return params;
  }

  // Runs the read on a worker thread, as the import wizard does, while this thread handles the
  // events.
  struct Read {
    int32_t status = -1;
    std::u16string returned;
    int32_t resultCode = -1;
    int32_t loggerResult = -1;
    utWString_C projectName;
    int32_t lines = 0;
    std::vector<std::u16string> texts;
  };
  Read ReadLog() {
    Read read;
    std::atomic<bool> done = false;
    // Prepared here, before the worker exists, and handed over to it. The worker refers to read,
    // done and prepared in this stack frame, so the function must join before it returns.
    const CGPSCmdObj::DeviceLogRead_S prepared = CGPSCmdObj::PrepareReadDeviceLog();
    std::thread worker([&] {
      utList_C<vrkLine_C*> lines;
      const cmdResult_S* outcome = CGPSCmdObj::Instance().ReadDeviceLog(
          prepared, lines, read.projectName,
          [&read](int32_t, const utWString_C& text) {
            read.texts.emplace_back(text.GetStr() ? text.GetStr() : u"");
            return true;
          },
          nullptr, read.resultCode, read.loggerResult);
      // The results are copied while still on the worker; lines is destroyed when the lambda ends,
      // so just its count survives. done comes last.
      read.status = outcome->status;
      read.returned = Returned(outcome);
      read.lines = lines.GetCount();
      done = true;
    });
    // Joining straight away would stop this thread's event handling for the length of the read.
    // The join after the wait makes the worker's writes to read visible here.
    QtApp::waitFor([&] { return done.load(); }, 120000);
    worker.join();
    return read;
  }

  int32_t port() const { return LoggerLinkSettings::Read().comPort; }
};

TEST_F(CGPSCmdObjTest, ClearErasesTheLoggerAndSaysSo) {
  const cmdResult_S* outcome = CGPSCmdObj::Instance().ClearDeviceLog();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Returned(outcome), u"") << "the erase sets no return item";
  EXPECT_EQ(logger_->state().clears, 1);
  EXPECT_EQ(logger_->state().records, 0u);
  EXPECT_TRUE(shown(QStringLiteral("Device storage is empty now!")));
}

TEST_F(CGPSCmdObjTest, FailedClearShowsTheLoggerError) {
  LoggerLinkSettings{false, kMissingPort}.Write();
  const cmdResult_S* outcome = CGPSCmdObj::Instance().ClearDeviceLog();
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(logger_->state().clears, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to connect GPS module!"));
}

TEST_F(CGPSCmdObjTest, AClearOnAPortWithoutRightsNamesThePort) {
  const std::string refused = testsupport::RefusedDevicePath();
  if (refused.empty()) GTEST_SKIP() << "no read-only sysfs attribute here";
  const std::vector<int32_t> ports = offerPorts({{logger_->devicePath(), kAdapter}, {refused, kAdapter}});
  ASSERT_EQ(ports.size(), 2u);
  LoggerLinkSettings{false, ports[1]}.Write();
  EXPECT_EQ(CGPSCmdObj::Instance().ClearDeviceLog()->status, 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QString::fromStdString("No permission to open the serial port " + refused + "."));
  // The next failure is the plain one again.
  messages_.clear();
  LoggerLinkSettings{false, kMissingPort}.Write();
  EXPECT_EQ(CGPSCmdObj::Instance().ClearDeviceLog()->status, 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to connect GPS module!"));
}

TEST_F(CGPSCmdObjTest, ConfigureWritesTheIntervalOfTheChosenActivityAndStoresTheConnection) {
  // Each case starts with the logger at 5 s. Activity 2 with 10 s changes logMode to 10 in one
  // write. Activity 0 with 5 s matches the logger and needs no write. With -1 the logger keeps 5
  // and the command still succeeds.
  struct Case {
    const char* name;
    int32_t activity;
    int32_t seconds;
    int logMode;
    size_t writes;
  };
  // The logger logs every 5 s.
  const Case cases[] = {
      {"another interval", 2, 10, 10, 1},
      {"the logger's interval", 0, 5, 5, 0},
      {"no interval", 3, -1, 5, 0},
  };
  for (const Case& c : cases) {
    // Taken before the settings are overwritten with automatic scan and port 9, values that
    // ConfigDevice must replace. In later cases port() gives what the previous ConfigDevice
    // stored, which is the logger's port again.
    const int32_t fixed = port();
    LoggerLinkSettings{true, 9}.Write();
    FakeParamLogger::State state = logger_->state();
    // The fake keeps its state between cases: a 10 left by the first would make the second, which
    // expects no write, start from the wrong interval.
    state.logMode = 5;
    state.requests.clear();
    logger_->setState(state);
    const cmdResult_S* outcome = CGPSCmdObj::Instance().ConfigDevice(Params(fixed, c.activity, c.seconds));
    EXPECT_EQ(outcome->status, 1) << c.name;
    EXPECT_EQ(Returned(outcome), u"true") << c.name;
    EXPECT_EQ(logger_->state().logMode, c.logMode) << c.name;
    EXPECT_EQ(writes(), c.writes) << c.name;
    const LoggerLinkSettings stored = LoggerLinkSettings::Read();
    EXPECT_FALSE(stored.autoScan) << c.name;
    EXPECT_EQ(stored.comPort, fixed) << c.name;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CGPSCmdObjTest, ConfigureOnAMissingPortFails) {
  const cmdResult_S* outcome = CGPSCmdObj::Instance().ConfigDevice(Params(kMissingPort, 0, 10));
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(Returned(outcome), u"false");
  EXPECT_EQ(logger_->state().logMode, 5);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to connect GPS module!"));
}

TEST_F(CGPSCmdObjTest, WithoutActiveUserNothingReachesTheLogger) {
  // The journal must run before the commands, since both have to appear in it although no request
  // reaches the logger. Without a user the two differ: clear reports 1, read reports 2 with
  // "false".
  StartJournal();
  CSportDB::Instance().SetActiveUser(nullptr);
  const cmdResult_S* cleared = CGPSCmdObj::Instance().ClearDeviceLog();
  EXPECT_EQ(cleared->status, 1) << "nothing to erase: done, the logger left alone";
  Read read = ReadLog();
  EXPECT_EQ(read.status, 2);
  EXPECT_EQ(read.returned, u"false");
  EXPECT_EQ(read.resultCode, 1);
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 2);
  EXPECT_TRUE(logger_->state().requests.empty());
  EXPECT_TRUE(messages_.empty());
  const std::string journal = JournalText();
  EXPECT_NE(journal.find("gpsClearDeviceLog("), std::string::npos) << journal;
  EXPECT_NE(journal.find("gpsReadDeviceLog("), std::string::npos) << journal;
}

TEST_F(CGPSCmdObjTest, ReadBringsTheLogWithItsStageTexts) {
  FakeParamLogger::State state = logger_->state();
  state.records = 120;
  logger_->setState(state);
  Read read = ReadLog();
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.returned, u"true");
  EXPECT_EQ(read.resultCode, CSportUser::kReadOk);
  EXPECT_EQ(read.lines, 1);
  EXPECT_EQ(std::u16string(read.projectName.GetStr()), u"TrackFile_1");
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 1);
  // With 120 records, a text for 50 of them has to arrive before the read is complete. The search
  // leaves the other texts and their order open.
  EXPECT_NE(std::find(read.texts.begin(), read.texts.end(),
                      u"Retrieve log data (50 records read / total: 120 records) ..."),
            read.texts.end());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CGPSCmdObjTest, FailedReadHandsTheSessionErrorToTheCallerWithoutABox) {
  LoggerLinkSettings{false, kMissingPort}.Write();
  Read read = ReadLog();
  // The command counts as done, and the failure is carried by the return item, resultCode and
  // loggerResult. A read without an active user gives status 2 instead.
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.returned, u"false");
  EXPECT_EQ(read.resultCode, CSportUser::kLoggerFailed);
  EXPECT_EQ(read.loggerResult, LoggerResult::kNoConnection);
  EXPECT_TRUE(messages_.empty()) << "the worker waits for no box";
}

TEST_F(CGPSCmdObjTest, CommandTableRunsTheEraseAndTwoStubs) {
  CGPSCmdObj::Instance().RegisterCommands();
  CGPSCmdObj::Instance().RegisterCommands();
  cmdMgr_C& manager = cmdMgr_C::Instance();
  // A taken name is refused. Each refused call offers Cmd_gpsConfigDevice, so the erase run below
  // through gpsClearDeviceLog also shows that the first entry stayed in place.
  for (const char16_t* name : {u"gpsReadDeviceLog", u"gpsClearDeviceLog", u"gpsConfigDevice"})
    EXPECT_FALSE(manager.Register(name, &CGPSCmdObj::Cmd_gpsConfigDevice)) << "registered already";
  utJsonValue_C none;
  EXPECT_TRUE(manager.Run(u"gpsReadDeviceLog", &none));
  EXPECT_TRUE(manager.Run(u"gpsConfigDevice", &none));
  EXPECT_TRUE(logger_->state().requests.empty()) << "the stubs do nothing";
  EXPECT_EQ(CGPSCmdObj::Cmd_gpsReadDeviceLog(&none)->status, 0);
  EXPECT_EQ(CGPSCmdObj::Cmd_gpsConfigDevice(&none)->result.GetType(), utJsonValue_C::TypeNone);
  EXPECT_TRUE(manager.Run(u"gpsClearDeviceLog", &none));
  EXPECT_EQ(logger_->state().clears, 1);
  EXPECT_FALSE(shown(QStringLiteral("Erase every record the GPS logger holds? What has not been imported is lost, and this cannot be undone.")))
      << "a replay asks nothing";
  EXPECT_TRUE(shown(QStringLiteral("Device storage is empty now!")));
}

TEST_F(CGPSCmdObjTest, DeviceErrorsShowOnlyCodesWithAText) {
  struct Case {
    int32_t code;
    const char* text;  // null: nothing shown
  };
  const Case cases[] = {
      {1, "Failed to connect GPS module!"},
      {2, "Failed to write data into GPS module!"},
      {3, "Failed to read data from GPS module!"},
      {13, "No data in device."},
      {14, "Switch is not turned on or incompatible GPS device!"},
      {17, "Failed to write destination list into device!"},
      {0, nullptr},
      {4, nullptr},
      {12, nullptr},
      {18, nullptr},
  };
  for (const Case& c : cases) {
    // A box left from the previous code would break the count. The code comes back unchanged with
    // or without a box; 4, 12 and 18 sit right beside codes that have a text.
    messages_.clear();
    EXPECT_EQ(ShowDeviceError(nullptr, c.code), c.code);
    if (c.text) {
      ASSERT_EQ(messages_.size(), 1u) << c.code;
      EXPECT_EQ(messages_[0], QString::fromLatin1(c.text)) << c.code;
    } else {
      EXPECT_TRUE(messages_.empty()) << c.code;
    }
  }
}

}  // namespace

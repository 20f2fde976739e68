/*
 * Runs the log read against a fake logger on a pseudo-terminal and checks the outcome, the tracks
 * made, the messages shown and what stays on the logger. ReadLog returns only when the read has
 * ended, so whatever must happen meanwhile, such as a press on Cancel, a walk through the trip or
 * a quit, comes from timers or the quit helper, served by the event loop that runs during the
 * read. The fixture's own timer answers the message boxes and keeps their texts in messages_.
 * Status 1 goes with a read that made tracks, 2 with one that failed or was cancelled.
 */
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CPDlg.h"
#include "CloseAsUser.h"
#include "wayfarn/CRegistrySetting.h"
#include "ComPortTable.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "wayfarn/tests/LoggerPort.h"
#include "QuitDuringRun.h"
#include "ScopedEnv.h"
#include "wayfarn/commands/gpsCmdObj.h"

namespace {

// A parameter logger on a pseudo-terminal as the program's only port.
class gpsCmdObjSerialTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Points the system root at a folder that this setup does not create, so that the machine's
    // own ports do not join the fake one.
    sysRoot_.emplace(platform::env::kSysRoot, (tempPath() / "no-sys").string());
  }
  void Start(uint32_t records) {
    FakeParamLogger::Options options;
    options.records = records;
    Start(options);
  }
  // Can be called again within a test: each call puts a new logger in place of the last, with full
  // records and no fault left over.
  void Start(const FakeParamLogger::Options& options) {
    logger_ = std::make_unique<FakeParamLogger>(options);
    UseAsOnlyPort(*logger_, ports_);
  }
  // Reads a logger holding that many records; the answerer presses OK, which clears the logger.
  void ExpectClearAsked(uint32_t records, bool expected) {
    Start(records);
    messages_.clear();
    utList_C<vrkLine_C*> lines;
    const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
    EXPECT_EQ(outcome->status, 1);
    EXPECT_GT(lines.GetCount(), 0);
    // The texts of all boxes are searched, since the question need not be the only one shown
    // during the read.
    bool asked = false;
    for (const std::string& text : messages_) asked = asked || text.find("almost full") != std::string::npos;
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(logger_->state().clears, expected ? 1 : 0);
  }
  // Reads the log while the timer runs beside it, as the run's event loop lets it.
  static const cmdResult_S* ReadLogWhile(QTimer& meanwhile, int intervalMs, utList_C<vrkLine_C*>& lines) {
    // The timer has to be started before ReadLog blocks; an interval of 0 lets it fire on each
    // pass of the event loop.
    meanwhile.start(intervalMs);
    const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
    meanwhile.stop();
    return outcome;
  }
  // A logger at the configured port that sends its records at the line's rate.
  void StartPaced(uint32_t records, uint32_t baud) {
    FakeParamLogger::Options options;
    options.records = records;
    options.pacingBaud = baud;
    Start(options);
    CRegistrySetting::g_SetGPSAutoScan(false);
  }

  std::optional<testsupport::ScopedEnv> sysRoot_;
  std::optional<testsupport::ScopedEnv> ports_;
  // Declared after the two environment overrides and so destroyed before them: the logger is gone
  // by the time its port setting is dropped.
  std::unique_ptr<FakeParamLogger> logger_;
};

// A memory of 42496 records: a read asks to clear it only when more than 80 percent is used. One
// test per side, since each read of so many records takes long.
TEST_F(gpsCmdObjSerialTest, AReadOfAMemoryEightyPercentFullDoesNotAskToClear) { ExpectClearAsked(33997, false); }

// The two counts sit just past whole percentages: 80 percent of 42496 is 33996.8 and 81 percent is
// 34421.76. Since 33997 records must not bring up the question, the share fits a percentage cut to
// a whole number, 80 against 81, and not an exact fraction.
TEST_F(gpsCmdObjSerialTest, AReadOfAMemoryEightyOnePercentFullAsksToClearAndOkClears) { ExpectClearAsked(34422, true); }

TEST_F(gpsCmdObjSerialTest, NoLoggerAnswersFalseAfterTheMessage) {
  CRegistrySetting::g_SetGPSAutoScan(false);
  // No logger is started in this test, so the fixed port has nothing of the fixture's behind it.
  CRegistrySetting::g_SetGPSComPort(7);
  utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(testsupport::JsonText(outcome->result), " { \"return\" : \"false\" } ");
  bool told = false;
  for (const std::string& text : messages_) told = told || text == "Failed to connect GPS module!";
  EXPECT_TRUE(told);
}

TEST_F(gpsCmdObjSerialTest, FailuresAndACancelAnswerFalseAndMakeNoTrack) {
  struct Case {
    const char* name;
    const char* deviceName;
    bool scan;  // a port search; a fixed port that fails its handshake reads as no connection
    uint32_t pacingBaud;
    void (*fault)(FakeParamLogger&);
    bool cancel;  // presses Cancel once the progress window shows
    const char* message;
  };
  // The first device name differs from the others only in the case of its brand word, so the check
  // has to tell case apart. The last row is paced to keep the download going long enough for the
  // Cancel press to land in it.
  const Case cases[] = {
      {"no brand word: code 14", "kestav GL-770", true, 0, [](FakeParamLogger&) {}, false,
       "Switch is not turned on or incompatible GPS device!"},
      {"count never answered: code 2", "KESTAV GL-770", false, 0,
       [](FakeParamLogger& f) { f.IgnoreParameter(16); }, false, "Failed to write data into GPS module!"},
      {"cancelled: code 12", "KESTAV GL-770", false, 115200, [](FakeParamLogger&) {}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeParamLogger::Options options;
    options.deviceName = c.deviceName;
    options.records = 2000;
    options.pacingBaud = c.pacingBaud;
    Start(options);
    CRegistrySetting::g_SetGPSAutoScan(c.scan);
    c.fault(*logger_);
    messages_.clear();
    QTimer canceller;
    // Looks for the visible progress window on each tick, because the window exists only while
    // ReadLog runs. It stops itself after the click, so Cancel is pressed once.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<CPDlg*>(window);
        if (progress != nullptr && progress->isVisible() && progress->cancelButton()->isVisible()) {
          progress->cancelButton()->click();
          canceller.stop();
        }
      }
    });
    if (c.cancel) canceller.start(20);
    const int32_t linesBefore = LineCount();
    utList_C<vrkLine_C*> lines;
    const cmdResult_S* outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr);
    canceller.stop();
    EXPECT_EQ(outcome->status, 2);
    EXPECT_EQ(testsupport::JsonText(outcome->result), " { \"return\" : \"false\" } ");
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_EQ(LineCount(), linesBefore);
    EXPECT_EQ(logger_->state().records, 2000u) << "the log stays on the logger";
    // Starts true when no message is expected. That also keeps the loop from comparing a string
    // with the null message, since the comparison is skipped once told is true.
    bool told = c.message == nullptr;
    for (const std::string& text : messages_) told = told || text == c.message;
    EXPECT_TRUE(told) << (messages_.empty() ? std::string() : messages_.back());
    if (c.message == nullptr) {
      // A cancel is the user's own choice and must not be reported as a connection or write
      // failure.
      for (const std::string& text : messages_) EXPECT_EQ(text.find("GPS module"), std::string::npos) << text;
    }
  }
}

TEST_F(gpsCmdObjSerialTest, CancelEscapeAndTheCloseBoxStopTheReadAtEveryStage) {
  struct Stage {
    const char* name;
    bool scan;
    void (*fault)(FakeParamLogger&);
    // A stall that would run into the re-sends' end, with its error box, unless the close cut in.
    bool stalls;
  };
  const Stage stages[] = {
      {"port scan", true, [](FakeParamLogger& f) { f.IgnoreParameter(23); }, true},
      {"device-name query", false, [](FakeParamLogger& f) { f.IgnoreParameter(23); }, true},
      {"download", false, [](FakeParamLogger& f) { f.IgnoreParameter(21); }, true},
      {"unplugged mid-download", false, [](FakeParamLogger& f) { f.UnplugAfterRecords(70); }, false},
  };
  for (const Stage& stage : stages) {
    for (const testsupport::CloseWay way : testsupport::kCloseWays) {
      SCOPED_TRACE(std::string(stage.name) + ", " + testsupport::CloseWayName(way));
      // Each pair of stage and way of closing gets a new logger, because the fault and any records
      // already sent would otherwise carry over.
      Start(2000);
      CRegistrySetting::g_SetGPSAutoScan(stage.scan);
      stage.fault(*logger_);
      messages_.clear();
      bool closed = false;
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
          auto* progress = qobject_cast<CPDlg*>(window);
          // Tries again on later ticks until one close has succeeded, then leaves the window
          // alone.
          if (progress != nullptr && progress->isVisible() && !closed)
            closed = testsupport::CloseAsUser(*progress, way);
        }
      });
      const int32_t linesBefore = LineCount();
      utList_C<vrkLine_C*> lines;
      const cmdResult_S* outcome = ReadLogWhile(closer, 20, lines);
      EXPECT_EQ(outcome->status, 2);
      EXPECT_TRUE(lines.IsEmpty());
      EXPECT_EQ(LineCount(), linesBefore);
      // An unplugged logger may end the read before the timer gets to close the window, and may
      // bring up its own error box. The close and the absence of an error are therefore required
      // only where the logger merely stalls.
      if (stage.stalls) {
        EXPECT_TRUE(closed);
        for (const std::string& text : messages_) {
          EXPECT_EQ(text.find("GPS module"), std::string::npos) << text;
          EXPECT_EQ(text.find("GPS device"), std::string::npos) << text;
        }
      }
    }
  }
}

TEST_F(gpsCmdObjSerialTest, ADownloadMakesItsTracksWhileTheMediaPlayerAndTheMapReadTheTrip) {
  StartPaced(3000, 460800);
  // What the media player's position timer, the area map's paint and its button timer do: walk
  // the trip's lines and points and find objects by id.
  int reads = 0;
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    ++reads;
    utList_C<vrkLine_C*> all;
    project_->GetLines(all, nullptr, true);
    for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
      vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
      // Must hold in the middle of the download too: a line that can be listed can also be found
      // by its id, as the same object.
      EXPECT_EQ(project_->FindObject(kVrkLine, line->GetID()), line);
      utList_C<vrkWayPoint_C*> points;
      vrkLine::GetWayPoints(line, points, false, -1);
    }
  });
  const int32_t linesBefore = LineCount();
  utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = ReadLogWhile(readers, 0, lines);
  EXPECT_EQ(outcome->status, 1);
  ASSERT_GT(lines.GetCount(), 0);
  // The trip has to grow by exactly the lines handed back, so no track is left out of the list or
  // out of the trip.
  EXPECT_EQ(LineCount(), linesBefore + lines.GetCount());
  int32_t points = 0;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    utList_C<vrkWayPoint_C*> made;
    points += vrkLine::GetWayPoints(utList_C<vrkLine_C*>::GetNext(pos), made, false, -1);
  }
  // The points of all new tracks add up to the records on the logger, so none is lost or doubled
  // where one track ends and the next begins.
  EXPECT_EQ(points, 3000);
  EXPECT_GT(reads, 100) << "the readers ran during the download";
}

TEST_F(gpsCmdObjSerialTest, AQuitMidDownloadCancelsTheReadAndEndsWithinTwoSeconds) {
  StartPaced(2000, 115200);
  const int32_t linesBefore = LineCount();
  const cmdResult_S* outcome = nullptr;
  utList_C<vrkLine_C*> lines;
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { outcome = gpsCmdObj_C::Instance().ReadLog(lines, false, false, nullptr); },
      // Mid-download: some record sentences went out.
      [&] { return logger_->state().bytesOut > 4000; });
  // Stays null if the read never returned, and the checks below need its result.
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->status, 2);
  // Also fails if the quit was never asked, for the helper then gives the largest duration there
  // is.
  EXPECT_LT(after.count(), 2000);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(LineCount(), linesBefore) << "an unfinished download makes no track";
  EXPECT_EQ(logger_->state().records, 2000u) << "the log stays on the logger";
}

}  // namespace

/*
 * Checks how a logger's progress reports reach the progress dialog: the stage picks a text, the
 * two numbers fill it in, and the percentage becomes the position. The return value tells the
 * reporting side whether to go on, so it is false after a cancel, and then the dialog must keep
 * what it last showed.
 */
#include "wayfarn/commands/ReportLoggerProgress.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "LoggerTextNumbers.h"
#include "QtAppTest.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

class ReportLoggerProgressTest : public testsupport::QtAppTest {
 protected:
  ReportLoggerProgressTest() { InstallWayfarnStrings(); }
  // The string table and the number formatter are set program-wide, so both are cleared here to
  // keep them from reaching later tests.
  ~ReportLoggerProgressTest() override {
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
  }

  // The second line and the position as the dialog shows them.
  static std::string Line2(CPDlgThread& progress) {
    // The label has to be refreshed before its text is read, whereas the position is read straight
    // from the atomic.
    progress.Dialog()->Refresh();
    return progress.Dialog()->textLine2()->text().toStdString();
  }
  static int Position(CPDlgThread& progress) { return progress.Dialog()->position.load(); }
};

TEST_F(ReportLoggerProgressTest, ShowsTheStageTextWithItsNumbers) {
  // The callback type selects the form that takes two numbers; the form that takes a text is
  // called directly at the end.
  const LoggerProgressCallback callback = &ReportLoggerProgress;
  struct Case {
    const char* name;
    int percent;
    int stage;
    int a;
    int b;
    const char* line;
  };
  const Case cases[] = {
      {"scan port 4", 3, LoggerStage::kScanPort, 4, 0, "Scan 4th comport ... "},
      {"scan port 1", 2, LoggerStage::kScanPort, 1, 0, "Scan 1st comport ... "},
      {"download step", 40, LoggerStage::kRecords, 8192, 65536,
       "Retrieve log data (8192 bytes read / total: 65536 bytes) ..."},
      {"line", 95, LoggerStage::kCreatingLine, 3, 0, "Creating 3rd line ... "},
      {"read log", 100, LoggerStage::kReadLog, 0, 0, "Read log ... "},
      {"clear log", 10, LoggerStage::kClearLog, 0, 0, "Clear log ... "},
      {"destinations", 50, LoggerStage::kUploadDestinations, 0, 0, "Upload destination file to device ..."},
  };
  CPDlgThread progress;
  for (const Case& c : cases) {
    EXPECT_TRUE(callback(c.percent, &progress, c.stage, c.a, c.b)) << c.name;
    EXPECT_EQ(Line2(progress), c.line) << c.name;
    EXPECT_EQ(Position(progress), c.percent) << c.name;
  }
  EXPECT_TRUE(ReportLoggerProgress(60, &progress, LoggerStage::kText, "GL-770 ready"));
  EXPECT_EQ(Line2(progress), "GL-770 ready");
}

TEST_F(ReportLoggerProgressTest, UnknownStagesAndCancelChangeNothing) {
  CPDlgThread progress;
  // Sets the line and the position 20 that each refused report below must leave in place.
  ASSERT_TRUE(ReportLoggerProgress(20, &progress, LoggerStage::kReadStatus));
  for (int stage : {100, 115, 0, -1}) {
    EXPECT_FALSE(ReportLoggerProgress(70, &progress, stage, 5)) << stage;
    EXPECT_EQ(Line2(progress), "Read status ... ") << stage;
    EXPECT_EQ(Position(progress), 20) << stage;
  }
  // These stages are valid, so only the cancel flag can make the reports fail.
  progress.Dialog()->cancelPressed = true;
  for (int stage : {LoggerStage::kScanPort, LoggerStage::kRecords, LoggerStage::kReadLog}) {
    EXPECT_FALSE(ReportLoggerProgress(80, &progress, stage, 1, 2)) << stage;
    EXPECT_EQ(Line2(progress), "Read status ... ") << stage;
    EXPECT_EQ(Position(progress), 20) << stage;
  }
  EXPECT_FALSE(ReportLoggerProgress(10, nullptr, LoggerStage::kReadLog));
}

}  // namespace

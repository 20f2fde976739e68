/*
 * Checks how the progress callback of the logger code reaches the progress dialog. A call carries
 * a percentage, the dialog thread object, a stage and the values for that stage's text; a call
 * that is taken sets the second line and the position and returns true. A call that is refused
 * returns false and leaves both as they were.
 */
#include "LoggerDialogProgress.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "QtAppTest.h"

namespace {

class LoggerDialogProgressTest : public testsupport::QtAppTest {
 protected:
  // The second line and the position as the dialog shows them.
  static std::string Line2(CPDlgThread& progress) {
    // Refresh brings the label up to date before it is read; the position is an atomic value and
    // needs no such step.
    progress.Dialog()->Refresh();
    return progress.Dialog()->textLine2()->text().toStdString();
  }
  static int Position(CPDlgThread& progress) { return progress.Dialog()->position.load(); }
};

TEST_F(LoggerDialogProgressTest, ShowsTheStageTextWithItsNumbers) {
  // Going through the callback type also proves that the function fits the signature the logger
  // code calls.
  const LoggerProgressCallback callback = &LoggerDialogProgress;
  struct Case {
    const char* name;
    int percent;
    int stage;
    const char* line;
  };
  // Every call passes the numbers 4 and 65536; a stage shows only those it comes with.
  const Case cases[] = {
      {"scan port", 3, LoggerStage::kScanPort, "Scan 4th comport ... "},
      {"entry", 20, LoggerStage::kEntry, "Retrieve Log data #4 entry ..."},
      {"download step", 40, LoggerStage::kRecords,
       "Retrieve log data (4 bytes read / total: 65536 bytes) ..."},
      {"read log", 100, LoggerStage::kReadLog, "Read log ... "},
      {"firmware", 0, LoggerStage::kFirmwareUpdate,
       "Please contact with your distributor for update firmware."},
  };
  // One dialog serves all cases, so each text must replace the last, and the position must be able
  // to fall from 100 to 0.
  CPDlgThread progress;
  for (const Case& c : cases) {
    EXPECT_TRUE(callback(c.percent, &progress, c.stage, 4, 65536)) << c.name;
    EXPECT_EQ(Line2(progress), c.line) << c.name;
    EXPECT_EQ(Position(progress), c.percent) << c.name;
  }
  // The text stage shows its text as it stands, conversions included; a null text is empty.
  EXPECT_TRUE(LoggerDialogProgress(60, &progress, LoggerStage::kText, u"GPS %s %d ready"));
  EXPECT_EQ(Line2(progress), "GPS %s %d ready");
  // The cast matters: through variable arguments a bare nullptr would not be passed as a text
  // pointer.
  EXPECT_TRUE(LoggerDialogProgress(61, &progress, LoggerStage::kText, static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(Line2(progress), "");
}

TEST_F(LoggerDialogProgressTest, UnknownStagesAndCancelChangeNothing) {
  CPDlgThread progress;
  // Sets a known text and position, against which the refused calls are compared.
  ASSERT_TRUE(LoggerDialogProgress(20, &progress, LoggerStage::kReadStatus));
  for (int stage : {100, 115, 0, -1}) {
    EXPECT_FALSE(LoggerDialogProgress(70, &progress, stage, 5)) << stage;
    EXPECT_EQ(Line2(progress), "Read status ... ") << stage;
    EXPECT_EQ(Position(progress), 20) << stage;
  }
  // The stage that follows is a valid one, so only the cancel flag can make the call return false.
  progress.Dialog()->cancelPressed = true;
  EXPECT_FALSE(LoggerDialogProgress(80, &progress, LoggerStage::kScanPort, 1));
  EXPECT_EQ(Line2(progress), "Read status ... ");
  EXPECT_EQ(Position(progress), 20);
  EXPECT_FALSE(LoggerDialogProgress(10, nullptr, LoggerStage::kReadLog));
}

}  // namespace

/*
 * Drives CGPSConfigDlg through the widgets of its pane against the fixture's fake logger.
 * ReadDevice() fills the pane from the logger, ShowDevice() from a record built in the test; the
 * tests then edit widgets and call accept() or Apply(), or click a button. Checked afterwards are
 * the dialog's result, the fake's state and the boxes in messages_, in order. Where a missing port
 * is wanted, it is chosen after a successful read, so that the failure comes from the action under
 * test.
 */
#include "CGPSConfigDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "velorit/ui/commands/CGPSCmdObj.h"
#include "CGPSConfigPane.h"
#include "LoggerDeviceInfo.h"
#include "velorit/ui/commands/tests/LoggerUserFixture.h"
#include "Screenshots.h"

namespace {

constexpr int32_t kMissingPort = 200;

class CGPSConfigDlgTest : public LoggerUserFixture {
 protected:
  // A logger record with a model name, a device name and speed bands.
  static void fill(LoggerDeviceInfo& info) {
    // The first test finds these values again in the pane: settings 10 and 11 as the 6 and 40 km/h
    // of a speed band, memoryUsedPercent as the bar's 60. recordsUsed is a separate input and
    // gives "25500 records".
    info.modelName.Assign(u"GL-990");
    info.memoryUsedPercent = 60;
    info.options[5] = 1;
    info.options[6] = 1;
    info.options[1] = 0;
    info.settings[10] = 6;
    info.settings[11] = 40;
    info.deviceName.Assign("Trail one");
    info.firmware.Assign("V1.08");
    info.recordsUsed = 25500;
  }

  // Port numbers start at 1 and list indexes at 0, so port 200 selects index 199. The list must
  // hold at least that many entries.
  static void choosePort(CGPSConfigPane* pane, int32_t port) {
    pane->manualButton()->setChecked(true);
    pane->portList()->setCurrentIndex(port - 1);
  }
};

TEST_F(CGPSConfigDlgTest, ReadsTheLoggerAndShowsADeviceRecord) {
  CGPSConfigDlg dialog(CGPSCmdObj::Instance());
  ASSERT_TRUE(dialog.ReadDevice());
  EXPECT_TRUE(messages_.empty());
  CGPSConfigPane* pane = dialog.pane();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure GPS module"));
  EXPECT_EQ(pane->memoryBar()->value(), 25);
  EXPECT_EQ(pane->memoryLabel()->text(), QStringLiteral("25 % Memory Used"));
  EXPECT_EQ(pane->statusValue(2)->text(), QStringLiteral("10624 records")) << "the records the logger holds";
  EXPECT_EQ(pane->logEveryEdit()->text(), QStringLiteral("5"));
  EXPECT_TRUE(pane->manualButton()->isChecked());
  EXPECT_EQ(pane->portList()->currentIndex() + 1, LoggerLinkSettings::Read().comPort);
  // isHidden() tells whether the widget itself was hidden, so it works before the dialog is shown;
  // isVisible() would be false here for a field that is meant to appear, too.
  EXPECT_TRUE(pane->deviceNameEdit()->isHidden());
  EXPECT_EQ(pane->activityList()->count(), 9);

  LoggerDeviceInfo info;
  fill(info);
  // The same dialog is filled a second time, so what the read left must be replaced: the title
  // gains the model name, the name field appears and the activity list goes from 9 to 10 entries.
  dialog.ShowDevice(info);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure GPS module: GL-990"));
  EXPECT_EQ(pane->statusValue(0)->text(), QStringLiteral("GL-990"));
  EXPECT_EQ(pane->statusValue(1)->text(), QStringLiteral("V1.08"));
  EXPECT_EQ(pane->statusValue(2)->text(), QStringLiteral("25500 records"));
  dialog.show();
  KeepScreenshot(dialog, "gps-config-device-status.png");
  EXPECT_FALSE(pane->deviceNameEdit()->isHidden());
  EXPECT_EQ(pane->deviceNameEdit()->text(), QStringLiteral("Trail one"));
  EXPECT_EQ(pane->activityList()->count(), 10);
  EXPECT_EQ(pane->activityList()->currentText(), QStringLiteral("Smart Log"));
  EXPECT_EQ(pane->lowSpeedSlider()->value(), 6);
  EXPECT_EQ(pane->speedBandText(1)->text(),
            QStringLiteral("Log every 15 seconds when speed between 6 and 40 km/h"));
  EXPECT_TRUE(pane->stopLogButton()->isChecked());
  EXPECT_EQ(pane->memoryBar()->value(), 60);
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(testsupport::saveScreenshot(dialog, tempPath() / "configgps.png"));
}

TEST_F(CGPSConfigDlgTest, RefusedDeviceNameKeepsTheDialogOpenAndWritesNothing) {
  CGPSConfigDlg dialog(CGPSCmdObj::Instance());
  LoggerDeviceInfo info;
  fill(info);
  dialog.ShowDevice(info);
  // One character over the limit of 32. accept() and Apply() both refuse it, which gives two
  // boxes, and the whole text ends up selected. Result 0 is what a QDialog starts with, so
  // accept() has not ended the dialog.
  dialog.pane()->deviceNameEdit()->setText(QString(33, QLatin1Char('x')));
  dialog.accept();
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_FALSE(dialog.Apply());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(
      messages_[0],
      QStringLiteral("Device name is invalid string(only English or Digit is valid for the name field) or "
                     "more then 32 characters. Please input the device name again."));
  EXPECT_EQ(dialog.pane()->deviceNameEdit()->selectedText().size(), 33);
  EXPECT_TRUE(logger_->state().requests.empty());
}

TEST_F(CGPSConfigDlgTest, OkEndsAcceptedOnlyWhenTheLoggerTookTheSettings) {
  struct Case {
    const char* name;
    int32_t port;  // 0: the logger's
    int result;
    int logMode;
    size_t messages;
  };
  const Case cases[] = {
      {"logger takes it", 0, QDialog::Accepted, 20, 0},
      {"logger missing", kMissingPort, CGPSConfigDlg::kFailed, 5, 1},
  };
  for (const Case& c : cases) {
    messages_.clear();
    FakeParamLogger::State state = logger_->state();
    // The first case leaves the logger at 20 s; without this reset the second could not show that
    // a missing port leaves 5 untouched.
    state.logMode = 5;
    logger_->setState(state);
    CGPSConfigDlg dialog(CGPSCmdObj::Instance());
    ASSERT_TRUE(dialog.ReadDevice()) << c.name;
    if (c.port != 0) choosePort(dialog.pane(), c.port);
    dialog.pane()->logEveryEdit()->setText(QStringLiteral("20"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    EXPECT_EQ(logger_->state().logMode, c.logMode) << c.name;
    EXPECT_EQ(messages_.size(), c.messages) << c.name;
    if (c.messages) {
      EXPECT_EQ(messages_[0], QStringLiteral("Failed to connect GPS module!")) << c.name;
    }
  }
}

TEST_F(CGPSConfigDlgTest, ApplyWritesAndStaysOpen) {
  CGPSConfigDlg dialog(CGPSCmdObj::Instance());
  ASSERT_TRUE(dialog.ReadDevice());
  // Needed for the checks below: isVisible() is false for a dialog that was not shown, so it could
  // not prove that applying leaves it open.
  dialog.show();
  dialog.pane()->logEveryEdit()->setText(QStringLiteral("30"));
  dialog.applyButton()->click();
  EXPECT_EQ(logger_->state().logMode, 30);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);

  choosePort(dialog.pane(), kMissingPort);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(messages_.size(), 1u);
}

TEST_F(CGPSConfigDlgTest, ClearLogAsksErasesAndEndsTheDialog) {
  CGPSConfigDlg dialog(CGPSCmdObj::Instance());
  ASSERT_TRUE(dialog.ReadDevice());
  // One click leads through two boxes, the question and then the report, so defaults_[0] is the
  // default button of the question.
  dialog.pane()->clearLogButton()->click();
  EXPECT_EQ(logger_->state().clears, 1);
  EXPECT_EQ(dialog.pane()->memoryBar()->value(), 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0], QStringLiteral("Are you sure you want to clear all data?"));
  EXPECT_EQ(defaults_[0], XMB::kIdNo) << "a clear of the logger is not the default";
  EXPECT_EQ(messages_[1], QStringLiteral("Device storage is empty now!"));
}

TEST_F(CGPSConfigDlgTest, ResetDeviceErasesOnTheChosenPortAndEndsTheDialog) {
  struct Case {
    const char* name;
    int32_t port;  // 0: the logger's
    int clears;
    int result;
  };
  const Case cases[] = {
      {"logger's port", 0, 1, QDialog::Accepted},
      {"port without logger", kMissingPort, 0, 0},
  };
  for (const Case& c : cases) {
    messages_.clear();
    defaults_.clear();
    // clears adds up over the whole test, so the difference is compared: it stands at 1 after the
    // first case, and the missing port must add 0.
    const int cleared = logger_->state().clears;
    CGPSConfigDlg dialog(CGPSCmdObj::Instance());
    ASSERT_TRUE(dialog.ReadDevice()) << c.name;
    if (c.port != 0) choosePort(dialog.pane(), c.port);
    dialog.pane()->resetButton()->click();
    EXPECT_EQ(logger_->state().clears - cleared, c.clears) << c.name;
    // A failed reset leaves the result at 0, whereas a failed OK ends the dialog with kFailed.
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    ASSERT_GE(messages_.size(), 1u) << c.name;
    EXPECT_EQ(messages_[0],
              QStringLiteral("Reset device will also CLEAR all your log data in the device. Do you "
                             "really want to do this?"))
        << c.name;
    EXPECT_EQ(defaults_[0], XMB::kIdNo) << c.name << ": a reset of the logger is not the default";
    if (c.clears) {
      EXPECT_EQ(dialog.pane()->memoryBar()->value(), 0) << c.name << ": shown again after the reset";
    }
  }
}

}  // namespace

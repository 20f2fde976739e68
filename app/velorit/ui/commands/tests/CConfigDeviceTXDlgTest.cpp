/*
 * Drives the logger's configuration dialog against the fake logger of the fixture and checks both
 * ends: what the dialog shows and what reaches the logger or the command. A test usually calls
 * ReadDevice first, which fills the page, then changes controls and calls accept. A lambda
 * replaces the configure command where a test inspects the settings or forces a failure; one test
 * leaves it out and so runs the real command. Message boxes are collected in messages_, so an
 * empty list means that nothing was reported.
 */
#include "CConfigDeviceTXDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <optional>
#include <string>

#include "velorit/ui/commands/CGPSCmdObj.h"
#include "CGPSConfigTXDlg.h"
#include "GPSConfigParams.h"
#include "LoggerDeviceInfo.h"
#include "velorit/ui/commands/tests/LoggerUserFixture.h"

namespace {

using CConfigDeviceTXDlgTest = LoggerUserFixture;

TEST_F(CConfigDeviceTXDlgTest, ReadsTheLoggerAndHandsTheSettingsToTheConfigureCommand) {
  std::optional<int32_t> activity;
  int32_t comPort = 0;
  int32_t firstTime = 0;
  // The values are copied out of the parameters during the call and checked after the dialog has
  // ended. Returning true reports success, which lets accept end the dialog as Accepted.
  CConfigDeviceTXDlg dialog(CGPSCmdObj::Instance(), [&](const GPSConfigParams_S& params) {
    activity = params.activity;
    comPort = params.comPort;
    firstTime = params.criteria.GetAt(0)->time;
    return true;
  });
  ASSERT_TRUE(dialog.ReadDevice());
  EXPECT_TRUE(messages_.empty());
  CGPSConfigTXDlg* page = dialog.generalPage();
  EXPECT_EQ(page->memoryBar()->value(), 25);
  EXPECT_EQ(page->memoryLabel()->text(), QStringLiteral("25 % Memory Used"));
  EXPECT_EQ(page->logEveryEdit()->text(), QStringLiteral("5"));
  // A parameter logger has no schedules, no device name and no speed bands.
  EXPECT_EQ(dialog.schedulePage(), nullptr);
  EXPECT_EQ(dialog.tabs()->count(), 1);
  EXPECT_TRUE(page->deviceNameEdit()->isHidden());
  EXPECT_EQ(page->activityList()->count(), 9);
  EXPECT_TRUE(dialog.okButton()->isEnabled());
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(testsupport::saveScreenshot(dialog, tempPath() / "configdevice.png"));

  page->manualButton()->setChecked(true);
  // The list index is one below the port number: index 6 must arrive as port 7.
  page->portList()->setCurrentIndex(6);
  page->activityList()->setCurrentIndex(2);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(activity, 2);
  EXPECT_EQ(comPort, 7);
  // The interval field was not touched, so the 5 read from the logger comes back in the first
  // criterion.
  EXPECT_EQ(firstTime, 5);
}

TEST_F(CConfigDeviceTXDlgTest, FullMemoryDisablesOkAndAFailedCommandEndsAsFailed) {
  FakeParamLogger::State state = logger_->state();
  // The memory has to be full before the dialog reads the logger, as the message and the disabled
  // button result from that read.
  state.records = FakeParamLogger::kMemoryRecords;
  logger_->setState(state);
  int calls = 0;
  CConfigDeviceTXDlg dialog(CGPSCmdObj::Instance(), [&](const GPSConfigParams_S&) {
    ++calls;
    return false;
  });
  ASSERT_TRUE(dialog.ReadDevice());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            QStringLiteral("Can not config device when memory is full. Please clear device logged "
                           "memory first."));
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  // Calling accept directly goes around the disabled button; the count of 0 shows that accept
  // refuses by itself.
  dialog.accept();
  EXPECT_EQ(calls, 0);

  // Enabling the button by hand lets accept through, so the lambda's false can be seen to end the
  // dialog as kFailed.
  dialog.okButton()->setEnabled(true);
  dialog.accept();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dialog.result(), CConfigDeviceTXDlg::kFailed);
  EXPECT_EQ(messages_.size(), 1u) << "the command shows its own failure";
}

TEST_F(CConfigDeviceTXDlgTest, OkRunsTheLoggerConfigureCommandByDefault) {
  CConfigDeviceTXDlg dialog(CGPSCmdObj::Instance());
  ASSERT_TRUE(dialog.ReadDevice());
  dialog.generalPage()->logEveryEdit()->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The typed text 12 must reach the logger as log mode 12, in a single write.
  EXPECT_EQ(logger_->state().logMode, 12);
  EXPECT_EQ(writes(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CConfigDeviceTXDlgTest, ClearLogOfTheGeneralPageErasesAndEndsTheDialog) {
  CConfigDeviceTXDlg dialog(CGPSCmdObj::Instance(), [](const GPSConfigParams_S&) { return true; });
  ASSERT_TRUE(dialog.ReadDevice());
  // The erase reaches the fake logger although the configure command is a lambda here, and the
  // dialog ends as Accepted without a call of accept.
  dialog.generalPage()->clearLogButton()->click();
  EXPECT_EQ(logger_->state().clears, 1);
  EXPECT_EQ(dialog.generalPage()->memoryBar()->value(), 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(shown(QStringLiteral("Are you sure you want to clear all data?")));
  // Reset Device does nothing on this page.
  dialog.generalPage()->resetButton()->click();
  EXPECT_EQ(logger_->state().clears, 1);
}

TEST_F(CConfigDeviceTXDlgTest, UnreadableLoggerEndsAsFailed) {
  // With one parameter ignored the read fails. No ReadDevice call is needed, since exec reads the
  // logger itself; it must also end by itself, or the test would hang.
  logger_->IgnoreParameter(16);
  CConfigDeviceTXDlg dialog(CGPSCmdObj::Instance(), [](const GPSConfigParams_S&) { return true; });
  EXPECT_EQ(dialog.exec(), CConfigDeviceTXDlg::kFailed);
  EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace

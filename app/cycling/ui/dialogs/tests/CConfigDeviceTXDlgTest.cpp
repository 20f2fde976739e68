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

#include "CGPSConfigTXDlg.h"
#include "GPSConfigParams.h"
#include "LoggerDeviceInfo.h"
#include "LoggerUserFixture.h"

namespace {

using CConfigDeviceTXDlgTest = LoggerUserFixture;

TEST_F(CConfigDeviceTXDlgTest, ReadsTheLoggerAndHandsTheSettingsToTheConfigureCommand) {
  std::optional<int32_t> activity;
  int32_t comPort = 0;
  int32_t firstTime = 0;
  CConfigDeviceTXDlg dialog([&](const GPSConfigParams_S& params) {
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
  page->portList()->setCurrentIndex(6);
  page->activityList()->setCurrentIndex(2);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(activity, 2);
  EXPECT_EQ(comPort, 7);
  EXPECT_EQ(firstTime, 5);
}

TEST_F(CConfigDeviceTXDlgTest, FullMemoryDisablesOkAndAFailedCommandEndsAsFailed) {
  FakeParamLogger::State state = logger_->state();
  state.records = FakeParamLogger::kMemoryRecords;
  logger_->setState(state);
  int calls = 0;
  CConfigDeviceTXDlg dialog([&](const GPSConfigParams_S&) {
    ++calls;
    return false;
  });
  ASSERT_TRUE(dialog.ReadDevice());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            QStringLiteral("Can not config device when memory is full. Please clear device logged "
                           "memory first."));
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.accept();
  EXPECT_EQ(calls, 0);

  dialog.okButton()->setEnabled(true);
  dialog.accept();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dialog.result(), CConfigDeviceTXDlg::kFailed);
  EXPECT_EQ(messages_.size(), 1u) << "the command shows its own failure";
}

TEST_F(CConfigDeviceTXDlgTest, OkRunsTheLoggerConfigureCommandByDefault) {
  CConfigDeviceTXDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  dialog.generalPage()->logEveryEdit()->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(logger_->state().logMode, 12);
  EXPECT_EQ(writes(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CConfigDeviceTXDlgTest, ClearLogOfTheGeneralPageErasesAndEndsTheDialog) {
  CConfigDeviceTXDlg dialog([](const GPSConfigParams_S&) { return true; });
  ASSERT_TRUE(dialog.ReadDevice());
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
  logger_->IgnoreParameter(16);
  CConfigDeviceTXDlg dialog([](const GPSConfigParams_S&) { return true; });
  EXPECT_EQ(dialog.exec(), CConfigDeviceTXDlg::kFailed);
  EXPECT_EQ(messages_.size(), 1u);
}

class CGPSConfigTXDlgTest : public testsupport::QtAppTest {
 protected:
  // A logger record with a device name, speed bands and all switches.
  static void fill(LoggerDeviceInfo& info) {
    info.memoryUsedPercent = 40;
    info.options[5] = 1;
    info.options[6] = 0;
    info.options[1] = 1;
    info.settings[10] = 8;
    info.settings[11] = 30;
    info.deviceName.Assign("My logger");
    info.moreOptions[6] = 0;
    info.moreOptions[3] = 1;
    info.moreOptions[2] = 255;
    info.moreOptions[9] = 1;
    info.alarmSpeed = 120;
    info.alarmDuration = 5;
  }
};

TEST_F(CGPSConfigTXDlgTest, ShowsTheSwitchesTheLoggerHas) {
  LoggerDeviceInfo info;
  fill(info);
  CGPSConfigTXDlg page;
  page.ShowDevice(info);
  EXPECT_FALSE(page.deviceNameEdit()->isHidden());
  EXPECT_EQ(page.deviceNameEdit()->text(), QStringLiteral("My logger"));
  EXPECT_EQ(page.activityList()->count(), 10);
  EXPECT_EQ(page.activityList()->itemText(9), QStringLiteral("Smart Log"));
  EXPECT_EQ(page.lowSpeedSlider()->value(), 8);
  EXPECT_EQ(page.highSpeedSlider()->value(), 30);
  EXPECT_TRUE(page.overwriteButton()->isChecked());
  EXPECT_FALSE(page.fiveHzBox()->isHidden());
  EXPECT_FALSE(page.fiveHzBox()->isChecked());
  EXPECT_TRUE(page.vibrationBox()->isChecked());
  EXPECT_TRUE(page.buzzerBox()->isHidden());
  EXPECT_TRUE(page.alarmBox()->isChecked());
  EXPECT_EQ(page.alarmSpeedEdit()->text(), QStringLiteral("120"));
  EXPECT_TRUE(page.alarmSpeedEdit()->isEnabled());
  page.alarmBox()->setChecked(false);
  EXPECT_FALSE(page.alarmSpeedEdit()->isEnabled());
  page.fiveHzBox()->setChecked(true);
  EXPECT_FALSE(page.logEveryBox()->isEnabled());
  page.resize(page.sizeHint());
  EXPECT_TRUE(testsupport::saveScreenshot(page, tempPath() / "general.png"));

  // The 5 Hz switch of a 10 Hz model: the box is fixed and the criteria go.
  info.moreOptions[8] = 1;
  info.modelId = 4;
  CGPSConfigTXDlg switched;
  switched.ShowDevice(info);
  EXPECT_TRUE(switched.fiveHzBox()->isChecked());
  EXPECT_FALSE(switched.fiveHzBox()->isEnabled());
  EXPECT_EQ(switched.fiveHzNote()->text(), QStringLiteral("Switch is at 10Hz Mode"));
  EXPECT_FALSE(switched.fiveHzNote()->isHidden());
  EXPECT_FALSE(switched.logEveryBox()->isVisibleTo(&switched));
}

TEST_F(CGPSConfigTXDlgTest, DeviceNamesAreCheckedBeforeAnythingIsFilled) {
  struct Case {
    const char* name;
    QString text;
    bool accepted;
    const char* stored;
  };
  const Case cases[] = {
      {"spaces", QStringLiteral("My GPS 1"), true, "My_GPS_1"},
      {"empty", QString(), true, " "},
      {"32 characters", QString(32, QLatin1Char('a')), true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {"33 characters", QString(33, QLatin1Char('a')), false, ""},
      {"beyond Latin-1", QString::fromUtf16(u"Rad\u0142"), false, ""},
  };
  for (const Case& c : cases) {
    LoggerDeviceInfo info;
    fill(info);
    CGPSConfigTXDlg page;
    page.ShowDevice(info);
    page.deviceNameEdit()->setText(c.text);
    QString message;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      message = box->findChildren<QLabel*>().back()->text();
      box->Button(XMB::kIdOk)->click();
    });
    answerer.start(20);
    GPSConfigParams_S params;
    EXPECT_EQ(page.FillParams(params), c.accepted) << c.name;
    EXPECT_EQ(message.isEmpty(), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_STREQ(params.deviceName.GetStr(), c.stored) << c.name;
      EXPECT_TRUE(params.alarm) << c.name;
      EXPECT_EQ(params.alarmSpeed, 120) << c.name;
      EXPECT_EQ(params.vibrationDetector, 1) << c.name;
      EXPECT_EQ(params.buzzer, -1) << c.name;
      EXPECT_EQ(params.memoryFull, 0) << c.name;
    }
  }
}

}  // namespace

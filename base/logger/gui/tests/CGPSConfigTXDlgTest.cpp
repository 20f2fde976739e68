/*
 * Checks the settings page by itself, with no logger behind it. A LoggerDeviceInfo record goes in
 * through ShowDevice, which sets, hides or disables the widgets, and FillParams turns the widgets
 * back into GPSConfigParams_S after checking the device name. The command object handed to each
 * page makes the test fail as soon as the page runs a command.
 */
#include "CGPSConfigTXDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "CXDialogTemplate.h"
#include "GPSConfigParams.h"
#include "LoggerConfigCommands_V.h"
#include "LoggerDeviceInfo.h"
#include "QtAppTest.h"

namespace {

// Logger commands that a page showing and checking settings must not run.
class UnusedLoggerCommands : public LoggerConfigCommands_V {
 public:
  cmdResult_S* ConfigDevice(const GPSConfigParams_S&) override { return Unexpected("ConfigDevice"); }
  cmdResult_S* Reconnect(bool, int32_t, LoggerDeviceInfo&) override { return Unexpected("Reconnect"); }
  cmdResult_S* ClearDeviceLog() override { return Unexpected("ClearDeviceLog"); }
  cmdResult_S* ResetDevice(int32_t) override { return Unexpected("ResetDevice"); }

 private:
  // ADD_FAILURE marks the test as failed but lets it run on, so the page still needs a result to
  // read. The pointer returned refers to a member and stays valid as long as this object lives.
  cmdResult_S* Unexpected(const char* name) {
    ADD_FAILURE() << name << " ran";
    outcome_.status = 2;
    return &outcome_;
  }
  cmdResult_S outcome_;
};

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

  // A member of the fixture, so it outlives the pages that the tests build on it.
  UnusedLoggerCommands commands_;
};

TEST_F(CGPSConfigTXDlgTest, ShowsTheSwitchesTheLoggerHas) {
  LoggerDeviceInfo info;
  fill(info);
  CGPSConfigTXDlg page(commands_);
  page.ShowDevice(info);
  // The page is never shown, so isVisible would be false for all its widgets; isHidden tells which
  // ones the page itself has hidden.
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
  // The speed field follows the alarm box at once, without another ShowDevice.
  page.alarmBox()->setChecked(false);
  EXPECT_FALSE(page.alarmSpeedEdit()->isEnabled());
  // Ticking the 5 Hz box switches off the choice of a logging criterion in the same way.
  page.fiveHzBox()->setChecked(true);
  EXPECT_FALSE(page.logEveryBox()->isEnabled());
  page.resize(page.sizeHint());
  EXPECT_TRUE(testsupport::saveScreenshot(page, tempPath() / "general.png"));

  // The 5 Hz switch of a 10 Hz model: the box is fixed and the criteria go.
  info.moreOptions[8] = 1;
  info.modelId = 4;
  // A fresh page is used because the boxes of the first one were changed by hand above.
  CGPSConfigTXDlg switched(commands_);
  switched.ShowDevice(info);
  EXPECT_TRUE(switched.fiveHzBox()->isChecked());
  EXPECT_FALSE(switched.fiveHzBox()->isEnabled());
  EXPECT_EQ(switched.fiveHzNote()->text(), QStringLiteral("Switch is at 10Hz Mode"));
  EXPECT_FALSE(switched.fiveHzNote()->isHidden());
  // isVisibleTo also takes account of a hidden parent between the box and the page, which isHidden
  // on the box alone would miss.
  EXPECT_FALSE(switched.logEveryBox()->isVisibleTo(&switched));
}

TEST_F(CGPSConfigTXDlgTest, DeviceNamesAreCheckedBeforeAnythingIsFilled) {
  struct Case {
    const char* name;
    QString text;
    bool accepted;
    const char* stored;
  };
  // Spaces become underscores and an empty name becomes a single space. The length limit is 32
  // characters, tried on both sides, and the letter U+0142 lies above the Latin-1 range that ends
  // at U+00FF. The stored text counts only for accepted names.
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
    CGPSConfigTXDlg page(commands_);
    page.ShowDevice(info);
    page.deviceNameEdit()->setText(c.text);
    QString message;
    QTimer answerer;
    // A refused name opens a modal box inside FillParams, which does not return until the box is
    // closed. The timer fires in that box's own event loop, keeps the text and presses OK.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
      if (!box) return;
      message = box->findChildren<QLabel*>().back()->text();
      box->Button(XMB::kIdOk)->click();
    });
    // Must run before FillParams, as nothing after that call could close the box.
    answerer.start(20);
    GPSConfigParams_S params;
    EXPECT_EQ(page.FillParams(params), c.accepted) << c.name;
    // The user is told exactly when the name is refused, so the message is empty for each accepted
    // name.
    EXPECT_EQ(message.isEmpty(), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_STREQ(params.deviceName.GetStr(), c.stored) << c.name;
      EXPECT_TRUE(params.alarm) << c.name;
      EXPECT_EQ(params.alarmSpeed, 120) << c.name;
      EXPECT_EQ(params.vibrationDetector, 1) << c.name;
      // The buzzer box is hidden for this record, and its parameter is then -1 instead of 0 or 1.
      EXPECT_EQ(params.buzzer, -1) << c.name;
      // The record is shown with the overwrite button chosen, which comes back as 0.
      EXPECT_EQ(params.memoryFull, 0) << c.name;
    }
  }
}

}  // namespace

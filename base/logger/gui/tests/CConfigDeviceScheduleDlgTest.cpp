/*
 * Tests the schedule page by filling its rows, collecting them into LoggerSchedules and checking
 * the stored UTC values. The zone is put in the registry before a page is built, since the page's
 * bias is checked right after construction. The cases cover day shifts in both directions, spans
 * over midnight, the way back from stored to shown values, and a refused date.
 */
#include "CConfigDeviceScheduleDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <string>

#include "CRegistry.h"
#include "CXDialogTemplate.h"
#include "LoggerSchedules.h"
#include "QtAppTest.h"

namespace {

constexpr const char16_t* kOptions = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";

class CConfigDeviceScheduleDlgTest : public testsupport::QtAppTest {
 protected:
  static void setZone(const char16_t* name, bool daylight) {
    CRegistry registry(CRegistry::kCreate);
    // A failed ASSERT in this helper leaves the helper, not the test that called it.
    ASSERT_TRUE(
        registry.Open(kOptions, platform::RegKey::currentUser(), platform::kKeyRead | platform::kKeyWrite));
    registry[u"PresetScheduleTimeZone"] = name;
    registry[u"ScheduleDaylightSaving"].SetInt(daylight ? 1 : 0);
  }

  static void setRow(CConfigDeviceScheduleDlg::TimeRow& row, int startHour, int startMinute, int endHour,
                     int endMinute) {
    // List indexes double as hours and minutes: index 30 of the minute list is the text "30".
    row.enabled->setChecked(true);
    row.startHour->setCurrentIndex(startHour);
    row.startMinute->setCurrentIndex(startMinute);
    row.endHour->setCurrentIndex(endHour);
    row.endMinute->setCurrentIndex(endMinute);
  }

  static int64_t utcSeconds(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch();
  }
};

TEST_F(CConfigDeviceScheduleDlgTest, RowsAreStoredInUtcAndShownBackInLocalTime) {
  setZone(u"W. Europe Standard Time", false);
  CConfigDeviceScheduleDlg page;
  // UTC is local time plus the bias, so one hour east of UTC is -60. The May dates below use it
  // too, as the daylight flag is off.
  ASSERT_EQ(page.BiasMinutes(), -60);
  page.dateRow(0).date->setDate(QDate(2024, 5, 1));
  setRow(page.dateRow(0), 0, 30, 2, 0);
  // End before start runs over midnight.
  page.dateRow(1).date->setDate(QDate(2024, 5, 2));
  setRow(page.dateRow(1), 23, 0, 1, 0);
  // Monday 00:30 local is Sunday 23:30 UTC.
  page.weekRow(0).days[1]->setChecked(true);
  setRow(page.weekRow(0), 0, 30, 3, 30);
  EXPECT_TRUE(testsupport::saveScreenshot(page, tempPath() / "schedule.png"));

  LoggerSchedules schedules;
  ASSERT_TRUE(page.CollectSchedules(schedules));
  ASSERT_EQ(schedules.GetDateCount(), 2);
  // 1 May 00:30 less 60 minutes is 30 April 23:30 UTC. The value beside it is the length in
  // minutes: 00:30 to 02:00 is 90.
  EXPECT_EQ(schedules.GetDateAt(0)->startTime, utcSeconds(2024, 4, 30, 23, 30));
  EXPECT_EQ(schedules.GetDateAt(0)->value, 90);
  EXPECT_EQ(schedules.GetDateAt(1)->startTime, utcSeconds(2024, 5, 2, 22, 0));
  // 01:00 less 23:00 is -1320 minutes; a day of 1440 added gives 120.
  EXPECT_EQ(schedules.GetDateAt(1)->value, 120);
  ASSERT_EQ(schedules.GetWeekCount(), 1);
  // Bit 0 is Sunday. Monday, day 1, moved back a day becomes bit 0, so the set is 1.
  EXPECT_EQ(schedules.GetWeekAt(0)->daySet, 1);
  EXPECT_EQ(schedules.GetWeekAt(0)->hour, 23);
  EXPECT_EQ(schedules.GetWeekAt(0)->minute, 30);
  EXPECT_EQ(schedules.GetWeekAt(0)->value, 180);

  // A second page under the same zone must undo the conversion from the stored data alone.
  CConfigDeviceScheduleDlg shown;
  shown.ShowSchedules(schedules);
  EXPECT_EQ(shown.dateRow(0).date->date(), QDate(2024, 5, 1));
  EXPECT_EQ(shown.dateRow(0).startHour->currentText(), QStringLiteral("00"));
  EXPECT_EQ(shown.dateRow(0).startMinute->currentText(), QStringLiteral("30"));
  EXPECT_EQ(shown.dateRow(0).endHour->currentText(), QStringLiteral("02"));
  EXPECT_TRUE(shown.dateRow(1).enabled->isChecked());
  // The end is not stored but follows from start and length: 22:00 UTC plus 120 minutes is 00:00
  // UTC, 01:00 local.
  EXPECT_EQ(shown.dateRow(1).endHour->currentText(), QStringLiteral("01"));
  EXPECT_FALSE(shown.dateRow(2).enabled->isChecked());
  // The day shift is undone as well: the stored Sunday shows as Monday again.
  EXPECT_TRUE(shown.weekRow(0).days[1]->isChecked());
  EXPECT_FALSE(shown.weekRow(0).days[0]->isChecked());
  EXPECT_EQ(shown.weekRow(0).startHour->currentText(), QStringLiteral("00"));
  EXPECT_EQ(shown.weekRow(0).endHour->currentText(), QStringLiteral("03"));
}

TEST_F(CConfigDeviceScheduleDlgTest, WeeklyStartsPastMidnightMoveTheDaysForward) {
  setZone(u"Pacific Standard Time", true);
  CConfigDeviceScheduleDlg page;
  // Pacific standard time has a bias of 480; daylight saving takes off 60.
  ASSERT_EQ(page.BiasMinutes(), 420);
  // Saturday and Wednesday 20:00 local are Sunday and Thursday 03:00 UTC.
  page.weekRow(1).days[6]->setChecked(true);
  page.weekRow(1).days[3]->setChecked(true);
  // An end one hour before the start runs for 23 hours, the 1380 minutes expected below.
  setRow(page.weekRow(1), 20, 0, 19, 0);
  LoggerSchedules schedules;
  ASSERT_TRUE(page.CollectSchedules(schedules));
  ASSERT_EQ(schedules.GetWeekCount(), 1);
  // Saturday wraps round from day 6 to bit 0, value 1, and Wednesday moves from day 3 to bit 4,
  // value 16.
  EXPECT_EQ(schedules.GetWeekAt(0)->daySet, 1 | 16);
  EXPECT_EQ(schedules.GetWeekAt(0)->hour, 3);
  EXPECT_EQ(schedules.GetWeekAt(0)->value, 1380);
  // The zone choice is kept for the next time.
  CRegistry registry(0);
  // The page still exists here, so the choice must have been stored before its destructor runs.
  ASSERT_TRUE(registry.Open(kOptions, platform::RegKey::currentUser(), platform::kKeyQueryValue));
  EXPECT_EQ(std::u16string(registry[u"PresetScheduleTimeZone"].GetText()), u"Pacific Standard Time");
  EXPECT_EQ(registry[u"ScheduleDaylightSaving"].ToInt(), 1);
}

TEST_F(CConfigDeviceScheduleDlgTest, ADateBefore2009IsRefused) {
  setZone(u"UTC", false);
  CConfigDeviceScheduleDlg page;
  page.dateRow(1).date->setDate(QDate(2008, 12, 31));
  setRow(page.dateRow(1), 8, 0, 9, 0);
  QString message;
  QTimer answerer;
  // CollectSchedules does not return while its message box is open, so a timer firing in the box's
  // event loop has to read the text and press OK.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
    // Ticks that come before the box is open find no modal dialog and do nothing.
    if (!box) return;
    for (QLabel* label : box->findChildren<QLabel*>())
      if (!label->text().isEmpty()) message = label->text();
    box->Button(XMB::kIdOk)->click();
  });
  answerer.start(20);
  LoggerSchedules schedules;
  EXPECT_FALSE(page.CollectSchedules(schedules));
  // The number is the row's position counted from 1: row 1 is "Schedule 2", though it is the one
  // row filled in.
  EXPECT_EQ(message, QStringLiteral("Schedule 2 - Invalide Date"));
}

}  // namespace

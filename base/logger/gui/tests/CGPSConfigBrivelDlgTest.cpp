/*
 * Drives the logger settings dialog against the fixture's fake parameter logger. Each test lets
 * the dialog read the device, through ReadDevice or inside exec, or opens it without reading, then
 * acts through its widgets and ends it with accept or reject. The outcome is checked on two sides:
 * what the widgets show and what the fake logger's state holds afterwards. The fixture's timer
 * answers message boxes while a modal call blocks, so their texts, places and default buttons are
 * examined only after that call has returned.
 */
#include "CGPSConfigBrivelDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "LoggerDialogFixture.h"
#include "SavedWindowPlace.h"
#include "Screenshots.h"
#include "utText.h"

namespace {

using CGPSConfigBrivelDlgTest = LoggerDialogFixture;

TEST_F(CGPSConfigBrivelDlgTest, OpeningShowsTheLoggerSettingsAndUnitsConvert) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(dialog.imperialButton()->isChecked());
  EXPECT_FALSE(dialog.metricButton()->isChecked());
  // The logger keeps 70.0 kg; that is about 154.3 pounds, shown as the whole number 154.
  EXPECT_EQ(dialog.weightEdit()->text(), QStringLiteral("154"));
  EXPECT_EQ(dialog.weightUnitLabel()->text(), QStringLiteral("lbs"));
  EXPECT_EQ(dialog.timeZoneList()->count(), CGPSConfigBrivelDlg::kTimeZoneEntries);
  // These entries run downwards, the index being 12 minus the zone: +3 stands at 9, 0 at 12 and
  // -12 at 24.
  EXPECT_EQ(dialog.timeZoneList()->currentIndex(), 9);
  EXPECT_EQ(dialog.timeZoneList()->currentText(), QStringLiteral("+3"));
  EXPECT_EQ(dialog.timeZoneList()->itemText(12), QStringLiteral("0"));
  EXPECT_EQ(dialog.timeZoneList()->itemText(24), QStringLiteral("-12"));
  EXPECT_EQ(dialog.intervalEdit()->text(), QStringLiteral("5"));
  // The fixture fills kMemoryRecords / 4 records, hence 25 percent.
  EXPECT_EQ(dialog.memoryBar()->value(), 25);
  EXPECT_EQ(dialog.memoryLabel()->text(), QStringLiteral("25 % Memory Used"));
  EXPECT_TRUE(testsupport::saveScreenshot(dialog, tempPath() / "config.png"));

  // Each switch converts the weight: 154 pounds is about 69.85 kg and shows as 70, and 70 kg goes
  // back to 154.
  dialog.metricButton()->click();
  EXPECT_EQ(dialog.weightEdit()->text(), QStringLiteral("70"));
  EXPECT_EQ(dialog.weightUnitLabel()->text(), QStringLiteral("kg"));
  dialog.imperialButton()->click();
  EXPECT_EQ(dialog.weightEdit()->text(), QStringLiteral("154"));
  EXPECT_EQ(dialog.weightUnitLabel()->text(), QStringLiteral("lbs"));
}

TEST_F(CGPSConfigBrivelDlgTest, OkWritesTheChangedSettings) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  // The entry is looked up by its text, so the test does not depend on the order of the list.
  dialog.timeZoneList()->setCurrentIndex(dialog.timeZoneList()->findText(QStringLiteral("-5")));
  dialog.intervalEdit()->setText(QStringLiteral("10"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages_.empty());
  const FakeParamLogger::State state = logger_->state();
  EXPECT_EQ(state.timeZone, "-5");
  // The weight is worked out from the pounds shown, not from the value read: 154 pounds is about
  // 69.85 kg, written with one decimal as 69.9. An OK without touching the weight therefore turns
  // 70.0 into 69.9 for an imperial user.
  EXPECT_EQ(state.weight, "69.9");
  EXPECT_EQ(state.unitFlag, 1);
  EXPECT_EQ(state.unitFlag2, 1);
  EXPECT_EQ(state.logMode, 10);
}

TEST_F(CGPSConfigBrivelDlgTest, MetricOkKeepsAnUnchangedZoneAndWritesKilograms) {
  FakeParamLogger::State state = logger_->state();
  // A half-hour zone has no entry of its own in the list, so the dialog shows the whole hour +5
  // for it.
  state.timeZone = "5.5";
  state.unitFlag = 0;
  logger_->setState(state);
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  EXPECT_EQ(dialog.timeZoneList()->currentText(), QStringLiteral("+5"));
  EXPECT_EQ(dialog.weightEdit()->text(), QStringLiteral("70"));
  dialog.weightEdit()->setText(QStringLiteral("72"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  state = logger_->state();
  // The selection was not changed, so the logger still holds 5.5; writing the shown text would
  // have cost the half hour.
  EXPECT_EQ(state.timeZone, "5.5");
  // Compared as a number, so the test does not fix how many decimals are written.
  EXPECT_NEAR(utAtof(state.weight.c_str()), 72.0, 1e-9);
  EXPECT_EQ(state.unitFlag, 0);
  EXPECT_EQ(state.logMode, 5);
}

TEST_F(CGPSConfigBrivelDlgTest, AnEmptyIntervalIsWrittenAsZeroWithTheRest) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  // An empty interval brings up no message and becomes 0. The zone is changed as well to show that
  // the other settings still reach the logger.
  dialog.intervalEdit()->clear();
  dialog.timeZoneList()->setCurrentIndex(dialog.timeZoneList()->findText(QStringLiteral("-5")));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(logger_->state().logMode, 0);
  EXPECT_EQ(logger_->state().timeZone, "-5");
}

TEST_F(CGPSConfigBrivelDlgTest, ARefusedWriteShowsTheErrorAndStillCloses) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  // The dialog has to be visible first; otherwise the later check that it is closed would hold for
  // a dialog that was never opened.
  dialog.show();
  dialog.timeZoneList()->setCurrentIndex(dialog.timeZoneList()->findText(QStringLiteral("-5")));
  logger_->IgnoreParameter(11);
  dialog.accept();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to write data into GPS module!"));
  EXPECT_FALSE(dialog.isVisible());
  // The result is Accepted even though the write failed, so a caller cannot tell the failure from
  // the result.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Settings are sent one after another and nothing is taken back: the zone sent before the
  // failing parameter stays changed.
  EXPECT_EQ(logger_->state().timeZone, "-5") << "written before the weight";
}

TEST_F(CGPSConfigBrivelDlgTest, AnUnreadableLoggerEndsTheDialogAfterTheMessage) {
  // Here exec reads the device itself. A parameter left unanswered while reading gives the same
  // text as a failed write, and exec returns without leaving the dialog open.
  logger_->IgnoreParameter(16);
  CGPSConfigBrivelDlg dialog;
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to write data into GPS module!"));
}

// The device is read before the dialog opens: a logger that does not answer is told over the main
// window that opened the dialog, not at the screen's corner.
TEST_F(CGPSConfigBrivelDlgTest, TheMessageOfALoggerThatCannotBeReadOpensOverTheMainWindow) {
  LoggerLinkSettings{false, LoggerLinkSettings::Read().comPort + 7}.Write();
  QWidget frame;
  // The frame stands away from the screen's corner, so a box placed at the corner would have its
  // centre outside it.
  frame.setGeometry(200, 150, 500, 400);
  frame.show();
  CGPSConfigBrivelDlg dialog(&frame);
  boxPlaces_.clear();
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Failed to connect GPS module!"));
  ASSERT_EQ(boxPlaces_.size(), 1u);
  // Only the centre must lie within the frame, so the check does not depend on the size of the
  // box.
  EXPECT_TRUE(frame.frameGeometry().contains(boxPlaces_[0].center()))
      << boxPlaces_[0].x() << "," << boxPlaces_[0].y();
}

TEST_F(CGPSConfigBrivelDlgTest, CancelSendsNothing) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  // Counted after ReadDevice, because reading sends requests too; from here on the number must
  // stay the same.
  const size_t requests = logger_->state().requests.size();
  dialog.timeZoneList()->setCurrentIndex(0);
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(logger_->state().requests.size(), requests);
}

TEST_F(CGPSConfigBrivelDlgTest, ClearLogAfterYesEmptiesTheMemory) {
  CGPSConfigBrivelDlg dialog;
  ASSERT_TRUE(dialog.ReadDevice());
  // The fixture clicks the box's first button, which starts the clear, while No is the default
  // button.
  dialog.clearLogButton()->click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], QStringLiteral("Are you sure you want to clear all data?"));
  EXPECT_EQ(defaults_[0], XMB::kIdNo) << "a clear of the logger is not the default";
  EXPECT_EQ(logger_->state().clears, 1);
  EXPECT_EQ(logger_->state().records, 0u);
  EXPECT_EQ(dialog.memoryBar()->value(), 0);
  EXPECT_EQ(dialog.memoryLabel()->text(), QStringLiteral("0 % Memory Used")) << "the text follows the bar";
  dialog.show();
  KeepScreenshot(dialog, "gps-settings-after-clear.png");
}

TEST_F(CGPSConfigBrivelDlgTest, OpensWhereItWasLastClosed) {
  // A section of its own keeps the position stored here apart from those stored under other
  // sections.
  SavedWindowPlace::SetProfileSection(u"Software\\Kestav Applications\\Velorit\\Test-dialog-positions");
  QRect place;
  {
    CGPSConfigBrivelDlg dialog;
    dialog.show();
    dialog.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(40, 30));
    // Taken while the dialog is still open, since closing it with reject is what stores the place
    // for the next one.
    place = dialog.geometry();
    dialog.reject();
  }
  CGPSConfigBrivelDlg next;
  EXPECT_EQ(next.geometry(), place);
  // The section is set for the whole class, so it is put back for later tests. Only EXPECT checks
  // stand above, so a failed one does not skip this line.
  SavedWindowPlace::SetProfileSection(nullptr);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace

namespace {

// The rule of the trip program: a zone outside the list shows "0".
CGPSConfigBrivelDlg::Rules TripRules() { return {true}; }

using CGPSConfigBrivelDlgRulesTest = LoggerDialogFixture;

TEST_F(CGPSConfigBrivelDlgRulesTest, AZoneOutsideTheListShowsZeroAndIsWrittenAsZero) {
  FakeParamLogger::State state = logger_->state();
  state.timeZone = "13";
  logger_->setState(state);
  CGPSConfigBrivelDlg plain;
  ASSERT_TRUE(plain.ReadDevice());
  // Without the trip rule a zone of 13 selects nothing at all, which Qt reports as index -1.
  EXPECT_EQ(plain.timeZoneList()->currentIndex(), -1);
  CGPSConfigBrivelDlg dialog(nullptr, TripRules());
  ASSERT_TRUE(dialog.ReadDevice());
  EXPECT_EQ(dialog.timeZoneList()->currentText(), QStringLiteral("0"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Unlike the 5.5 kept above, the zone is replaced here by an OK without any change by the user:
  // 13 becomes 0.
  EXPECT_EQ(logger_->state().timeZone, "0");
}

}  // namespace

/*
 * Drives the calendar control with mouse, key and focus events and checks its grid dates,
 * selection, scroll position and notices. The fixture shows four weeks with Monday 2024-05-06
 * selected, lets the first notice pass and sets the count to 0, so each test starts from the same
 * state. Notices come later through the event loop, so the tests wait for them and do not read the
 * count right after an event.
 */
#include "velorit/ui/charts/CCalendarCtrl.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "velorit/ui/charts/tests/ChartsFixture.h"

namespace {

// Records what the control reports through its two virtual hooks, so that the tests can count
// notices and read the days double-clicked.
class CountingCalendar : public CCalendarCtrl {
 public:
  using CCalendarCtrl::CCalendarCtrl;
  int notices = 0;
  std::vector<QDate> doubleClicked;

 protected:
  void OnSelectionChanged() override { ++notices; }
  void OnDateDblClk(const QDate& day) override { doubleClicked.push_back(day); }
};

class CCalendarCtrlTest : public ChartsFixture {
 protected:
  CCalendarCtrlTest() {
    calendar.resize(900, 500);
    calendar.show();
    calendar.SetCurrentDate(QDate(2024, 5, 6), true);
    // Lets the start's notice go by.
    Wait(300);
    calendar.notices = 0;
  }
  // Row 0 is the top visible week and column 0 its Sunday; the point is in the calendar's own
  // coordinates.
  QPoint Cell(int row, int column) const { return calendar.DayCellRect(row, column).center(); }
  // Runs the event loop for the time given, where a plain sleep would keep timers and notices from
  // being delivered.
  static void Wait(int ms) {
    bool done = false;
    QTimer::singleShot(ms, [&] { done = true; });
    waitFor([&] { return done; });
  }
  CountingCalendar calendar;
};

TEST_F(CCalendarCtrlTest, TheGridStartsOnTheSundayOfTheWeekAndLabelsTheWeekdays) {
  EXPECT_EQ(calendar.CellDate(0, 0), QDate(2024, 5, 5));
  // Row 3, column 6 lies 3 * 7 + 6 = 27 days after 5 May.
  EXPECT_EQ(calendar.CellDate(3, 6), QDate(2024, 6, 1));
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{QDate(2024, 5, 6)});
  // QColor::rgb() sets an opaque alpha byte; the masks below drop it, as the pixels read are
  // compared without alpha.
  const QImage image = calendar.grab().toImage();
  // The header's bottom row is the deepest blue over the days and green over the summary.
  EXPECT_EQ(At(image, 5, 19), QColor(180, 205, 255).rgb() & 0xFFFFFF);
  EXPECT_EQ(At(image, calendar.SummaryCellRect(0).center().x(), 19), QColor(180, 255, 205).rgb() & 0xFFFFFF);
  // The selected day is green below its label.
  const QRect selected = calendar.DayCellRect(0, 1);
  EXPECT_EQ(At(image, selected.left() + 5, selected.bottom() - 5), QColor(217, 255, 229).rgb() & 0xFFFFFF);
}

TEST_F(CCalendarCtrlTest, NoNoticeWhileTheButtonIsHeldAndOneAfterTheRelease) {
  QTest::mousePress(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(1, 1));
  QTest::mouseMove(&calendar, Cell(2, 3));
  // Long enough for a notice to come, were it not held back by the pressed button.
  Wait(400);
  EXPECT_EQ(calendar.notices, 0);
  QTest::mouseRelease(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(2, 3));
  EXPECT_TRUE(waitFor([&] { return calendar.notices == 1; }));
  // A second wait, to show that no further notice follows the first.
  Wait(400);
  EXPECT_EQ(calendar.notices, 1);
  // The drag runs from 13 May to 22 May; the two ends stand for the range.
  EXPECT_EQ(calendar.GetSelectedDates().front(), calendar.CellDate(1, 1));
  EXPECT_EQ(calendar.GetSelectedDates().back(), calendar.CellDate(2, 3));
}

TEST_F(CCalendarCtrlTest, CtrlClicksMakeASetThatAHeaderClickEmpties) {
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(1, 2));
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::ControlModifier, Cell(2, 4));
  // The day of the plain click joins the set with the Ctrl-clicked one: 14 and 23 May.
  EXPECT_EQ(calendar.GetSelectedDates(), (std::vector<QDate>{calendar.CellDate(1, 2), calendar.CellDate(2, 4)}));
  EXPECT_FALSE(calendar.Selection().IsDragging());
  // Right and middle clicks, with or without Ctrl, keep the set.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    for (Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ControlModifier}) {
      QTest::mouseClick(&calendar, button, modifier, Cell(3, 1));
      EXPECT_EQ(calendar.GetSelectedDates(), (std::vector<QDate>{calendar.CellDate(1, 2), calendar.CellDate(2, 4)}))
          << "button " << button << ", modifier " << modifier;
    }
  }
  // A point 10 px down lies in the header, which holds no day. The set is dropped and the
  // selection falls back to the day clicked last, 23 May.
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{calendar.CellDate(2, 4)});
}

TEST_F(CCalendarCtrlTest, CtrlSpaceTogglesTheFocusDayAndArrowsMoveIt) {
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(1, 6));
  // Shift extends from Saturday 18 May across the row's end to Sunday 19 May.
  QTest::keyClick(&calendar, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(calendar.GetSelectedDates(), (std::vector<QDate>{calendar.CellDate(1, 6), calendar.CellDate(2, 0)}));
  // The toggle starts a set with the focus day, 19 May, and the set takes the place of the range
  // while it has members.
  QTest::keyClick(&calendar, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{calendar.CellDate(2, 0)});
  // An empty set leaves the range again.
  QTest::keyClick(&calendar, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(calendar.GetSelectedDates(), (std::vector<QDate>{calendar.CellDate(1, 6), calendar.CellDate(2, 0)}));
  // With the focus day scrolled out of view, the top-left day is toggled.
  const QDate focus = calendar.Selection().Focus();
  // Moves the view five weeks on without selecting, so the focus day is no longer among the four
  // rows shown.
  calendar.SetCurrentDate(calendar.TopDate().addDays(35), false);
  QTest::keyClick(&calendar, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{calendar.CellDate(0, 0)});
  EXPECT_EQ(calendar.Selection().Focus(), focus);
  // Toggles the same day out, so that no set is left over for the steps that follow.
  QTest::keyClick(&calendar, Qt::Key_Space, Qt::ControlModifier);
  calendar.SetCurrentDate(focus, true);
  // Down from the last row scrolls a week.
  const QDate top = calendar.TopDate();
  const int position = calendar.ScrollPosition();
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(3, 2));
  const QDate clicked = calendar.CellDate(3, 2);
  // The day a week later would lie below the last row, so the view and the scroll position both
  // move on by one week.
  QTest::keyClick(&calendar, Qt::Key_Down);
  EXPECT_EQ(calendar.TopDate(), top.addDays(7));
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{clicked.addDays(7)});
  EXPECT_EQ(calendar.ScrollPosition(), position + 1);
}

TEST_F(CCalendarCtrlTest, SelectingADayMovesTheScrollBarByWholeWeeks) {
  // The expected positions are tied to the current date, so this test works from the clock and not
  // from the fixture's days in May 2024.
  const QDate today = QDate::currentDate();
  calendar.SetCurrentDate(today.addDays(7), true);
  EXPECT_EQ(calendar.ScrollPosition(), 55);
  EXPECT_EQ(calendar.ScrollBar()->value(), 55);
  calendar.SetCurrentDate(today.addDays(-7), true);
  EXPECT_EQ(calendar.ScrollPosition(), 54);
  EXPECT_EQ(calendar.ScrollBar()->value(), 54);
}

TEST_F(CCalendarCtrlTest, DaysOutsideTheUsableYearsChangeNeitherViewNorSelection) {
  // The last day before 2000 and the first after 2035 test both limits at their edges.
  for (const QDate& day : {QDate(1999, 12, 31), QDate(2036, 1, 1)}) {
    calendar.SetCurrentDate(day, true);
    // TopDate is the day that was set, a Monday, and not the Sunday on which the grid starts.
    EXPECT_EQ(calendar.TopDate(), QDate(2024, 5, 6));
    EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{QDate(2024, 5, 6)});
  }
  // The week holding 2000-01-01 shows 1999-12-26 .. 31, which cannot be picked.
  calendar.SetCurrentDate(QDate(2000, 1, 1), true);
  // The first row starts on Sunday 1999-12-26, so column 2 is 28 December, a day before the limit.
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(0, 2));
  EXPECT_EQ(calendar.GetSelectedDates(), std::vector<QDate>{QDate(2000, 1, 1)});
  EXPECT_EQ(At(calendar.grab().toImage(), Cell(0, 2).x(), Cell(0, 2).y() + 20), 0xFFE1E1u);
}

// After a loss of focus the key's release may never reach the control. Its busy state has to end
// with the focus, or the notice held back would stay away.
TEST_F(CCalendarCtrlTest, LosingTheFocusWithAKeyDownClearsBusy) {
  QLineEdit other;
  other.show();
  calendar.setFocus();
  QTest::keyPress(&calendar, Qt::Key_Left);
  EXPECT_TRUE(calendar.IsBusy());
  // Sent straight to the control, so the test does not depend on the window system moving the
  // focus.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&calendar, &out);
  EXPECT_FALSE(calendar.IsBusy());
  EXPECT_TRUE(waitFor([&] { return calendar.notices == 1; }));
}

TEST_F(CCalendarCtrlTest, ADoubleClickReportsTheDay) {
  QTest::mouseDClick(&calendar, Qt::LeftButton, Qt::NoModifier, Cell(2, 5));
  EXPECT_EQ(calendar.doubleClicked, std::vector<QDate>{calendar.CellDate(2, 5)});
}

}  // namespace

/*
 * Checks how clicks, drags and key moves become a list of dates, and how dates turn into scroll
 * positions and keys in seconds. A selection is either a range between anchor and focus or a set
 * of single days built with Ctrl, and SelectedDates answers for the one in force, in date order.
 * Both forms stop at 42 days. A plain release empties the set and brings the range back.
 */
#include "velorit/ui/charts/CalendarSelection.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>
#include <ctime>

#include "ScopedEnv.h"

namespace {

// A Monday far enough from the usable years' limits that the offsets used below, from -60 to +100
// days, stay inside them.
const QDate kDay(2024, 5, 6);

// The first day counts, so 42 days from a date end 41 days after it.
std::vector<QDate> Days(const QDate& first, int count) {
  std::vector<QDate> days;
  for (int i = 0; i < count; ++i) days.push_back(first.addDays(i));
  return days;
}

TEST(CalendarSelectionTest, ADragOverMoreThan42DaysKeepsTheAnchor41DaysBehindTheFocus) {
  CalendarSelection selection;
  ASSERT_TRUE(selection.BeginDrag(kDay));
  // The focus follows the pointer and the anchor gives way: 50 - 41 = 9. Dragged back to -60, the
  // anchor lies on the other side, at -60 + 41 = -19.
  selection.DragTo(kDay.addDays(50));
  EXPECT_EQ(selection.Focus(), kDay.addDays(50));
  EXPECT_EQ(selection.Anchor(), kDay.addDays(9));
  selection.DragTo(kDay.addDays(-60));
  EXPECT_EQ(selection.Anchor(), kDay.addDays(-19));
  selection.Release(kDay.addDays(-60));
  EXPECT_FALSE(selection.IsDragging());
  EXPECT_EQ(selection.SelectedDates(), Days(kDay.addDays(-60), 42));
}

TEST(CalendarSelectionTest, TheFirstCtrlClickAfterAPlainSelectionGivesTwoDaysInDateOrder) {
  CalendarSelection selection;
  selection.SelectDay(kDay);
  // The day selected plainly joins the set together with the clicked one, so one Ctrl click
  // already gives two days.
  ASSERT_TRUE(selection.CtrlClick(kDay.addDays(-3)));
  EXPECT_EQ(selection.SelectedDates(), (std::vector<QDate>{kDay.addDays(-3), kDay}));
  ASSERT_TRUE(selection.CtrlClick(kDay.addDays(2)));
  ASSERT_TRUE(selection.CtrlClick(kDay.addDays(-1)));
  EXPECT_EQ(selection.SelectedDates(),
            (std::vector<QDate>{kDay.addDays(-3), kDay.addDays(-1), kDay, kDay.addDays(2)}));
  // A second Ctrl click on a day of the set takes it out.
  ASSERT_TRUE(selection.CtrlClick(kDay));
  EXPECT_EQ(selection.SelectedDates(), (std::vector<QDate>{kDay.addDays(-3), kDay.addDays(-1), kDay.addDays(2)}));
}

TEST(CalendarSelectionTest, SpaceTogglesTheFocusDayAndTheSetStopsAt42) {
  CalendarSelection selection;
  selection.SelectDay(kDay);
  // A plain selection leaves the set empty, so the first toggle adds the focus day and the second
  // takes it out again.
  ASSERT_TRUE(selection.ToggleDay(selection.Focus()));
  EXPECT_EQ(selection.SetSize(), 1u);
  ASSERT_TRUE(selection.ToggleDay(selection.Focus()));
  EXPECT_EQ(selection.SetSize(), 0u);
  // The days lie two apart and none repeats, so no click removes an earlier day and only the limit
  // can hold the size at 42.
  for (int i = 1; i <= 50; ++i) selection.CtrlClick(kDay.addDays(2 * i));
  EXPECT_EQ(selection.SetSize(), 42u);
  EXPECT_EQ(selection.SelectedDates().size(), 42u);
}

TEST(CalendarSelectionTest, DaysOutsideTheUsableYearsAreRefused) {
  struct Case {
    QDate day;
    bool usable;
  };
  for (const Case& c : {Case{QDate(1999, 12, 31), false}, Case{QDate(2000, 1, 1), true},
                        Case{QDate(2035, 12, 31), true}, Case{QDate(2036, 1, 1), false}}) {
    SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
    CalendarSelection selection;
    // Gives the focus a known day, so that a refused move can be seen to leave it there.
    selection.SelectDay(kDay);
    EXPECT_EQ(CalendarSelection::IsUsable(c.day), c.usable);
    EXPECT_EQ(selection.BeginDrag(c.day), c.usable);
    // An invalid date means a release over no day; it still ends the drag before the next check.
    selection.Release(QDate());
    selection.SelectDay(kDay);
    EXPECT_EQ(selection.CtrlClick(c.day), c.usable);
    selection.SelectDay(kDay);
    selection.MoveFocus(c.day, false, false);
    EXPECT_EQ(selection.Focus(), c.usable ? c.day : kDay);
  }
}

TEST(CalendarSelectionTest, EveryReleaseEndsTheDragAndAPlainOneEmptiesTheSet) {
  CalendarSelection selection;
  selection.SelectDay(kDay);
  selection.CtrlClick(kDay.addDays(1));
  ASSERT_TRUE(selection.BeginDrag(kDay.addDays(3)));
  selection.DragTo(kDay.addDays(5));
  selection.CtrlClick(kDay.addDays(7));
  EXPECT_FALSE(selection.IsDragging()) << "the Ctrl release ends the drag too";
  // Without a drag in progress this must change nothing, so the focus stays on day 7.
  selection.DragTo(kDay.addDays(9));
  EXPECT_EQ(selection.Focus(), kDay.addDays(7));
  // A plain release on nothing (the header): the set empties, the range is the last Ctrl day.
  selection.Release(QDate());
  EXPECT_EQ(selection.SetSize(), 0u);
  EXPECT_EQ(selection.SelectedDates(), std::vector<QDate>{kDay.addDays(7)});
}

TEST(CalendarSelectionTest, KeyMovesWithShiftExtendAndWithCtrlStartASet) {
  CalendarSelection selection;
  selection.SelectDay(kDay);
  // The flags are Ctrl, then Shift. With Shift the anchor stays on kDay while the focus moves on,
  // which gives three days after two moves.
  selection.MoveFocus(kDay.addDays(1), false, true);
  selection.MoveFocus(kDay.addDays(2), false, true);
  EXPECT_EQ(selection.SelectedDates(), Days(kDay, 3));
  // With Ctrl the focus moves to day 3 without selecting it; that day joins only when it is
  // toggled.
  selection.MoveFocus(kDay.addDays(3), true, false);
  EXPECT_EQ(selection.SelectedDates(), std::vector<QDate>{kDay}) << "the anchor starts the set";
  EXPECT_EQ(selection.Toggled(), kDay.addDays(3));
  selection.ToggleDay(selection.Focus());
  EXPECT_EQ(selection.SelectedDates(), (std::vector<QDate>{kDay, kDay.addDays(3)}));
}

TEST(CalendarSelectionTest, TheScrollPositionCountsWholeWeeksOfWholeDays) {
  const QDateTime now(QDate(2024, 5, 6), QTime(9, 30));
  // Counted from 9:30, 13 May at midnight is only 6 days and 14.5 hours away, yet it must count as
  // a full week. 21 May is 15 days ahead, which gives two whole weeks: 55 + 2 = 57.
  EXPECT_EQ(CalendarScrollFor(QDate(2024, 5, 13), now, 55), 55);
  EXPECT_EQ(CalendarScrollFor(QDate(2024, 4, 29), now, 55), 54);
  EXPECT_EQ(CalendarScrollFor(QDate(2024, 5, 21), now, 55), 57);
  EXPECT_EQ(CalendarScrollFor(QDate(2024, 5, 6), now, 55), 55);
}

// Each zone's days around a change: the key is the first moment of the local day (from zdump -v).
struct ZoneCase {
  const char* zone;
  // Three days before changeDay, so the seven days tested have the change in their middle.
  QDate first;
  QDate changeDay;
  const char* changeDayStartUtc;
};

TEST(CalendarSelectionTest, DaysAroundDaylightSavingChangesKeepOneKeyAndAreListedOnce) {
  // In São Paulo the clock jumped from 0:00 to 1:00 that day, so the day began at 1:00 local time,
  // 03:00 UTC. The Berlin changes come after midnight, so those days begin at 0:00 with the old
  // offset.
  for (const ZoneCase& c : {ZoneCase{"America/Sao_Paulo", QDate(2018, 11, 1), QDate(2018, 11, 4), "2018-11-04T03:00:00Z"},
                            ZoneCase{"Europe/Berlin", QDate(2024, 3, 28), QDate(2024, 3, 31), "2024-03-30T23:00:00Z"},
                            ZoneCase{"Europe/Berlin", QDate(2024, 10, 24), QDate(2024, 10, 27), "2024-10-26T22:00:00Z"}}) {
    SCOPED_TRACE(c.zone);
    testsupport::ScopedEnv tz("TZ", c.zone);
    // The C library rereads TZ only when told to.
    tzset();
    EXPECT_EQ(CalendarSelection::KeyOf(c.changeDay),
              QDateTime::fromString(QLatin1String(c.changeDayStartUtc), Qt::ISODate).toSecsSinceEpoch());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(CalendarSelection::DayOfKey(CalendarSelection::KeyOf(c.first.addDays(i))), c.first.addDays(i));
    CalendarSelection selection;
    ASSERT_TRUE(selection.BeginDrag(c.first));
    selection.Release(c.first.addDays(6));
    EXPECT_EQ(selection.SelectedDates(), Days(c.first, 7));
    selection.SelectDay(c.first.addDays(6));
    // Walks back one day at a time from the last day, so the range is also built across the change
    // in the other direction.
    for (int i = 0; i < 6; ++i) selection.MoveFocus(c.first.addDays(5 - i), false, true);
    EXPECT_EQ(selection.SelectedDates(), Days(c.first, 7));
  }
  // The last ScopedEnv is gone by now, so this makes the C library take up the TZ that holds
  // outside the loop.
  tzset();
}

}  // namespace

/*
 * Checks the track list from its texts up to the dialog that shows it. TrackRowText turns times
 * and tracks into cell texts for a given bias, unit system and locale; the grid's model holds the
 * ticks, and the header box and the dialog's OK button follow them. The dialog test goes through
 * one long series of clicks and ticks, so each step depends on the state the one before it left.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/TrackRowText.h"
#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "vrkObjOps.h"

namespace {

class TrackGridTest : public TripFixture {
 protected:
  // Turns Unix seconds into the 64-bit file time that the row texts are made from; callers split
  // it into its high and low 32 bits.
  static uint64_t FileTime(int64_t unixSeconds) {
    utFileTime_C time;
    time.SetFromUnix(unixSeconds, 0);
    return time.Value();
  }
};

TEST_F(TrackGridTest, TimesShowTheDisplayBiasInTheLocalesShortDateAndItsTimeWithSeconds) {
  struct Case {
    QLocale locale;
    int64_t utc;
    int32_t bias;
    const char* text;
  };
  // 2024-03-01 00:30:07 UTC.
  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  // The bias is in minutes and is subtracted from UTC: -480 moves 00:30:07 on to 08:30:07, while
  // 60 moves it back over midnight to 23:30:07 on 29 February, 2024 being a leap year.
  const Case cases[] = {{british, 1709253007, -480, "01/03/2024 08:30:07"},
                        {british, 1709253007, 60, "29/02/2024 23:30:07"},
                        {british, 1709253007, 0, "01/03/2024 00:30:07"},
                        {QLocale(QLocale::English, QLocale::UnitedStates), 1709253007, -480, "3/1/24 8:30:07 AM"},
                        {QLocale::c(), 1709253007, 0, "1 Mar 2024 00:30:07"}};
  for (const Case& c : cases) {
    const uint64_t time = FileTime(c.utc);
    EXPECT_EQ(TrackRowText::TimeText(static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time), c.bias, c.locale)
                  .toStdString(),
              c.text)
        << c.locale.name().toStdString() << " " << c.bias;
  }
}

TEST_F(TrackGridTest, RowsShowMilesAndNoTimesWithoutLeavingTheUnitSystemChanged) {
  vrkLine_C* timed = AddLine(u"timed", 8.0, 40);
  vrkLine_C* bare = CreateLine(project_, u"bare", lineType_, nullptr, nullptr);
  // The shared unit system is set to 0 while the row is asked for in system 1. The row must come
  // out in miles and the shared value must still be 0 afterwards.
  duUnits_C::Instance().SetDistanceSystem(0);
  const QStringList miles = TrackRowText::RowTexts(timed, 0, 1, QLocale::c());
  EXPECT_TRUE(miles[3].endsWith(QStringLiteral(" mi"))) << miles[3].toStdString();
  EXPECT_FALSE(miles[1].isEmpty());
  EXPECT_EQ(duUnits_C::Instance().GetDistanceSystem(), 0);
  const QStringList none = TrackRowText::RowTexts(bare, 0, 0, QLocale::c());
  EXPECT_EQ(none[0], QStringLiteral("bare"));
  // A track without points has no start or end, so its time cells stay blank instead of showing
  // the date of a zero time.
  EXPECT_TRUE(none[1].isEmpty());
  EXPECT_TRUE(none[2].isEmpty());
}

TEST_F(TrackGridTest, TheDialogKeepsOkInStepWithTheTicksAndTheHeaderBox) {
  for (const char16_t* name : {u"one", u"two", u"three"}) AddLine(name, 8.0, 3);
  utList_C<vrkLine_C*> tracks;
  project_->GetLines(tracks, nullptr, true);
  CSelectTrackDlg dialog(&tracks);
  dialog.SetLabelString(IDS_SELECT_TRACKS_TO_MERGE);
  dialog.show();
  EXPECT_EQ(dialog.Label()->text(), QStringLiteral("Please select two or more tracks to merge into one track:"));
  CSelTrackGridListWnd* grid = dialog.Grid();
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_TRUE(grid->Model()->HeaderChecked());
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  const auto clickHeaderAt = [&](const QPointF& at) {
    // The events go to the header's viewport because a Qt scroll area receives its mouse input
    // there. The release carries NoButton, as the left button is already up by then.
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->Header()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->Header()->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->Header()->viewport(), &press);
    QCoreApplication::sendEvent(grid->Header()->viewport(), &release);
  };
  const auto clickHeaderBox = [&] { clickHeaderAt(grid->Header()->BoxRect().center()); };
  // A click in the box's header cell beside the box changes nothing.
  const QRect box = grid->Header()->BoxRect();
  // The click below lands at x = 1, which is beside the box only if the box starts further right.
  ASSERT_GT(box.left(), 1);
  clickHeaderAt(QPointF(1, box.center().y()));
  EXPECT_EQ(grid->Model()->CheckedCount(), 3) << "a click beside the header box";
  EXPECT_TRUE(grid->Model()->HeaderChecked());
  clickHeaderBox();
  EXPECT_EQ(grid->Model()->CheckedCount(), 0);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  grid->Model()->setData(grid->Model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // One row of three is ticked here, and a click on the box then ticks all of them instead of
  // clearing the one.
  clickHeaderBox();
  EXPECT_EQ(grid->Model()->CheckedCount(), 3);
  grid->Model()->setData(grid->Model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  utList_C<vrkLine_C*> ticked;
  EXPECT_EQ(grid->TickedTracks(ticked), 2);
  utListNode_S* first = ticked.GetHeadPosition();
  // With row 0 unticked, rows 1 and 2 remain, and they are returned in row order.
  EXPECT_EQ(utList_C<vrkLine_C*>::GetNext(first), grid->RowTrack(1));
  // A new fill ticks every row again.
  grid->FillTracks();
  EXPECT_EQ(grid->Model()->CheckedCount(), 3);
  EXPECT_TRUE(testsupport::saveScreenshot(dialog, tempPath() / "select-track.png"));
}

TEST_F(TrackGridTest, AnEmptyListGivesTheHeaderAloneTicked) {
  const utList_C<vrkLine_C*> none;
  CSelectTrackDlg dialog(&none);
  EXPECT_EQ(dialog.Grid()->RowCount(), 0);
  EXPECT_EQ(dialog.Grid()->Model()->columnCount(), 5);
  // The header counts as ticked although there is no row, so OK has to go by the number of ticked
  // rows and not by the header box.
  EXPECT_TRUE(dialog.Grid()->Model()->HeaderChecked());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.Grid()->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Track Name"));
}

}  // namespace

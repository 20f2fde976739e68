/*
 * Drives the choice of ignored laps from the work area's button down to the stored marks, and the
 * dialog by itself. Most of the tests replace the dialog with a selectIgnored callback, which gets
 * the lap texts and a flag for each lap and returns true for OK or false for Cancel. The work area
 * then renumbers the laps, rebuilds its page and stores the marks with the track, where the next
 * update finds them. The last test opens the real dialog and checks its grid, its flags and its
 * kept place.
 */
#include "velorit/ui/lapanalysis/CSelectIgnoreDlg.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapPoint.h"
#include "LangText.h"
#include "velorit/ui/lapanalysis/LapInfoPublisher.h"
#include "velorit/ui/lapanalysis/tests/LapWorkAreaFixture.h"
#include "SavedWindowPlace.h"
#include "velorit/SportAttributes.h"
#include "WorkspaceMgr.h"

using sporttest::TrackBuilder;

namespace {

class CSelectIgnoreDlgTest : public LapWorkAreaFixture {
 protected:
  // The profile section is static state that outlives a test, so it is set before a dialog can
  // read or store a place and handed back as null in the destructor.
  CSelectIgnoreDlgTest() { SavedWindowPlace::SetProfileSection(u"Software\\Kestav Applications\\Velorit\\Lap-test-positions"); }
  ~CSelectIgnoreDlgTest() override { SavedWindowPlace::SetProfileSection(nullptr); }

  // A ride north past start-and-finish points every kilometre from 0.1 km: laps - 1 ... laps.
  CSportTrack* Circuit(int laps) {
    // Circuit(3) puts four points at 0.1, 1.1, 2.1 and 3.1 km. Just the position is taken from
    // Marker, so the type 0 passed to it has no effect.
    for (int i = 0; i <= laps; ++i)
      m_points.push_back(db.NewLapPoint(SportLapMarker_S::kStartFinish, utWString_C(u"Start/Finish Point"),
                                        laptest::Marker(0.1 + i, 0).lat, laptest::Marker(0.1 + i, 0).lon));
    // At 10 m a second, 330 steps reach 3.3 km, past the last point at 3.1 km, so the third lap is
    // closed.
    return MakeRide(u"Laps", TrackBuilder().Ride(laps * 100 + 30, 36).points);
  }
  // Positions count from 1: the third flag of a choice is found at position 3. A position without
  // a mark reads as an empty text.
  static QString Stored(CSportTrack* track, int position) {
    return LangQString(SportRecordAttrs_C(GetTrackFieldDef, track->GetIndexLine())
                           .GetText(SportAttrText::IndexedKey(u"IgnoreLap", position).GetStr()));
  }

  std::vector<CSportLapPoint*> m_points;
};

}  // namespace

TEST_F(CSelectIgnoreDlgTest, MarksRenumberAtOnceAndStayWithTheTrack) {
  CSportTrack* ride = Circuit(3);
  area = MakeArea();
  area->SetTrack(ride, true);
  ASSERT_EQ(Entries(*area), (QStringList{"1_1", "1_2", "1_3"}));
  QStringList shown;
  // The callback stands in for the modal dialog, which would otherwise hold up the click until
  // somebody closed it.
  area->selectIgnored = [&](const QStringList& texts, std::vector<bool>& flags) {
    shown = texts;
    flags = {false, true, false};
    return true;
  };
  area->ignoreButton()->click();
  EXPECT_EQ(shown, (QStringList{"1 - 1", "1 - 2", "1 - 3"}));
  const std::u16string& page = area->lapInfo().GetPage();
  EXPECT_NE(page.find(u">1-0</TD>"), std::u16string::npos);
  EXPECT_NE(page.find(u">1-2</TD>"), std::u16string::npos);
  // The same callback marks the second lap again, so the marks don't change, but the texts it is
  // handed now carry the new numbers: the ignored lap is 0 and the third lap has become 2.
  area->ignoreButton()->click();
  EXPECT_EQ(shown, (QStringList{"1 - 1", "1 - 0", "1 - 2"}));
  // Cancel leaves every lap as it was.
  area->selectIgnored = [&](const QStringList&, std::vector<bool>& flags) {
    // The flags are changed before Cancel on purpose: the return value decides, not what was left
    // in the vector.
    flags = {true, true, true};
    return false;
  };
  area->ignoreButton()->click();
  EXPECT_FALSE(ride->GetLapAnalysis()->GetLaps()[0]->IsIgnored());
  // The next build of the laps reads the marks again.
  area->updateButton()->click();
  EXPECT_EQ(Entries(*area), (QStringList{"1_1", "1_0", "1_2"}));
  EXPECT_TRUE(ride->GetLapAnalysis()->GetLaps()[1]->IsIgnored());
}

// The laps chosen with OK are written to the sport database at once: a write that fails is told
// with the database's file.
TEST_F(CSelectIgnoreDlgTest, TheChosenLapsAreWrittenAtOnceAndAFailedWriteIsTold) {
  CSportTrack* ride = Circuit(3);
  area = MakeArea();
  area->SetTrack(ride, true);
  // Ride and points are committed first, so that the failure provoked below belongs to the write
  // of the marks.
  ASSERT_EQ(db.SaveAll(), 0);
  const std::filesystem::path database =
      std::filesystem::path(WorkspaceMgr::Instance().GetProjectFolder().GetStr()) / "oxuser.poi";
  // A folder where the database's journal goes makes its next commit fail.
  const std::filesystem::path journal(database.string() + "-journal");
  ASSERT_TRUE(std::filesystem::create_directory(journal));
  QString told;
  // The handler must be in place before the click, because the message box opens inside it. It
  // collects the text of the box's labels and then closes the box, which lets the click return.
  OnNextModal([&told](QWidget* box) {
    for (const QLabel* label : box->findChildren<QLabel*>()) told += label->text();
    box->close();
  });
  area->selectIgnored = [](const QStringList&, std::vector<bool>& flags) {
    flags = {false, true, false};
    return true;
  };
  area->ignoreButton()->click();
  std::filesystem::remove(journal);
  EXPECT_TRUE(ModalHandled());
  // Just the start is compared, as the reason after the colon comes from the database.
  EXPECT_TRUE(told.startsWith(QStringLiteral("The change could not be saved to %1: ").arg(QString::fromStdString(database.string()))))
      << told.toStdString();
  EXPECT_TRUE(ride->GetLapAnalysis()->GetLaps()[1]->IsIgnored()) << "the program keeps the choice";
}

TEST_F(CSelectIgnoreDlgTest, FewerLapsLeaveNoStaleMarks) {
  CSportTrack* ride = Circuit(3);
  area = MakeArea();
  area->SetTrack(ride, true);
  area->selectIgnored = [](const QStringList&, std::vector<bool>& flags) {
    flags = {false, false, true};
    return true;
  };
  area->ignoreButton()->click();
  EXPECT_EQ(Stored(ride, 3), QStringLiteral("1"));
  // Without the last start-and-finish point the ride has two laps.
  db.RemoveLapPoint(m_points.back());
  area->updateButton()->click();
  ASSERT_EQ(area->lapList()->count(), 2);
  // OK with the flags left as they were handed over still writes the marks: lap 2 gets a 0, and
  // the mark of the lap that is gone is removed.
  area->selectIgnored = [](const QStringList&, std::vector<bool>&) { return true; };
  area->ignoreButton()->click();
  EXPECT_EQ(Stored(ride, 2), QStringLiteral("0"));
  EXPECT_TRUE(Stored(ride, 3).isEmpty());
}

TEST_F(CSelectIgnoreDlgTest, GridRowsAndThePlaceKept) {
  CSelectIgnoreDlg dialog({QStringLiteral("1 - 1"), QStringLiteral("1 - 0"), QStringLiteral("1 - 2")}, {false, true, false});
  ASSERT_EQ(dialog.grid()->model()->rowCount(), 3);
  EXPECT_EQ(dialog.grid()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Ignore"));
  EXPECT_EQ(dialog.grid()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Lap"));
  EXPECT_EQ(dialog.grid()->model()->index(1, 1).data().toString(), QStringLiteral("1 - 0"));
  dialog.grid()->model()->setData(dialog.grid()->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(dialog.GetIgnoreFlags(), (std::vector<bool>{true, true, false}));
  dialog.show();
  dialog.setGeometry(120, 130, 400, 470);
  // The place is read back instead of repeating the numbers, since the window may not take exactly
  // the size it was given.
  const QRect place = dialog.geometry();
  dialog.okButton()->click();
  CSelectIgnoreDlg again({}, {});
  again.show();
  EXPECT_EQ(again.geometry(), place);
  again.cancelButton()->click();
}

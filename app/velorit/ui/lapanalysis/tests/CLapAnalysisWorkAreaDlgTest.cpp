/*
 * Drives the lap analysis page through its widgets, its handlers and hub messages, then checks the
 * lap list, the reference lap, the stored settings, the export cells and the maps. The area gets
 * its track directly with SetTrack or by Announce. Two tests empty the lap list by hand and take a
 * refill as the sign that an update ran.
 */
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/lapanalysis/LapInfoPublisher.h"
#include "velorit/ui/lapanalysis/tests/LapWorkAreaFixture.h"

using sporttest::TrackBuilder;

namespace {

class CLapAnalysisWorkAreaDlgTest : public LapWorkAreaFixture {
 protected:
  // The recorded ride with a start point a fifth and a finish point four fifths along it.
  CSportTrack* RideWithLapPoints() {
    // Both points are taken from the recording itself, so the ride passes them, and in start to
    // finish order, which makes one lap.
    const std::vector<SportTrackPoint_S> points = RecordedRide("bike_gpx.gpx");
    const SportTrackPoint_S& start = points[points.size() / 5];
    const SportTrackPoint_S& finish = points[points.size() * 4 / 5];
    db.NewLapPoint(SportLapMarker_S::kStart, utWString_C(u"Start Point"), start.lat, start.lon);
    db.NewLapPoint(SportLapMarker_S::kFinish, utWString_C(u"Finish Point"), finish.lat, finish.lon);
    return MakeRide(u"Recorded ride", points);
  }
  CSportTrack* Synthetic(const char16_t* name, double km) {
    // At 36 km/h a kilometre takes 100 seconds, so 2.95 km becomes a ride of 295.
    return MakeRide(name, TrackBuilder().Ride(static_cast<int>(km * 100), 36).points);
  }
};

}  // namespace

TEST_F(CLapAnalysisWorkAreaDlgTest, StartsFromTheStoredSettings) {
  area = MakeArea();
  // Mode 2 goes by lap points and needs no lap length, so the distance edit is disabled.
  EXPECT_TRUE(area->modeRadio(2)->isChecked());
  EXPECT_FALSE(area->modeRadio(0)->isChecked());
  EXPECT_EQ(area->distanceEdit()->text(), QStringLiteral("1.0"));
  EXPECT_EQ(area->distanceUnit()->text(), QStringLiteral("km"));
  EXPECT_EQ(area->timeEdit()->text(), QStringLiteral("1"));
  EXPECT_FALSE(area->distanceEdit()->isEnabled());
  EXPECT_EQ(area->lapList()->count(), 0);
  // The lap page's map has the other lap point icons on its add button.
  EXPECT_NE(area->offlineMap()->Button(CMainAreaMapWnd::kCmdAddStartFinishAlt), nullptr);
  EXPECT_EQ(area->offlineMap()->Button(CMainAreaMapWnd::kCmdAddStartFinish), nullptr);
  EXPECT_EQ(area->offlineMap()->GetBackgroundColor(), QColor(57, 57, 57));
  // A mode radio stores its mode and shows the stored values again.
  area->distanceEdit()->setText(QStringLiteral("7"));
  area->modeRadio(0)->click();
  EXPECT_EQ(CRegistrySetting::g_GetLapAnalysisMode(), 0);
  // The typed 7 was never stored, so the switch puts the stored 1.0 back.
  EXPECT_EQ(area->distanceEdit()->text(), QStringLiteral("1.0"));
  EXPECT_TRUE(area->distanceEdit()->isEnabled());
}

// The rows build on each other: a refused distance must leave the 1.852 km stored by an earlier
// row, and the minutes stay at 1 until the first time row.
TEST_F(CLapAnalysisWorkAreaDlgTest, TypedLapLengthsInDisplayUnitsAndRefusedValues) {
  area = MakeArea();
  CSportTrack* ride = Synthetic(u"Ride", 2.95);
  area->SetTrack(ride, true);
  // In unit 1 a typed 1.0 is 1 / 0.621504, about 1.609 km; in unit 2 it is 1.852 km.
  const struct {
    int32_t unit;
    int32_t mode;
    const char* typed;
    double km;  // stored afterwards
    int32_t minutes;
  } cases[] = {
      {1, 0, "1.0", 1 / 0.621504, 1},
      {2, 0, "1.0", 1.852, 1},
      {0, 0, "0", 1.852, 1},
      {0, 0, "abc", 1.852, 1},
      {0, 1, "2.5", 1.852, 2},
      // A duration is stored as read, 0 for no number; the laps are then one minute long.
      {0, 1, "0", 1.852, 0},
      {0, 1, "abc", 1.852, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CRegistrySetting::g_SetDistanceUnit(c.unit);
    CRegistrySetting::g_SetLapAnalysisMode(c.mode);
    // The settings were changed directly, so the controls must take up the new unit and mode
    // before the text is typed.
    area->UpdateOptionControls();
    const int before = area->lapList()->count();
    (c.mode == 0 ? area->distanceEdit() : area->timeEdit())->setText(QString::fromLatin1(c.typed));
    area->updateButton()->click();
    EXPECT_NEAR(CRegistrySetting::g_GetLapAnalysisByDistValue(), c.km, 1e-6);
    EXPECT_EQ(CRegistrySetting::g_GetLapAnalysisByTimeValue(), c.minutes);
    const bool refused = c.mode == 0 && (QByteArray(c.typed) == "0" || QByteArray(c.typed) == "abc");
    if (refused) {
      EXPECT_EQ(area->lapList()->count(), before);
      // The edit falls back to the stored 1.852 km, shown in unit 0 with one decimal as 1.9.
      EXPECT_EQ(area->distanceEdit()->text(), QStringLiteral("1.9"));
    } else {
      EXPECT_GT(area->lapList()->count(), 0);
    }
  }
}

// An announced track is stored at once, but the lap list and the lap tables wait until the page is
// the active one.
TEST_F(CLapAnalysisWorkAreaDlgTest, HiddenPageWaitsUntilShown) {
  CSportTrack* ride = RideWithLapPoints();
  activePage = kPageStatistics;
  area = MakeArea();
  Announce(ride);
  EXPECT_EQ(area->GetTrack(), ride);
  EXPECT_TRUE(area->IsUpdatePending());
  EXPECT_EQ(area->lapList()->count(), 0);
  EXPECT_EQ(area->lapInfo().GetTrack(), nullptr);
  activePage = kPageLapAnalysis;
  // The update runs once the shown page has been laid out.
  area->RunPendingUpdate();
  EXPECT_TRUE(area->IsUpdatePending());
  EXPECT_TRUE(waitFor([&] { return !area->IsUpdatePending(); }));
  EXPECT_EQ(area->lapInfo().GetTrack(), ride);
  // Run 1, lap 1: one pass from the start point to the finish point.
  ASSERT_EQ(Entries(*area), QStringList{QStringLiteral("1_1")});
  EXPECT_EQ(area->lapList()->currentIndex(), 0);
  EXPECT_EQ(ride->GetLapAnalysis()->GetRefLap(), ride->GetLapAnalysis()->GetLaps()[0].get());
  // The same track again changes nothing; the skiing page is another page.
  area->lapList()->clear();
  // The list was emptied by hand, so a needless refill would show up in the count.
  Announce(ride);
  EXPECT_EQ(area->lapList()->count(), 0);
  auto ski = MakeArea(LapAnalysisVariant_S::kSkiing);
  Announce(nullptr);
  EXPECT_TRUE(ski->IsUpdatePending());
}

// A change that may have touched anything (a track file opened again) builds the laps anew from
// the activity; a change of one object leaves them.
TEST_F(CLapAnalysisWorkAreaDlgTest, AnythingChangedBuildsTheLapsAnew) {
  CSportTrack* ride = RideWithLapPoints();
  area = MakeArea();
  area->resize(1280, 800);
  area->show();
  Announce(ride);
  // Waits for the first fill to finish, so that a late one is not taken for the effect of the
  // broadcasts below.
  ASSERT_TRUE(waitFor([&] { return !area->IsUpdatePending() && area->lapList()->count() > 0; }));
  ASSERT_EQ(Entries(*area), QStringList{QStringLiteral("1_1")});
  SportDataChange_S one;
  // The change names one object, here the ride's line, and so must not refill the emptied list.
  one.object = ride->GetLine();
  area->lapList()->clear();
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, one);
  EXPECT_EQ(area->lapList()->count(), 0);
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, SportDataChange_S());
  EXPECT_EQ(Entries(*area), QStringList{QStringLiteral("1_1")});
}

TEST_F(CLapAnalysisWorkAreaDlgTest, ComparedTracksFollowAndTheLastBestLapIsChosen) {
  CRegistrySetting::g_SetLapAnalysisMode(0);
  CSportTrack* ride = Synthetic(u"Ride", 2.95);
  CSportTrack* c1 = Synthetic(u"First", 1.95);
  CSportTrack* c2 = Synthetic(u"Second", 3.5);
  area = MakeArea();
  // Takes the place of the track selection: of the three rides two are offered, and none is chosen
  // beforehand because nothing is compared yet.
  area->selectTracks = [&](const std::vector<CSportTrack*>& tracks, std::vector<CSportTrack*>& chosen) {
    EXPECT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(chosen.empty());
    chosen = {c1, c2};
    return true;
  };
  area->SetTrack(ride, true);
  area->comparisonButton()->click();
  // At 1 km per lap, 2.95, 1.95 and 3.5 km give 3, 2 and 4 laps, the last of each being a partial
  // one. The list runs track by track, unlike the rows of InterleavedLapRows.
  EXPECT_EQ(Entries(*area), (QStringList{"1", "2", "3", "C1:1", "C1:2", "C2:1", "C2:2", "C2:3", "C2:4"}));
  EXPECT_EQ(area->lapList()->currentText(), QStringLiteral("C2:4"));
  CSportLapValue* best = c2->GetLapAnalysis()->GetLaps()[3].get();
  // The reference lap in the ride's analysis may belong to another track, here C2.
  EXPECT_EQ(ride->GetLapAnalysis()->GetRefLap(), best);
  EXPECT_NE(area->lapInfo().GetPage().find(u"C2: Second<br>"), std::u16string::npos);

  // Another fill elsewhere rebuilds the compared laps; the chosen lap is found again.
  auto other = MakeArea(LapAnalysisVariant_S::kSkiing);
  other->SetTrack(c2, true);
  GetAppMsgHub().Send(-1, kAppHubLanguageChanged, uint16_t{0});
  // The lap is fetched from c2 again, since the rebuild may have replaced the object that best
  // points to.
  EXPECT_EQ(ride->GetLapAnalysis()->GetRefLap(), c2->GetLapAnalysis()->GetLaps()[3].get());
  // Without C2 in the comparison the chosen lap is gone; a refill chooses again.
  area->selectTracks = [&](const std::vector<CSportTrack*>&, std::vector<CSportTrack*>& chosen) {
    chosen = {c1};
    return true;
  };
  area->comparisonButton()->click();
  EXPECT_EQ(area->lapList()->currentText(), QStringLiteral("C1:2"));
  // The comparison is emptied on the track itself, not through the button, so the area meets the
  // change only at the refill, where the chosen lap has no match.
  ride->SetComparisonTracks({});
  other->SetTrack(c1, true);
  GetAppMsgHub().Send(-1, kAppHubLanguageChanged, uint16_t{0});
  EXPECT_EQ(ride->GetLapAnalysis()->GetRefLap(), nullptr);
  area->lapList()->setCurrentIndex(1);
  // The handler is called directly with the list index; 1 is the ride's second lap.
  area->OnSelectLap(1);
  EXPECT_EQ(ride->GetLapAnalysis()->GetRefLap(), ride->GetLapAnalysis()->GetLaps()[1].get());
}

TEST_F(CLapAnalysisWorkAreaDlgTest, ExportHandsTheSheetOfTheKind) {
  CRegistrySetting::g_SetLapAnalysisMode(0);
  area = MakeArea();
  std::vector<CExportExcelCell> cells;
  area->exportCells = [&](const std::vector<CExportExcelCell>& c) { cells = c; };
  area->exportButton()->click();
  EXPECT_TRUE(cells.empty());
  area->SetTrack(Synthetic(u"Ride", 1.5), true);
  area->exportButton()->click();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(Str(cells[0].text), u"Lap");
  // Two laps, of 1 km and 0.5 km, end the sheet at row 3, column 6.
  EXPECT_EQ(cells.back().row, 3);
  EXPECT_EQ(cells.back().column, 6);
}

TEST_F(CLapAnalysisWorkAreaDlgTest, MapsSwitchByTheirButtonsAndTheWebMapIsMadeAgain) {
  CSportTrack* ride = Synthetic(u"Ride", 1.5);
  area = MakeArea();
  area->SetTrack(ride, true);
  ASSERT_EQ(area->mapContainer()->count(), 2);
  EXPECT_EQ(area->mapContainer()->currentWidget(), area->offlineMap());
  EXPECT_EQ(area->offlineMap()->GetTrack(), ride);
  area->OnSwitchToGoogleMap();
  EXPECT_EQ(area->GetActiveMap(), 1);
  QWidget* web = area->mapContainer()->currentWidget();
  EXPECT_EQ(web, area->webMap().GetControl());
  EXPECT_EQ(area->webMap().GetCurrentTrack(), ride);
  // A new map engine: another web map window in the same place, still the one shown.
  GetAppMsgHub().Send(-1, kAppHubMapEngineChanged);
  // Still two, so the old web window must have left the container. The control is asked for again
  // below because web holds the earlier one.
  ASSERT_EQ(area->mapContainer()->count(), 2);
  EXPECT_EQ(area->mapContainer()->currentWidget(), area->webMap().GetControl());
  EXPECT_EQ(area->GetActiveMap(), 1);
  area->OnSwitchToOfflineMap();
  EXPECT_EQ(area->GetActiveMap(), 0);
  EXPECT_EQ(area->mapContainer()->currentWidget(), area->offlineMap());
}

#include <QComboBox>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>

#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportLapValue.h"
#include "SportPointTable.h"
#include "velorit/ui/tests/VeloritRunFixture.h"

namespace {

class LapAnalysisPageTest : public VeloritRunFixture {
 protected:
  // The work area of the lap page shown now; null when none is shown.
  CLapAnalysisWorkAreaDlg* ShownArea() const { return Shown<CLapAnalysisWorkAreaDlg>(); }

  // Opens each lap page from the navigator, there chooses the mode and updates; the lap list's
  // length on each page.
  // Starts, downloads and shows the first lap page the first time; its work area, null when none.
  CLapAnalysisWorkAreaDlg* StartAndShowLapPage() {
    CRegistrySetting::g_SetRacingDevice(true);
    if (!Start()) return nullptr;
    Download();
    PageNavigatorWnd* navigator = frame()->Navigator();
    for (int item = 0; item < navigator->Count(); ++item) {
      if (navigator->ItemCaption(item).contains(QStringLiteral("Lap Analysis")))
        return ClickNavigatorItem(item) ? ShownArea() : nullptr;
    }
    return nullptr;
  }

  std::vector<int> LapsOnEachLapPage(int mode) {
    std::vector<int> counts;
    PageNavigatorWnd* navigator = frame()->Navigator();
    for (int item = 0; item < navigator->Count(); ++item) {
      if (!navigator->ItemCaption(item).contains(QStringLiteral("Lap Analysis"))) continue;
      EXPECT_TRUE(ClickNavigatorItem(item));
      QtApp::waitFor([] { return false; }, 100);
      CLapAnalysisWorkAreaDlg* area = ShownArea();
      EXPECT_NE(area, nullptr) << item;
      if (!area) continue;
      area->modeRadio(mode)->click();
      area->updateButton()->click();
      counts.push_back(area->lapList()->count());
    }
    return counts;
  }
};

TEST_F(LapAnalysisPageTest, OpensFromTheNavigatorWithoutAndWithActivitiesAndLaps) {
  CRegistrySetting::g_SetRacingDevice(true);
  CRegistrySetting::g_SetLapAnalysisByDistValue(1.0);
  ASSERT_TRUE(Start());
  // No activity: both lap pages open with empty lists.
  EXPECT_EQ(LapsOnEachLapPage(0), (std::vector<int>{0, 0}));

  // The download selects its last activity; the pages show its laps, by distance a lap a km.
  Download();
  const std::vector<CSportTrack*> tracks = Activities();
  ASSERT_EQ(tracks.size(), 3u);
  const std::vector<int> byKm = LapsOnEachLapPage(0);
  ASSERT_EQ(byKm.size(), 2u);
  EXPECT_GT(byKm[0], 0);
  EXPECT_EQ(byKm[0], byKm[1]);
  // Between lap points without any lap point there is no lap.
  EXPECT_EQ(LapsOnEachLapPage(2), (std::vector<int>{0, 0}));

  // With a start and a finish point on the selected activity, one lap between them.
  CSportTrack* shown = ShownArea() ? ShownArea()->GetTrack() : nullptr;
  ASSERT_NE(shown, nullptr);
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(shown->GetLine());
  ASSERT_GT(points.size(), 100u);
  const SportTrackPoint_S& start = points[points.size() / 5];
  const SportTrackPoint_S& finish = points[points.size() * 4 / 5];
  ASSERT_NE(CSportDB::Instance().NewLapPoint(SportLapMarker_S::kStart, utWString_C(u"Start"), start.lat, start.lon),
            nullptr);
  ASSERT_NE(CSportDB::Instance().NewLapPoint(SportLapMarker_S::kFinish, utWString_C(u"Finish"), finish.lat, finish.lon),
            nullptr);
  EXPECT_EQ(LapsOnEachLapPage(2), (std::vector<int>{1, 1}));
}

// Laps between start-and-finish points take the time and the way between the points, in the list,
// the export and the best mark; ignoring the best lap moves the mark at once.
TEST_F(LapAnalysisPageTest, LapsBetweenLapPointsHaveTheirTimeAndIgnoringTheBestMovesTheMark) {
  CLapAnalysisWorkAreaDlg* area = StartAndShowLapPage();
  ASSERT_NE(area, nullptr);
  CSportTrack* track = area->GetTrack();
  ASSERT_NE(track, nullptr);
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(track->GetLine());
  ASSERT_GT(points.size(), 100u);
  for (size_t k = 1; k <= 5; ++k) {
    const SportTrackPoint_S& p = points[points.size() * k / 6];
    ASSERT_NE(CSportDB::Instance().NewLapPoint(SportLapMarker_S::kStartFinish, utWString_C(u"Lap"), p.lat, p.lon),
              nullptr);
  }
  area->modeRadio(2)->click();
  area->updateButton()->click();
  CSportLapAnalysis* analysis = track->GetLapAnalysis();
  const auto& laps = analysis->GetLaps();
  ASSERT_GE(laps.size(), 2u);
  ASSERT_EQ(area->lapList()->count(), static_cast<int>(laps.size()));
  for (const auto& lap : laps) {
    EXPECT_GT(lap->GetDuration(), 0);
    double average = 0, maximum = 0, minimum = 0;
    lap->GetSpeedValues(average, maximum, minimum);
    EXPECT_GT(average, 0.0);
    EXPECT_LE(average, maximum);
  }
  std::vector<CExportExcelCell> cells;
  area->exportCells = [&cells](const std::vector<CExportExcelCell>& written) { cells = written; };
  area->exportButton()->click();
  const auto first = std::find_if(cells.begin(), cells.end(), [](const CExportExcelCell& c) {
    return c.column == 1 && QString::fromStdU16String(c.text.GetStr()).startsWith(QStringLiteral("1_1"));
  });
  ASSERT_NE(first, cells.end());
  ASSERT_NE(first + 1, cells.end());
  EXPECT_NE(QString::fromStdU16String((first + 1)->text.GetStr()), QStringLiteral("00:00 000"));

  CSportLapValue* best = analysis->GetBestLap();
  ASSERT_NE(best, nullptr);
  const auto bestAt = static_cast<size_t>(
      std::find_if(laps.begin(), laps.end(), [best](const auto& lap) { return lap.get() == best; }) - laps.begin());
  area->selectIgnored = [bestAt](const QStringList&, std::vector<bool>& flags) {
    flags[bestAt] = true;
    return true;
  };
  area->ignoreButton()->click();
  // The save behind the click handles the events come meanwhile, among them the page's own
  // update, which may build the laps anew: the lap is looked at where it is now.
  ASSERT_GT(laps.size(), bestAt);
  EXPECT_TRUE(laps[bestAt]->IsIgnored());
  EXPECT_FALSE(laps[bestAt]->IsBest());
  ASSERT_NE(analysis->GetBestLap(), nullptr);
  EXPECT_FALSE(analysis->GetBestLap()->IsIgnored());
  EXPECT_EQ(area->lapList()->itemText(static_cast<int>(bestAt)), QStringLiteral("1_0"));
}

// The lap pages are made when first shown: pages first shown after a download show the activity
// the download selected on the Activities page, as pages made at the start did.
TEST_F(LapAnalysisPageTest, LapPagesFirstShownAfterADownloadShowTheSelectedActivity) {
  CRegistrySetting::g_SetRacingDevice(true);
  ASSERT_TRUE(Start());
  Download();
  PageNavigatorWnd* navigator = frame()->Navigator();
  ASSERT_TRUE(ClickNavigatorItem(0));
  CActivityTreeCtrl* activities = Shown<CActivityTreeCtrl>();
  ASSERT_NE(activities, nullptr);
  CSportTrack* selected = activities->GetSelectedTrack();
  ASSERT_NE(selected, nullptr);
  int pages = 0;
  for (int item = 0; item < navigator->Count(); ++item) {
    if (!navigator->ItemCaption(item).contains(QStringLiteral("Lap Analysis"))) continue;
    ++pages;
    ASSERT_TRUE(ClickNavigatorItem(item));
    CLapAnalysisWorkAreaDlg* area = ShownArea();
    ASSERT_NE(area, nullptr) << item;
    EXPECT_EQ(area->GetTrack(), selected) << item;
    CActivityTreeCtrl* tree = Shown<CActivityTreeCtrl>();
    ASSERT_NE(tree, nullptr) << item;
    EXPECT_EQ(tree->GetSelectedTrack(), selected) << item;
  }
  EXPECT_EQ(pages, 2);
}

// The first showing of a lap page after the start fits the track into the map's room: the line
// spans most of the map's height, as it does when the activity is shown again.
TEST_F(LapAnalysisPageTest, TheFirstShowingOfALapPageDrawsTheTrackAcrossItsMap) {
  CLapAnalysisWorkAreaDlg* area = StartAndShowLapPage();
  ASSERT_NE(area, nullptr);
  CMainAreaMapWnd* map = area->offlineMap();
  ASSERT_TRUE(QtApp::waitFor([&] { return !area->IsUpdatePending() && map->GetTrack() != nullptr; }, 5000));
  // The rows of the map's middle (clear of its buttons) that hold anything but the background.
  const QImage image = map->grab().toImage();
  const int left = image.width() / 5, right = image.width() * 4 / 5;
  const QRgb background = image.pixel(left, image.height() - 2);
  int top = image.height(), bottom = -1;
  for (int y = 40; y < image.height(); ++y) {
    for (int x = left; x < right; ++x) {
      if (image.pixel(x, y) == background) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT(bottom - top, (image.height() - 40) / 2) << "track rows " << top << " to " << bottom;
}

}  // namespace

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "CActivityTreeCtrl.h"
#include "CLapAnalysisWorkAreaDlg.h"
#include "CSportLapPoint.h"
#include "SportPointTable.h"
#include "VeloritRunFixture.h"

namespace {

class LapAnalysisPageTest : public VeloritRunFixture {
 protected:
  // The work area of the lap page shown now; null when none is shown.
  CLapAnalysisWorkAreaDlg* ShownArea() const { return Shown<CLapAnalysisWorkAreaDlg>(); }

  // Opens each lap page from the navigator, there chooses the mode and updates; the lap list's
  // length on each page.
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

}  // namespace

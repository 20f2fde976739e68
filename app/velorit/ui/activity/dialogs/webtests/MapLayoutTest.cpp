#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTabBar>

#include <filesystem>
#include <optional>

#include "velorit/ui/activity/dialogs/ActivityDialogs.h"
#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/activity/dialogs/CActivityGraphDlg.h"
#include "velorit/ui/activity/dialogs/CActivityMapDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "CCefWebBrowser.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "CSettingKey.h"
#include "velorit/ui/charts/CSpeedWnd.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"
#include "MapTileServer.h"
#include "velorit/ui/frame/PageNavigatorWnd.h"
#include "Screenshots.h"
#include "TileImages.h"
#include "WindowLook.h"
#include "WorkspaceMgr.h"

namespace {

// The frame with the real activity page, its windows and its map pages; the tiles come from a port
// nobody answers, so the maps show their lines on the plain background.
class MapLayoutTest : public DialogFixture {
 protected:
  MapLayoutTest() {
    WorkspaceMgr::Instance().SetInstallDir(Wide(std::filesystem::path(SUITE_BIN_DIR) / "Velorit"),
                                           Wide(tempPath() / "data"));
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue, u"http://127.0.0.1:9/{z}/{x}/{y}.png");
    RegisterActivityPage();
    RegisterActivityDialogs();
    track = MakeActivity(u"Lakeside", 40);
  }
  ~MapLayoutTest() override {
    frame.reset();
    ClearPageFactories();
  }

  QVariant Run(CGoogleMapHtmlCtrl& map, const QString& script) {
    auto* browser = qobject_cast<CCefWebBrowser*>(map.GetControl());
    std::optional<QVariant> result;
    browser->RunScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); });
    return result.value_or(QVariant());
  }
  // The pixels of the map's window in the track's colour.
  int LinePixels(CGoogleMapHtmlCtrl& map) {
    const QColor line(Run(map, QStringLiteral("var p = document.querySelector('path.leaflet-interactive');"
                                              "p ? p.getAttribute('stroke') : ''"))
                          .toString());
    if (!line.isValid()) return 0;
    QWidget* view = map.GetControl();
    const QRect area(view->mapTo(frame.get(), QPoint(0, 0)), view->size());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(frame->winId()).toImage().copy(area);
    return testsupport::ColourPixels(shot, line);
  }
  // Whether the map shows the whole track at the zoom that fits it.
  bool ShowsTheTrack(CGoogleMapHtmlCtrl& map) {
    return Run(map, QStringLiteral("var m = VeloritMap.map(), b = m.getBounds();"
                                   "b.contains([47.0, 8.0]) && b.contains([47.002, 8.39]) && m.getZoom() >= 9"))
        .toBool();
  }
  bool Loaded(CGoogleMapHtmlCtrl& map) { return map.IsLoaded() && map.GetControl(); }
  // The map loads, holds the activity's one line, fits it and draws it.
  void ExpectTheTrackDrawn(CGoogleMapHtmlCtrl& map, const char* which) {
    SCOPED_TRACE(which);
    ASSERT_TRUE(waitFor([&] { return Loaded(map); }, 30000));
    // A page loaded before the activity came gets its line by a reload of its data.
    EXPECT_TRUE(waitFor([&] { return Run(map, QStringLiteral("VeloritMap.lineCount()")).toInt() == 1; }, 10000));
    EXPECT_TRUE(waitFor([&] { return ShowsTheTrack(map); }, 10000)) << "the map fits the track";
    EXPECT_TRUE(waitFor([&] { return LinePixels(map) > 150; }, 10000));
  }
  // The frame at 1280x800, shown, and its activity page.
  CActivityPageDlg* ShowFrame() {
    frame = std::make_unique<CMainFrame>();
    frame->resize(1280, 800);
    frame->show();
    return Find<CActivityPageDlg>();
  }
  // The frame's window of a class (the windows have no meta-object of their own).
  template <typename Window>
  Window* Find() const {
    for (QWidget* widget : frame->findChildren<QWidget*>())
      if (auto* window = dynamic_cast<Window*>(widget)) return window;
    return nullptr;
  }

  CSportTrack* track = nullptr;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MapLayoutTest, AnActivitySelectedOnAHiddenPageIsOnItsMapsAndChartWhenThePageIsShown) {
  ASSERT_NE(track, nullptr);
  frame = std::make_unique<CMainFrame>();
  frame->resize(1280, 800);
  frame->SelectPage(kPageStatistics);
  frame->show();
  auto* page = Find<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  auto* summary = dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg());
  auto* mapDlg = dynamic_cast<CActivityMapDlg*>(page->GetMapDlg());
  auto* graph = dynamic_cast<CActivityGraphDlg*>(page->GetGraphDlg());
  ASSERT_TRUE(summary && mapDlg && graph);

  // A new activity is selected while another page is in front (as after an import).
  page->tree()->SelectTrack(track);
  CGoogleMapHtmlCtrl& summaryMap = *summary->MapTab()->Map();
  ASSERT_TRUE(waitFor([&] { return !summaryMap.PageFile().isEmpty(); })) << "the hidden map writes its page";

  frame->Navigator()->SelectItem(0);
  ASSERT_EQ(frame->GetActivePageId(), kPageActivities);
  ExpectTheTrackDrawn(summaryMap, "the summary's map");
  KeepScreenshot(*frame, "activity-summary-map.png");

  page->workArea()->tabBar()->setCurrentIndex(1);
  CGoogleMapHtmlCtrl& graphMap = *mapDlg->MapTab()->Map();
  ExpectTheTrackDrawn(graphMap, "the Graph tab's map");
  const QImage chart = graph->Chart()->grab().toImage();
  EXPECT_GT(testsupport::ColourPixels(chart, QColor(0, 150, 0), 60) + testsupport::ColourPixels(chart, QColor(0, 0, 160), 60),
            100)
      << "the chart draws its lines";
  KeepScreenshot(*frame, "activity-graph-map.png");

  // A larger window: the map lays itself out again and still fits the track.
  frame->resize(1280, 1000);
  EXPECT_TRUE(waitFor([&] {
    return Run(graphMap, QStringLiteral("VeloritMap.map().getSize().y")).toInt() ==
           graphMap.GetControl()->height();
  }));
  EXPECT_TRUE(ShowsTheTrack(graphMap));
}

// The Graph tab's windows are made when the tab first shows; the activity picked before on the
// Summary tab is on that map at once, fitted into the map's room, the line drawn.
TEST_F(MapLayoutTest, TheGraphTabsMapMadeAtItsFirstShowingDrawsTheActivityPickedBefore) {
  ASSERT_NE(track, nullptr);
  CActivityPageDlg* page = ShowFrame();
  ASSERT_NE(page, nullptr);
  page->tree()->SelectTrack(track);
  CGoogleMapHtmlCtrl& summaryMap = *dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg())->MapTab()->Map();
  ASSERT_TRUE(waitFor([&] { return Loaded(summaryMap); }, 30000));
  ASSERT_EQ(Find<CActivityMapDlg>(), nullptr) << "the Graph tab's windows wait for the tab";

  page->workArea()->tabBar()->setCurrentIndex(1);
  auto* mapDlg = Find<CActivityMapDlg>();
  ASSERT_NE(mapDlg, nullptr);
  ExpectTheTrackDrawn(*mapDlg->MapTab()->Map(), "the Graph tab's map");
}

TEST_F(MapLayoutTest, ThePlayTabShowsItsWholeGaugeAndNoGroupTitleRunsIntoItsControls) {
  CActivityPageDlg* page = ShowFrame();
  ASSERT_NE(page, nullptr);
  page->tree()->SelectTrack(track);
  page->workArea()->tabBar()->setCurrentIndex(2);
  auto* gauge = Find<CSpeedWnd>();
  ASSERT_NE(gauge, nullptr);
  ASSERT_TRUE(waitFor([&] { return gauge->isVisible(); }));
  EXPECT_GE(gauge->height(), CSpeedWnd::kDialSize) << "the dial's top and bottom are cut off";
  EXPECT_TRUE(OverlappedGroupTitles(*frame).isEmpty()) << OverlappedGroupTitles(*frame).join(u',').toStdString();
  KeepScreenshot(*frame, "activity-play.png");
}

}  // namespace

/*
 * Checks the activity page inside the real frame, with map pages running in a browser control. A
 * test builds the frame, selects a track in the tree, switches tabs and then asks the map by
 * script what it shows, or counts coloured pixels in a picture of the window. Pages load and draw
 * at their own pace, so the checks on them wait for a condition instead of testing once.
 */
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTabBar>

#include <filesystem>
#include <optional>

#include "ActivityDialogs.h"
#include "ActivityMapTab.h"
#include "CActivityGraphDlg.h"
#include "CActivityMapDlg.h"
#include "CActivityPageDlg.h"
#include "CActivitySummaryDlg.h"
#include "CActivityTreeCtrl.h"
#include "CCefWebBrowser.h"
#include "CGoogleMapHtmlCtrl.h"
#include "CMainFrame.h"
#include "CSettingKey.h"
#include "CSpeedWnd.h"
#include "CSportGraphWnd.h"
#include "CTabPageWnds.h"
#include "DialogFixture.h"
#include "MapTileServer.h"
#include "PageNavigatorWnd.h"
#include "Screenshots.h"
#include "TileImages.h"
#include "WindowLook.h"
#include "WorkspaceMgr.h"

namespace {

// The frame with the real activity page, its windows and its map pages; the tiles come from a port
// nobody answers, so the maps show their lines on the plain background.
class MapLayoutTest : public DialogFixture {
 protected:
  // The tile address and the page factories are set before a test builds the frame, which needs
  // them when it creates its pages and maps.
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
    // The frame goes first, while the factories and the fixture's data still exist.
    frame.reset();
    ClearPageFactories();
  }

  // The script answers later through the callback, so this waits until the result is set. The
  // optional tells "no answer yet" from an empty answer; without an answer the caller gets an
  // invalid value, which reads as false, 0 or empty text.
  QVariant Run(CGoogleMapHtmlCtrl& map, const QString& script) {
    auto* browser = qobject_cast<CCefWebBrowser*>(map.GetControl());
    std::optional<QVariant> result;
    browser->RunScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); });
    return result.value_or(QVariant());
  }
  // The pixels of the map's window in the track's colour.
  int LinePixels(CGoogleMapHtmlCtrl& map) {
    // The colour is read from the drawn line itself, so the test follows a change of the track's
    // colour. Without a line the text is empty, the colour invalid and the count 0.
    const QColor line(Run(map, QStringLiteral("var p = document.querySelector('path.leaflet-interactive');"
                                              "p ? p.getAttribute('stroke') : ''"))
                          .toString());
    if (!line.isValid()) return 0;
    QWidget* view = map.GetControl();
    // The picture is taken of the whole frame, so the map's area is converted to the frame's
    // coordinates before cutting it out.
    const QRect area(view->mapTo(frame.get(), QPoint(0, 0)), view->size());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(frame->winId()).toImage().copy(area);
    return testsupport::ColourPixels(shot, line);
  }
  // Whether the map shows the whole track at the zoom that fits it.
  bool ShowsTheTrack(CGoogleMapHtmlCtrl& map) {
    // Containing both points would also hold for a map zoomed far out; the lower limit on the zoom
    // rules that out.
    return Run(map, QStringLiteral("var m = VeloritMap.map(), b = m.getBounds();"
                                   "b.contains([47.0, 8.0]) && b.contains([47.002, 8.39]) && m.getZoom() >= 9"))
        .toBool();
  }
  bool Loaded(CGoogleMapHtmlCtrl& map) { return map.IsLoaded() && map.GetControl(); }
  // The frame's window of a class (the windows have no meta-object of their own).
  template <typename Window>
  Window* Find() const {
    // Returns the first match, or null. The frame must exist before this is called.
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
  // Puts another page in front before the frame is shown, so the activity page is hidden when the
  // track is selected.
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
  // Loading gets 30 seconds and the steps after it 10, as the browser has to load the page first.
  ASSERT_TRUE(waitFor([&] { return Loaded(summaryMap); }, 30000));
  EXPECT_TRUE(waitFor([&] { return ShowsTheTrack(summaryMap); }, 10000)) << "the summary's map fits the track";
  EXPECT_TRUE(waitFor([&] { return LinePixels(summaryMap) > 150; }, 10000));
  KeepScreenshot(*frame, "activity-summary-map.png");

  page->workArea()->tabBar()->setCurrentIndex(1);
  CGoogleMapHtmlCtrl& graphMap = *mapDlg->MapTab()->Map();
  ASSERT_TRUE(waitFor([&] { return Loaded(graphMap); }, 30000));
  EXPECT_TRUE(waitFor([&] { return ShowsTheTrack(graphMap); }, 10000)) << "the Graph tab's map fits the track";
  EXPECT_TRUE(waitFor([&] { return LinePixels(graphMap) > 150; }, 10000));
  const QImage chart = graph->Chart()->grab().toImage();
  // The two line colours are counted together with a tolerance of 60, so smoothed edges count as
  // well.
  EXPECT_GT(testsupport::ColourPixels(chart, QColor(0, 150, 0), 60) + testsupport::ColourPixels(chart, QColor(0, 0, 160), 60),
            100)
      << "the chart draws its lines";
  KeepScreenshot(*frame, "activity-graph-map.png");

  // A larger window: the map lays itself out again and still fits the track.
  frame->resize(1280, 1000);
  // Waits until the map's own height equals that of its window; before that the bounds would still
  // belong to the old size.
  EXPECT_TRUE(waitFor([&] {
    return Run(graphMap, QStringLiteral("VeloritMap.map().getSize().y")).toInt() ==
           graphMap.GetControl()->height();
  }));
  EXPECT_TRUE(ShowsTheTrack(graphMap));
}

TEST_F(MapLayoutTest, ThePlayTabShowsItsWholeGaugeAndNoGroupTitleRunsIntoItsControls) {
  frame = std::make_unique<CMainFrame>();
  frame->resize(1280, 800);
  frame->show();
  auto* page = Find<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  page->tree()->SelectTrack(track);
  page->workArea()->tabBar()->setCurrentIndex(2);
  auto* gauge = Find<CSpeedWnd>();
  ASSERT_NE(gauge, nullptr);
  // Find also returns hidden windows, so being visible is a check of its own.
  ASSERT_TRUE(waitFor([&] { return gauge->isVisible(); }));
  EXPECT_GE(gauge->height(), CSpeedWnd::kDialSize) << "the dial's top and bottom are cut off";
  EXPECT_TRUE(OverlappedGroupTitles(*frame).isEmpty()) << OverlappedGroupTitles(*frame).join(u',').toStdString();
  KeepScreenshot(*frame, "activity-play.png");
}

}  // namespace

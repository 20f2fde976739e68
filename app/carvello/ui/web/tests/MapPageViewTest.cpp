/*
 * Opens the planner's map and sharing pages in real browser windows and checks that page and plan
 * agree. A test usually fills the plan first, opens a page through a helper that waits until the
 * page reports that content, then drives it with scripts, mouse events or commands handed straight
 * to the view. Results are read from both sides: the page's script objects and elements, and the
 * plan, the tree or the recorded prompts. The page works asynchronously, so most checks poll with
 * a time limit. Prompt callbacks take the place of the property dialogs and must be set before the
 * action that would open one.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWebEnginePage>
#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CCefWebBrowser.h"
#include "carvello/ui/web/CGMapView.h"
#include "carvello/ui/web/CGoogleMapDlg.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/CPlaceMark.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/CRegistrySetting.h"
#include "CWebBrowser2.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/ui/web/CWebShareDlg.h"
#include "carvello/ui/web/CWebShareHtmlWnd.h"
#include "carvello/SharePageTexts.h"
#include "carvello/ui/web/PlannerPages.h"
#include "CSettingKey.h"
#include "MapTileServer.h"
#include "carvello/ui/web/tests/MapViewFixture.h"
#include "carvello/ui/web/tests/PageDriving.h"
#include "TestHttpServer.h"
#include "TileImages.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

// The real map page of a plan, in Carvello's web folder, with tiles from a local server.
class MapPageViewTest : public PageDriving<MapViewFixture> {
 protected:
  // One flat colour fills each tile, so counting matching pixels in a screenshot tells whether
  // tiles were drawn. It differs from the pure red given to routes by at least 80 in each channel,
  // well over the tolerance of 24 used when counting, so the two counts stay apart.
  static constexpr QRgb kTile = qRgb(0x30, 0x90, 0x50);

  // All settings are written here, before any test body runs, so they are in place by the time a
  // page is made. The data folder lies under the test's temporary path, while the web pages come
  // from the built Carvello folder.
  MapPageViewTest() {
    const std::filesystem::path install = std::filesystem::path(SUITE_BIN_DIR) / "Carvello";
    mgr.SetInstallDir(Wide(install), Wide(tempPath() / "data"));
    const std::string png = testsupport::TilePng(QColor(kTile));
    // Zoom z has 2^z by 2^z tiles: 1, 4, 16 and 64 for zooms 0 to 3, so 85 replies in all. There
    // is no tile for a deeper zoom, so a test that looks at the tiles must stay at zoom 3 or less.
    for (int z = 0; z <= 3; ++z) {
      for (int x = 0; x < (1 << z); ++x)
        for (int y = 0; y < (1 << z); ++y)
          tiles.Serve("/t/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                      testsupport::ServedReply(200, png));
    }
    // The address is put together at run time from the local server's base. Its {z}/{x}/{y} order
    // must match the paths served above, or the requests find no reply.
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue, utWString_C(utFromUtf8(tiles.HttpBase() + "/t/{z}/{x}/{y}.png").c_str()));
    options.SetText(MapTileServer::kAttributionValue, u"Local tiles");
    window.resize(1280, 800);
  }

  // Makes the map page with the engine of the settings and waits until it has drawn what the plan
  // holds.
  CWebBrowser2* OpenPage(int placemarks, int routes) {
    // The dialog is made here and not in the constructor, so that a test can first fill the plan
    // and choose the engine setting.
    dialog.emplace(&window);
    dialog->resize(1280, 800);
    window.show();
    auto* browser = qobject_cast<CWebBrowser2*>(dialog->View().GetControl());
    if (!browser) return nullptr;
    // The terms run from left to right and stop at the first false one, so a page still loading
    // gives false and not a script error. %1 and %2 are exact counts: Open(1, 1) waits for one
    // placemark and one line.
    const QString drawn = QStringLiteral(
                              "typeof CarvelloMap === 'object' && CarvelloMap.map() !== null &&"
                              " Object.keys(CarvelloMap.placemarks()).length === %1 &&"
                              " Object.keys(CarvelloMap.lines()).length === %2 &&"
                              " !document.getElementById('placemark_b').classList.contains('disabled')")
                              .arg(placemarks)
                              .arg(routes);
    // A page that does not get there in 30 seconds gives null, which the tests catch with an
    // assertion before they use the browser.
    if (!waitFor([&] { return Run(browser, drawn).toBool(); }, 30000)) return nullptr;
    return browser;
  }
  // Also null when the engine setting yields a different kind of browser control, so tests that
  // run with engine 1 call OpenPage and use the base type.
  CCefWebBrowser* Open(int placemarks, int routes) {
    return qobject_cast<CCefWebBrowser*>(OpenPage(placemarks, routes));
  }

  // Shows the frame at 1280x800 with its pages.
  static void ShowFrame(CMainFrame& frame) {
    // The pages go in before anything looks for them: the dialogs are later found as children of
    // the frame's panes.
    InstallPlannerPages(frame);
    frame.resize(1280, 800);
    frame.show();
  }

  // Shows the frame with its pages and gives its map page's view once the page holds what the
  // script `drawn` asks for and its tools are on; null when it does not.
  CCefWebBrowser* OpenFrameMap(CMainFrame& frame, const QString& drawn) {
    ShowFrame(frame);
    auto* map = frame.MapPane()->findChild<CGoogleMapDlg*>();
    auto* browser = map ? qobject_cast<CCefWebBrowser*>(map->View().GetControl()) : nullptr;
    if (!browser) return nullptr;
    // The brackets round %1 keep a caller's condition whole between the && terms, even if it
    // contains ||.
    const QString ready = QStringLiteral("typeof CarvelloMap === 'object' && (%1) &&"
                                         " !document.getElementById('placemark_b').classList.contains('disabled')")
                              .arg(drawn);
    if (!waitFor([&] { return Run(browser, ready).toBool(); }, 30000)) return nullptr;
    return browser;
  }

  // The frame's map page holding West and East, once the map has the view's size; null when not.
  CCefWebBrowser* OpenSizedTwoPlacemarkMap(CMainFrame& frame) {
    CCefWebBrowser* browser = OpenFrameMap(frame, QStringLiteral("Object.keys(CarvelloMap.placemarks()).length === 2"));
    if (!browser) return nullptr;
    // Leaflet works out pixel positions from the size it last measured, which can lag behind the
    // widget. The callers take click positions from this map and count its moves, so the size has
    // to be settled first.
    const bool sized = waitFor([&] {
      return Run(browser, QStringLiteral("CarvelloMap.map().getSize().x === %1").arg(browser->width())).toBool();
    });
    return sized ? browser : nullptr;
  }

  // What the window shows now (the engine draws outside the widget's own painting).
  static QImage Shot(QWidget* widget) {
    // Any widget gives the picture of its whole top-level window, since the window handle is taken
    // from window().
    return QGuiApplication::primaryScreen()->grabWindow(widget->window()->winId()).toImage();
  }

  // When CARVELLO_SCREENSHOT_DIR is set, the window as a picture there.
  void Keep(QWidget* widget, const char* name) {
    // Without the variable nothing happens, not even the pause, so normal runs lose no time here.
    if (const char* folder = std::getenv("CARVELLO_SCREENSHOT_DIR")) {
      // A condition that never holds turns waitFor into a fixed pause of 500 ms.
      waitFor([] { return false; }, 500);  // the compositor shows the last change a frame later
      Shot(widget).save(QString::fromLocal8Bit(folder) + u'/' + QString::fromLatin1(name));
    }
  }

  // The shared body of three tests. It returns void because the ASSERT macros leave the function
  // with a plain return.
  void PlaceAtTheRoute(int32_t engine, int below, bool onRoute);

  // The view's placemark dialog records what it is asked and answers OK or Cancel.
  void RecordPlacemarkPrompts(std::vector<PlaceMarkProp_S>& asked, bool ok) {
    // The record is copied before the answer is given, so the list shows what the dialog would
    // have opened with. The callback keeps a reference to the caller's list, which must therefore
    // outlive any prompt; the answer is held by value.
    CGMapView::Prompts prompts;
    prompts.placeMark = [&asked, ok](PlaceMarkProp_S& record) {
      asked.push_back(record);
      return ok;
    };
    // Needs the dialog, so OpenPage or Open has to run before this.
    dialog->View().SetPrompts(prompts);
  }

  // Declared first and so destroyed last: the server still answers while the windows with their
  // pages are taken down.
  testsupport::TestHttpServer tiles;
  QWidget window;
  // Declared after the window, because members are destroyed in reverse order. The dialog is made
  // with the window as its parent; if the window went first, Qt would try to delete a child that
  // lives inside this optional.
  std::optional<CGoogleMapDlg> dialog;
};

// Judged by a screenshot, because the page's own objects can be complete before tiles and line
// have reached the screen.
TEST_F(MapPageViewTest, ThePlanIsDrawnOverTheTilesInItsColours) {
  ASSERT_TRUE(tiles.Running());
  CPlanRoute* route = MakeRoute(plan, 11, 0.0, 2000.0);
  // Opaque red and a width of 6 make the line easy to count in the screenshot below.
  vrkVStyle::SetFillColor(vrkLine::GetStyle(route->m_pLine), 255, 0, 0, 255);
  route->SetLineWidth(6);
  // The name carries markup on purpose: inserted as HTML it would make a b element, which the last
  // checks look for. Longitude comes first here, 10 and then 5, while Leaflet's setView below
  // takes latitude first, [5, 10].
  ASSERT_NE(plan->AddPlaceMark(utWString_C(u"<b>Quay</b>"), nullptr, 10.0, 5.0, 0.0), nullptr);
  CCefWebBrowser* browser = Open(1, 1);
  ASSERT_NE(browser, nullptr);
  // Zoom 3 is the deepest one the local server has tiles for. The closing true makes the script
  // yield a plain value instead of the Leaflet map that setView returns.
  Run(browser, QStringLiteral("CarvelloMap.map().setView([5, 10], 3); true"));
  ASSERT_TRUE(waitFor([&] { return Run(browser, QStringLiteral("document.querySelectorAll('img.leaflet-tile-loaded').length >= 4")).toBool(); }, 15000));
  QImage shot;
  // The picture is taken anew on each try, since drawing lags behind the page. In a shot of 1280
  // by 800 pixels the tile colour must cover more than 341,333 of the 1,024,000. The image lives
  // outside the lambda so that a failure can print the counts of the last shot.
  EXPECT_TRUE(waitFor([&] {
    shot = Shot(&window);
    return testsupport::ColourPixels(shot, QColor(kTile), 24) > shot.width() * shot.height() / 3 && testsupport::ColourPixels(shot, QColor(255, 0, 0), 24) > 100;
  }, 15000)) << "tile " << testsupport::ColourPixels(shot, QColor(kTile), 24) << ", route " << testsupport::ColourPixels(shot, QColor(255, 0, 0), 24);
  // The name is text on the page, never markup.
  EXPECT_EQ(Run(browser, QStringLiteral("document.querySelectorAll('.leaflet-tooltip b').length")).toInt(), 0);
  // The tags must come back letter for letter in the text, which shows that they were escaped and
  // not merely dropped.
  EXPECT_TRUE(Run(browser, QStringLiteral("document.querySelector('.leaflet-tooltip').textContent"))
                  .toString()
                  .contains(QStringLiteral("<b>Quay</b>")));
  Keep(&window, "carvello-map-page.png");
}

TEST_F(MapPageViewTest, ThePlanAndEngineMessagesRewriteThePage) {
  CCefWebBrowser* browser = Open(0, 0);
  ASSERT_NE(browser, nullptr);
  MakeRoute(plan, 11, 0.0, 2000.0);
  // Adding the route is not enough to change the page in this test; the hub message is what tells
  // the view that the plan is another one.
  GetPrjMsgHub().Broadcast(-1, kHubCurrentPlanChanged);
  EXPECT_TRUE(waitFor([&] {
    // The typeof test is needed again, because the script object is missing while the rewritten
    // page loads.
    return Run(browser, QStringLiteral("typeof CarvelloMap === 'object' && Object.keys(CarvelloMap.lines()).length === 1"))
        .toBool();
  }, 30000));

  CRegistrySetting::g_SetGoogleMapEngine(1);
  GetPrjMsgHub().Broadcast(-1, kHubMapEngineChanged);
  // The view now has a control of another type, so the pointer from Open is out of date. It has to
  // be asked for again after an engine change.
  EXPECT_EQ(qobject_cast<CCefWebBrowser*>(dialog->View().GetControl()), nullptr);
  auto* page = qobject_cast<CWebBrowser2*>(dialog->View().GetControl());
  ASSERT_NE(page, nullptr);
  // The new engine's window is the container's single page, "Google Map".
  ASSERT_EQ(dialog->Tabs()->count(), 1);
  EXPECT_EQ(dialog->Tabs()->widget(0), page);
  EXPECT_EQ(dialog->Tabs()->tabText(0), QStringLiteral("Google Map"));
  // With this engine the page is loaded from a local file whose name starts with GMapTempFile.
  // Loading takes time, so the address is polled.
  EXPECT_TRUE(waitFor([&] { return page->url().isLocalFile() && page->url().fileName().startsWith(u"GMapTempFile"); }, 15000))
      << page->url().toString().toStdString();
}

TEST_F(MapPageViewTest, APlacemarkToolClickReachesAddPlacemark) {
  ASSERT_NE(plan->AddPlaceMark(utWString_C(u"Start"), nullptr, 0.0, 0.0, 0.0), nullptr);
  CCefWebBrowser* browser = Open(1, 0);
  ASSERT_NE(browser, nullptr);
  std::vector<PlaceMarkProp_S> asked;
  // Answering Cancel is enough here: the test is about the click reaching the prompt, not about
  // what is added.
  RecordPlacemarkPrompts(asked, false);
  ASSERT_TRUE(ChooseMapTool(browser, QStringLiteral("placemark_b"), QStringLiteral("placemark")));
  Click(browser, QPoint(640, 500));
  ASSERT_TRUE(waitFor([&] { return !asked.empty(); }, 10000));
  EXPECT_EQ(Text(asked[0].name), u"My Placemark");
  // A latitude other than the unset value shows that the click's position came along with the
  // command.
  EXPECT_NE(asked[0].latitude, PlaceMarkProp_S::kUnset);
}

// The placemark tool, then a click on a route's line (or `below` pixels beside it) with the map
// engine: the property dialog comes once with the route under the click, and OK makes one placemark
// on it. One page per test: a second page in the same window takes no clicks offscreen.
void MapPageViewTest::PlaceAtTheRoute(int32_t engine, int below, bool onRoute) {
  CPlanRoute* route = MakeRoute(plan, 11, 0.0, 2000.0);
  // Has to come before OpenPage, which makes the dialog and with it the browser control for the
  // engine set at that moment.
  CRegistrySetting::g_SetGoogleMapEngine(engine);
  CWebBrowser2* browser = OpenPage(0, 1);
  ASSERT_NE(browser, nullptr);
  std::vector<PlaceMarkProp_S> asked;
  // The answer is OK, so the placemark is really added and the page can be waited on to show it.
  RecordPlacemarkPrompts(asked, true);
  ASSERT_TRUE(ChooseMapTool(browser, QStringLiteral("placemark_b"), QStringLiteral("placemark")));
  Click(browser, RoutePoint(browser, route->m_pLine->GetID(), 0.4, below));
  ASSERT_TRUE(waitFor([&] { return !asked.empty(); }, 10000));
  // Every command the page sent has been read once the page holds the new placemark.
  ASSERT_TRUE(waitFor([&] {
    // If the appData element is missing, the fallback object gives undefined, which is not equal
    // to '', so the page counts as not ready. Waiting for the empty text means that a second
    // prompt, if the page caused one, would already be in the count checked next.
    return Run(browser, QStringLiteral("Object.keys(CarvelloMap.placemarks()).length === 1 &&"
                                       " (document.getElementById('appData') || {}).textContent === ''"))
        .toBool();
  }, 10000));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].route, onRoute ? route : nullptr);
  ASSERT_EQ(plan->m_placeMarks.size(), 1u);
  // The route offered in the dialog and the one stored with the placemark must be the same, null
  // included.
  EXPECT_EQ(plan->m_placeMarks[0]->m_pRoute, asked[0].route);
  // One placemark on the route divides it into two sections; one beside it leaves the single
  // section as it was.
  EXPECT_EQ(route->BuildSections().size(), onRoute ? 2u : 1u) << "a placemark on the route splits its itinerary";
}

TEST_F(MapPageViewTest, APlacemarkOnARouteJoinsItWithTheBridgeEngine) { PlaceAtTheRoute(0, 0, true); }
TEST_F(MapPageViewTest, APlacemarkOnARouteJoinsItWithTheAddressEngine) { PlaceAtTheRoute(1, 0, true); }
// The click lands 80 pixels off the line, so the prompt must come without a route and the route
// must stay undivided.
TEST_F(MapPageViewTest, APlacemarkBesideTheRoutesJoinsNone) { PlaceAtTheRoute(0, 80, false); }

TEST_F(MapPageViewTest, ARemoteScriptIsRefused) {
  ASSERT_TRUE(tiles.Running());
  // The script is really there to be fetched. An error event alone could also come from a failed
  // download, so the test needs a server that would have answered.
  tiles.Serve("/evil.js", testsupport::ServedReply(200, "window.evil = true;"));
  CCefWebBrowser* browser = Open(0, 0);
  ASSERT_NE(browser, nullptr);
  // The flag starts as false and is set by the element's error handler, which gives the wait below
  // something definite to look for.
  Run(browser, QStringLiteral("window.refused = false; var s = document.createElement('script');"
                              " s.onerror = function () { window.refused = true; };"
                              " s.src = '%1/evil.js'; document.head.appendChild(s); true")
                   .arg(QString::fromStdString(tiles.HttpBase())));
  ASSERT_TRUE(waitFor([&] { return Run(browser, QStringLiteral("window.refused")).toBool(); }, 10000));
  // Comparing with true turns an undefined variable into a plain false.
  EXPECT_FALSE(Run(browser, QStringLiteral("window.evil === true")).toBool());
  // The request log is the stronger proof: the page was stopped before it asked the server, not
  // after the script had arrived.
  for (const testsupport::RecordedRequest& request : tiles.Requests()) EXPECT_NE(request.Path(), "/evil.js");
}

TEST_F(MapPageViewTest, OnlyThePageFileTheViewWroteGivesCommands) {
  CCefWebBrowser* browser = Open(0, 0);
  ASSERT_NE(browser, nullptr);
  int asked = 0;
  CGMapView::Prompts prompts;
  prompts.placeMark = [&](PlaceMarkProp_S&) {
    ++asked;
    return false;
  };
  dialog->View().SetPrompts(prompts);
  // The same text is handed to the view twice, once with its own page loaded and once with
  // another, so only the loaded page can make the difference.
  const QString command = QStringLiteral("cmd:userAddPlacemark:{\"Lat\":1,\"Lng\":2}");
  int32_t handled = 0;
  // Called directly on the view, so the answer and the prompt count can be checked at once without
  // waiting.
  EXPECT_TRUE(dialog->View().OnPageCommand(command, &handled));
  EXPECT_EQ(asked, 1);
  // Another local page in its place.
  const QString other = QUrl::fromLocalFile(QString::fromStdString(
                                                temp().writeFile("other.htm", "<html><body>other</body></html>").string()))
                            .toString();
  dialog->View().Navigate(other);
  // Both conditions matter: the address must be the new one and loading must be over before the
  // command is tried again.
  ASSERT_TRUE(waitFor([&] { return browser->url().toString() == other && !browser->IsLoading(); }, 15000));
  // The refusal shows twice: the call returns false, and the prompt count stays at 1.
  EXPECT_FALSE(dialog->View().OnPageCommand(command, &handled));
  EXPECT_EQ(asked, 1);
}

TEST_F(MapPageViewTest, TheFramesMapTabShowsThePlan) {
  CPlanRoute* route = MakeRoute(plan, 11, 0.0, 2000.0);
  vrkVStyle::SetFillColor(vrkLine::GetStyle(route->m_pLine), 255, 0, 0, 255);
  ASSERT_NE(plan->AddPlaceMark(utWString_C(u"Quay"), nullptr, 10.0, 5.0, 0.0), nullptr);
  CMainFrame frame;
  CCefWebBrowser* browser = OpenFrameMap(frame, QStringLiteral("Object.keys(CarvelloMap.lines()).length === 1"));
  ASSERT_NE(browser, nullptr);
  // The map fills its tab above the lower tabs.
  EXPECT_GT(browser->height(), 300);
  EXPECT_EQ(browser->width(), frame.MapPane()->width());
  // The whole plan in view once the page has its size.
  EXPECT_TRUE(waitFor([&] {
    // Gathers the lines' own layers and the placemarks' markers into one feature group, whose
    // bounds are the box round the whole plan. The size is compared first, so a view fitted to an
    // earlier size does not pass.
    return Run(browser, QStringLiteral("var m = CarvelloMap.map(); m.getSize().x === %1 && m.getBounds().contains("
                                       "L.featureGroup(Object.values(CarvelloMap.lines()).map(function (l) { return l.own; })"
                                       ".concat(Object.values(CarvelloMap.placemarks()).map(function (p) { return p.marker; })))"
                                       ".getBounds())")
                            .arg(browser->width()))
        .toBool();
  }));
  Keep(&frame, "carvello-map-tab.png");
}

// A double click on a placemark the tree has not selected opens its properties: the selection
// that the first click makes everywhere leaves the map where it is, so the second click lands on
// the placemark too.
TEST_F(MapPageViewTest, ADoubleClickOnAnUnselectedPlacemarkOpensItsProperties) {
  // West gives the plan its second placemark; OpenSizedTwoPlacemarkMap waits for exactly two.
  ASSERT_NE(plan->AddPlaceMark(utWString_C(u"West"), nullptr, 0.0, 0.0, 0.0), nullptr);
  CPlaceMark* east = plan->AddPlaceMark(utWString_C(u"East"), nullptr, 20.0, 10.0, 0.0);
  ASSERT_NE(east, nullptr);
  CMainFrame frame;
  CCefWebBrowser* browser = OpenSizedTwoPlacemarkMap(frame);
  ASSERT_NE(browser, nullptr);
  auto* map = frame.MapPane()->findChild<CGoogleMapDlg*>();
  std::vector<std::u16string> asked;
  CGMapView::Prompts prompts;
  prompts.placeMark = [&asked](PlaceMarkProp_S& record) {
    asked.push_back(Text(record.name));
    return false;
  };
  map->View().SetPrompts(prompts);
  // The counter starts only after the map has its final size, so moves made while opening are not
  // counted.
  Run(browser, QStringLiteral("window.movesStarted = 0; CarvelloMap.map().on('movestart', function () {"
                              " ++window.movesStarted; }); true"));
  // The position is read once and used for both clicks. That works only if the first click leaves
  // the map still, which is the behaviour under test.
  const QPoint at = MarkerPoint(browser, east->m_pPOI->GetID());
  Click(browser, at);
  // The first click's selection comes back from the tree before the second click, as for a user.
  ASSERT_TRUE(
      waitFor([&] { return frame.findChild<CPrjTreeCtrl*>()->SelectedObject<CPlaceMark>() == east; }));
  EXPECT_EQ(Run(browser, QStringLiteral("window.movesStarted")).toInt(), 0) << "the map stays where it is";
  // Sent as an explicit double-click event, since two separate presses from a test would not be
  // joined into one.
  Click(browser, at, Qt::LeftButton, QEvent::MouseButtonDblClick);
  ASSERT_TRUE(waitFor([&] { return !asked.empty(); }, 10000));
  // Comparing the whole list also checks that the dialog came once and for East, not for West.
  EXPECT_EQ(asked, std::vector<std::u16string>{u"East"});
}

// A right click on a placemark or a route shows its menu and removes nothing; each entry does
// what the tree's menu entry of that name does.
TEST_F(MapPageViewTest, ARightClickShowsTheObjectsMenuAndRemovesOnlyWhenChosen) {
  CPlanRoute* route = MakeRoute(plan, 11, 0.0, 2000.0);
  // The name is needed because the question about removing the line quotes it.
  route->SetName(utWString_C(u"Ridge"));
  CPlaceMark* quay = plan->AddPlaceMark(utWString_C(u"Quay"), nullptr, -10.0, 15.0, 0.0);
  ASSERT_NE(quay, nullptr);
  CCefWebBrowser* browser = Open(1, 1);
  ASSERT_NE(browser, nullptr);
  // All three prompts write into this one list and answer no. Nothing is therefore removed or
  // changed, and the same plan serves each case in turn.
  std::vector<QString> asked;
  CGMapView::Prompts prompts;
  prompts.placeMark = [&asked](PlaceMarkProp_S&) {
    asked.push_back(QStringLiteral("placemark properties"));
    return false;
  };
  prompts.line = [&asked](LineProp_S&) {
    asked.push_back(QStringLiteral("route properties"));
    return false;
  };
  prompts.confirm = [&asked](const QString& text) {
    asked.push_back(text);
    return false;
  };
  dialog->View().SetPrompts(prompts);
  // Gives the texts of the menu entries in page order, and an empty list when no menu is open, so
  // the same script checks both opening and closing.
  const QString items = QStringLiteral("Array.prototype.map.call(document.querySelectorAll('.carvello-menu-item'),"
                                       " function (e) { return e.textContent; })");
  struct Case {
    const char* object;
    bool onRoute;
    QStringList menu;
    QString chosen;
    QString asks;  // empty: the page's own edit mode
  };
  const QStringList placemarkMenu{QStringLiteral("Remove"), QStringLiteral("Properties...")};
  const QStringList routeMenu{QStringLiteral("Edit"), QStringLiteral("Remove"), QStringLiteral("Properties...")};
  const Case cases[] = {
      {"placemark", false, placemarkMenu, QStringLiteral("Remove"), QStringLiteral("Are you sure you want to remove this placemark?\n\n\"Quay\"")},
      {"placemark", false, placemarkMenu, QStringLiteral("Properties..."), QStringLiteral("placemark properties")},
      {"route", true, routeMenu, QStringLiteral("Remove"), QStringLiteral("Are you sure you want to remove this line?\n\n\"Ridge\"")},
      {"route", true, routeMenu, QStringLiteral("Properties..."), QStringLiteral("route properties")},
      {"route", true, routeMenu, QStringLiteral("Edit"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + ", " + c.chosen.toStdString());
    asked.clear();
    // The position is worked out again for each case, so it does not depend on where the map was
    // in the case before.
    Click(browser, c.onRoute ? RoutePoint(browser, route->m_pLine->GetID(), 0.4) : MarkerPoint(browser, quay->m_pPOI->GetID()),
          Qt::RightButton);
    ASSERT_TRUE(waitFor([&] { return Run(browser, items).toStringList() == c.menu; }, 10000))
        << Run(browser, items).toStringList().join(u',').toStdString();
    Keep(&window, c.onRoute ? "carvello-route-menu.png" : "carvello-placemark-menu.png");
    // Finds the entry by its exact text and gives the centre of its box, so the choice is made
    // with a real click and not by calling a handler.
    Click(browser, PagePoint(browser, QStringLiteral("(function () { var r = Array.prototype.find.call("
                                                     "document.querySelectorAll('.carvello-menu-item'), function (e) {"
                                                     " return e.textContent === '%1'; }).getBoundingClientRect();"
                                                     " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                          .arg(c.chosen)));
    // Edit asks nothing; it switches the page's mode. The mode is set back to none so that the
    // right click after the loop meets a page outside edit mode.
    if (c.asks.isEmpty()) {
      EXPECT_TRUE(waitFor([&] { return Run(browser, QStringLiteral("CarvelloMap.mode()")).toString() == "edit"; }));
      Run(browser, QStringLiteral("CarvelloMap.setMode('none'); true"));
    } else {
      ASSERT_TRUE(waitFor([&] { return !asked.empty(); }, 10000));
    }
    // Exactly one prompt for Remove and Properties, and none for Edit; a second or a wrong prompt
    // fails the comparison.
    EXPECT_EQ(asked, c.asks.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.asks});
    EXPECT_TRUE(waitFor([&] { return Run(browser, items).toStringList().isEmpty(); })) << "the menu is gone";
  }
  // Escape closes the menu as well, with the keyboard focus in the page.
  Click(browser, MarkerPoint(browser, quay->m_pPOI->GetID()), Qt::RightButton);
  ASSERT_TRUE(waitFor([&] { return Run(browser, items).toStringList() == placemarkMenu; }, 10000));
  // Qt WebEngine takes its keyboard input through a focus proxy, so the event goes there when
  // there is one.
  QWidget* keys = browser->focusProxy() ? browser->focusProxy() : browser;
  // Press and release are both sent, as for a real key stroke.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent escape(type, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(keys, &escape);
  }
  EXPECT_TRUE(waitFor([&] { return Run(browser, items).toStringList().isEmpty(); })) << "Escape closes the menu";
  // After all the declined questions the plan still holds its one placemark and one route.
  EXPECT_EQ(plan->m_placeMarks.size(), 1u);
  EXPECT_EQ(plan->m_routes.size(), 1u);
}

// A placemark placed with the tool is selected everywhere, and the map stays where it is.
TEST_F(MapPageViewTest, APlacedPlacemarkLeavesTheMapWhereItIs) {
  CPlaceMark* west = plan->AddPlaceMark(utWString_C(u"West"), nullptr, 0.0, 0.0, 0.0);
  CPlaceMark* east = plan->AddPlaceMark(utWString_C(u"East"), nullptr, 20.0, 10.0, 0.0);
  ASSERT_TRUE(west && east);
  CMainFrame frame;
  CCefWebBrowser* browser = OpenSizedTwoPlacemarkMap(frame);
  ASSERT_NE(browser, nullptr);
  auto* map = frame.MapPane()->findChild<CGoogleMapDlg*>();
  int placed = 0;
  CGMapView::Prompts prompts;
  // Answers OK, so the placemark is added; the count shows that one click asked once.
  prompts.placeMark = [&placed](PlaceMarkProp_S&) {
    ++placed;
    return true;
  };
  map->View().SetPrompts(prompts);
  Run(browser, QStringLiteral("window.movesStarted = 0; CarvelloMap.map().on('movestart', function () {"
                              " ++window.movesStarted; }); true"));
  ASSERT_TRUE(ChooseMapTool(browser, QStringLiteral("placemark_b"), QStringLiteral("placemark")));
  Click(browser, QPoint(browser->width() / 3, browser->height() / 2));
  ASSERT_TRUE(waitFor([&] {
    return Run(browser, QStringLiteral("Object.keys(CarvelloMap.placemarks()).length")).toInt() == 3;
  }, 10000));
  ASSERT_EQ(placed, 1);
  ASSERT_EQ(plan->m_placeMarks.size(), 3u);
  // The new placemark is recognised as the one that is neither West nor East, so its place in the
  // plan's list does not matter.
  const auto added = std::find_if(plan->m_placeMarks.begin(), plan->m_placeMarks.end(),
                                  [&](const auto& p) { return p.get() != west && p.get() != east; });
  ASSERT_NE(added, plan->m_placeMarks.end());
  EXPECT_TRUE(waitFor([&] {
    return frame.findChild<CPrjTreeCtrl*>()->SelectedObject<CPlaceMark>() == added->get();
  })) << "the new placemark is selected";
  // That something does not happen cannot be polled for. The pause gives a late move time to start
  // before the counter is read.
  waitFor([] { return false; }, 500);
  EXPECT_EQ(Run(browser, QStringLiteral("window.movesStarted")).toInt(), 0) << "the map stays where it is";
}

// A line drawn within the view is selected and the map stays where it is; a route out of view is
// brought into it when chosen.
TEST_F(MapPageViewTest, ADrawnLineLeavesTheMapWhereItIs) {
  ASSERT_TRUE(plan->AddPlaceMark(utWString_C(u"West"), nullptr, 0.0, 0.0, 0.0));
  ASSERT_TRUE(plan->AddPlaceMark(utWString_C(u"East"), nullptr, 20.0, 10.0, 0.0));
  CMainFrame frame;
  CCefWebBrowser* browser = OpenSizedTwoPlacemarkMap(frame);
  ASSERT_NE(browser, nullptr);
  auto* map = frame.MapPane()->findChild<CGoogleMapDlg*>();
  CGMapView::Prompts prompts;
  // Answers OK to the line's dialog, so the line from the command below is kept.
  prompts.line = [](LineProp_S&) { return true; };
  map->View().SetPrompts(prompts);
  Run(browser, QStringLiteral("window.movesStarted = 0; CarvelloMap.map().on('movestart', function () {"
                              " ++window.movesStarted; }); true"));
  // What the page sends once the user has drawn a line between the two placemarks.
  int32_t handled = 0;
  // Handed straight to the view in place of drawing with the mouse. Both points, latitude 2 to 8
  // and longitude 4 to 16, lie inside the box from West at 0, 0 to East at 10, 20, so the line
  // falls within the view.
  ASSERT_TRUE(map->View().OnPageCommand(
      QStringLiteral("cmd:userAddLine:{\"Color\":\"#ff0000\",\"Opacity\":0.7,"
                     "\"Width\":3,\"PntAry\":[{\"Lat\":2,\"Lng\":4},{\"Lat\":8,\"Lng\":16}]}"),
      &handled));
  ASSERT_EQ(plan->m_routes.size(), 1u);
  ASSERT_TRUE(waitFor([&] {
    return frame.findChild<CPrjTreeCtrl*>()->SelectedObject<CPlanRoute>() == plan->m_routes[0].get();
  })) << "the new line is selected";
  waitFor([] { return false; }, 500);
  EXPECT_EQ(Run(browser, QStringLiteral("window.movesStarted")).toInt(), 0) << "the map stays where it is";
  // A route far out of view comes into it.
  CPlanRoute* far = MakeRoute(plan, 3, 100000.0, 1.0);
  ASSERT_NE(far, nullptr);
  // The refresh makes the page draw the new route. The page must hold the line before the
  // selection below can bring it into view, hence the wait for two lines.
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
  ASSERT_TRUE(waitFor(
      [&] { return Run(browser, QStringLiteral("Object.keys(CarvelloMap.lines()).length")).toInt() == 2; },
      10000));
  // Sends the selection message itself, so no click in the tree is needed.
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, PlanRoutePick_S{far->m_pLine, 1});
  EXPECT_TRUE(waitFor(
      [&] {
        return Run(browser,
                   QStringLiteral(
                       "CarvelloMap.map().getBounds().contains(CarvelloMap.lines()[%1].own.getBounds())")
                       .arg(far->m_pLine->GetID()))
            .toBool();
      },
      10000));
}

// Labels of placemarks at one place do not pile up: one shows, the others wait for room.
TEST_F(MapPageViewTest, LabelsOfPlacemarksAtOnePlaceDoNotPileUp) {
  // Four placemarks at one point have room for one label between them, and Far stands well apart
  // so that its label is not in their way.
  for (const char16_t* name : {u"Quay", u"Pier", u"Ferry", u"Kiosk"})
    ASSERT_TRUE(plan->AddPlaceMark(utWString_C(name), nullptr, 10.0, 10.0, 0.0));
  ASSERT_TRUE(plan->AddPlaceMark(utWString_C(u"Far"), nullptr, -20.0, -30.0, 0.0));
  CMainFrame frame;
  CCefWebBrowser* browser =
      OpenFrameMap(frame, QStringLiteral("Object.keys(CarvelloMap.placemarks()).length === 5 &&"
                                         " document.querySelectorAll('.leaflet-tooltip').length === 5"));
  ASSERT_NE(browser, nullptr);
  // Leaves out hidden labels, then sorts and joins the rest, giving for example Far|Quay. Sorting
  // makes the text independent of the order of the elements.
  const QString shown = QStringLiteral(
      "Array.prototype.filter.call(document.querySelectorAll('.leaflet-tooltip'), function (t) {"
      " return t.style.visibility !== 'hidden'; }).map(function (t) { return t.textContent; "
      "}).sort().join('|')");
  // Two labels are expected: Far and one of the four. Which of the four is not fixed, so only the
  // number and Far are checked.
  ASSERT_TRUE(waitFor([&] { return Run(browser, shown).toString().split(u'|').size() == 2; }, 10000))
      << Run(browser, shown).toString().toStdString();
  EXPECT_TRUE(Run(browser, shown).toString().contains(QStringLiteral("Far")));
  // Far dragged onto the others hides its label or theirs; dragged away, both show again.
  CPlaceMark* farMark = nullptr;
  for (const auto& placeMark : plan->m_placeMarks)
    if (Text(placeMark->GetName()) == u"Far") farMark = placeMark.get();
  ASSERT_NE(farMark, nullptr);
  const int32_t far = farMark->m_pPOI->GetID();
  // Moves the marker by script and fires dragend by hand, so the page's handler runs without any
  // mouse events. Latitude comes first, as in Leaflet.
  const auto drag = [&](double latitude, double longitude) {
    Run(browser, QStringLiteral("var m = CarvelloMap.placemarks()[%1].marker; m.setLatLng([%2, %3]);"
                                " m.fire('dragend'); true")
                     .arg(far)
                     .arg(latitude)
                     .arg(longitude));
  };
  // Now all five share one point, so a single label is left.
  drag(10.0, 10.0);
  EXPECT_TRUE(waitFor([&] { return Run(browser, shown).toString().split(u'|').size() == 1; }, 10000))
      << Run(browser, shown).toString().toStdString();
  // With Far away from the others again there is room for two labels, so a label once hidden must
  // be able to come back.
  drag(-20.0, -30.0);
  EXPECT_TRUE(waitFor([&] { return Run(browser, shown).toString().split(u'|').size() == 2; }, 10000))
      << Run(browser, shown).toString().toStdString();
}

// A placemark dragged with the mouse moves in the plan, from the first press on it, and the page
// shows it where the plan has it.
TEST_F(MapPageViewTest, APlacemarkDraggedWithTheMouseMovesInThePlan) {
  CPlaceMark* quay = plan->AddPlaceMark(utWString_C(u"Quay"), nullptr, 10.0, 10.0, 0.0);
  ASSERT_NE(quay, nullptr);
  // Makes up the two placemarks that the helper waits for.
  ASSERT_TRUE(plan->AddPlaceMark(utWString_C(u"Far"), nullptr, -20.0, -30.0, 0.0));
  CMainFrame frame;
  CCefWebBrowser* browser = OpenSizedTwoPlacemarkMap(frame);
  ASSERT_NE(browser, nullptr);
  const int32_t id = quay->m_pPOI->GetID();
  const QPoint from = MarkerPoint(browser, id);
  ASSERT_NE(from, QPoint(-1, -1));
  // Screen y grows downwards, so 80 right and 50 down must raise the longitude and lower the
  // latitude.
  Drag(browser, from, from + QPoint(80, 50));
  // An exact comparison is enough to notice the change: until the plan is updated, the longitude
  // is still the very 10.0 it was given.
  ASSERT_TRUE(waitFor([&] { return vrkPOI::GetCoordinate(quay->m_pPOI).GetLon() != 10.0; }, 10000));
  const duCoordinate_C moved = vrkPOI::GetCoordinate(quay->m_pPOI);
  EXPECT_GT(moved.GetLon(), 10.0) << "to the right";
  EXPECT_LT(moved.GetLat(), 10.0) << "down";
  const QVariantList shown =
      Run(browser, QStringLiteral("(function () { var p = CarvelloMap.placemarks()[%1].marker.getLatLng();"
                                  " return [p.lat, p.lng]; })()")
                       .arg(id))
          .toList();
  // Checked with ASSERT because the next lines index the list.
  ASSERT_EQ(shown.size(), 2);
  // A millionth of a degree of latitude is about 11 cm, enough to allow for rounding on the way
  // between page and plan.
  EXPECT_NEAR(shown[0].toDouble(), moved.GetLat(), 1e-6);
  EXPECT_NEAR(shown[1].toDouble(), moved.GetLon(), 1e-6);
}

// Right-click > Edit on a route of a GPX file, then one vertex dragged with the mouse: the points
// not dragged keep their heights and times, the dragged one keeps its time and has no height where
// no elevation tile answers.
TEST_F(MapPageViewTest, DraggingAVertexOfAnImportedRouteKeepsTheOtherPointsHeightsAndTimes) {
  CPlanRoute* route = ImportTimedRoute(10.0, 10.0, {0, 1, 0, 1});
  ASSERT_NE(route, nullptr);
  struct Held {
    double lon, alt;
    uint64_t time;
  };
  // Copies the values out of the way points instead of keeping pointers, so the state before the
  // drag can still be compared after the line has changed.
  const auto held = [&] {
    std::vector<Held> points;
    vrkLine::VisitWayPoints(route->m_pLine, [&](vrkWayPoint_C* w) {
      // Stays 0 if no time is written to it.
      uint64_t time = 0;
      vrkWayPoint::GetLogTime(w, time);
      points.push_back({w->lon, w->alt, time});
    });
    return points;
  };
  const std::vector<Held> before = held();
  ASSERT_EQ(before.size(), 4u);
  CCefWebBrowser* browser = Open(0, 1);
  ASSERT_NE(browser, nullptr);
  // The vertex is turned into pixels below, which needs a map that has a size.
  ASSERT_TRUE(waitFor([&] {
    return Run(browser, QStringLiteral("CarvelloMap.map().getSize().x > 0")).toBool();
  }));
  // Starts the edit mode directly on the view, without going through the menu.
  dialog->View().EditLine(route);
  // Takes the second vertex, index 1. Its point is relative to the map container, so the
  // container's own offset is added to get a position in the page.
  const QPoint from = PagePoint(
      browser, QStringLiteral("(function () { var m = CarvelloMap.map();"
                              " var p = m.latLngToContainerPoint(CarvelloMap.lines()[%1].own.getLatLngs()[1]);"
                              " var r = m.getContainer().getBoundingClientRect(); return [r.left + p.x, r.top + p.y]; })()")
                   .arg(route->m_pLine->GetID()));
  ASSERT_NE(from, QPoint(-1, -1));
  Drag(browser, from, from + QPoint(40, 30));
  // The number of points is tested first, so that index 1 is read only when the line holds all
  // four.
  ASSERT_TRUE(waitFor([&] { return held().size() == 4 && held()[1].lon != before[1].lon; }, 10000));
  const std::vector<Held> after = held();
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].time, before[i].time);
    if (i == 1) {
      EXPECT_EQ(after[i].alt, kUnsetCoordinate);
      continue;
    }
    // Compared exactly: a point that was not dragged must keep its very values, not rounded ones.
    EXPECT_EQ(after[i].lon, before[i].lon);
    EXPECT_EQ(after[i].alt, before[i].alt);
  }
}

// A plan of many routes takes the page a while to draw: the wait cursor shows from the page's
// request for the plan until the page has drawn every route.
TEST_F(MapPageViewTest, TheWaitCursorShowsUntilThePageHasDrawnThePlan) {
  CCefWebBrowser* browser = Open(0, 0);
  ASSERT_NE(browser, nullptr);
  // No hub message follows, so the page still shows the empty plan when the command below makes it
  // ask again.
  for (int i = 0; i < 40; ++i) MakeRoute(plan, 50, i * 200.0, 10.0);
  // No override cursor may be left from before, or the checks below would prove nothing about this
  // command.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  int32_t handled = 0;
  // Stands for the page's own request. The cursor is checked right after the call without any
  // wait, so it has to be set before the call returns.
  ASSERT_TRUE(dialog->View().OnPageCommand(QStringLiteral("cmd:onInitGMap:"), &handled));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Qt keeps override cursors on a stack and gives null only when it is empty, so each one set
  // must also have been restored.
  ASSERT_TRUE(waitFor([&] { return QGuiApplication::overrideCursor() == nullptr; }, 30000));
  // Read at once, with no wait: when the cursor goes, all 40 routes must already be drawn.
  EXPECT_EQ(Run(browser, QStringLiteral("Object.keys(CarvelloMap.lines()).length")).toInt(), 40);
}

TEST_F(MapPageViewTest, TheSharingTabShowsPortalTextsAsText) {
  // Stored before the frame is made, so the page finds the login when it asks for its content.
  CRegistrySetting::g_SetLoginEMail(utWString_C(u"ann@example.org"));
  CRegistrySetting::g_SetEncodePass(utWString_C(u"stored"));
  CMainFrame frame;
  ShowFrame(frame);
  auto* share = frame.SharePane()->findChild<CWebShareDlg*>();
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->View().GetControl(), nullptr) << "an engine window before the tab shows";
  frame.SelectRightPage(CMainFrame::kSharePage);
  auto* browser = qobject_cast<CCefWebBrowser*>(share->View().GetControl());
  ASSERT_EQ(browser, nullptr);  // engine 1
  auto* page = qobject_cast<CWebBrowser2*>(share->View().GetControl());
  ASSERT_NE(page, nullptr);
  // Turns RunScript's callback into a return value by waiting until the result has been filled in.
  // After 10 seconds without an answer it gives an empty QVariant, which matches none of the
  // awaited texts.
  const auto run = [&](const QString& script) {
    std::optional<QVariant> result;
    page->RunScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  };
  // The page asked for its content: the stored address arrives, the password does not.
  ASSERT_TRUE(waitFor([&] {
    // While the field does not exist the expression gives null, which is not the address, so the
    // wait goes on.
    return run(QStringLiteral("document.getElementById('loginMail') && document.getElementById('loginMail').value")) ==
           QStringLiteral("ann@example.org");
  }, 30000));
  EXPECT_EQ(run(QStringLiteral("document.getElementById('loginPass').value")).toString(), QString());
  // Name and description both carry tags, so the two places where a portal text reaches the page
  // are tested together.
  CShareAPI::CProject project;
  project.id = u"9";
  project.name = u"<img src=x onerror=alert(1)>Coast";
  project.author = u"Ann";
  project.description = u"Two days <b>along</b> the sea";
  project.download = 12;
  // The list travels as one JSON string argument, so the page has to parse it and put the texts in
  // place itself.
  share->View().CallScript(QStringLiteral("appUpdateFeatureDownloadList"),
                           {QString::fromStdU16String(std::u16string(ProjectListToJson({project}).GetStr()))});
  ASSERT_TRUE(waitFor([&] {
    // Gives an empty text until the list has been drawn. Only the start is compared, so the
    // element may hold more after the name.
    return run(QStringLiteral("var n = document.querySelector('#featuredList .ws-name'); n ? n.textContent : ''"))
               .toString()
               .startsWith(QStringLiteral("<img src=x onerror=alert(1)>Coast"));
  }, 10000));
  // The page's own icons are images as well and are left out by their class; any other img, or any
  // b, would have come from the project's texts.
  EXPECT_EQ(run(QStringLiteral("document.querySelectorAll('#featuredList img:not(.ws-icon), #featuredList b').length")).toInt(), 0);
  Keep(&frame, "carvello-share-tab.png");
}

// Each list panel of the sharing page has its show-all button, which asks for the whole list.
TEST_F(MapPageViewTest, EachSharingListAsksForItsWholeListFromItsShowAllButton) {
  CMainFrame frame;
  ShowFrame(frame);
  auto* share = frame.SharePane()->findChild<CWebShareDlg*>();
  ASSERT_NE(share, nullptr);
  frame.SelectRightPage(CMainFrame::kSharePage);
  auto* page = qobject_cast<CWebBrowser2*>(share->View().GetControl());
  ASSERT_NE(page, nullptr);
  // The controls are there only after the page has loaded, so the script waits for a tab to exist.
  ASSERT_TRUE(waitFor([&] { return Run(page, QStringLiteral("!!document.querySelector('.ws-tab')")).toBool(); }, 30000));
  // The send function is replaced by a recorder, so no query leaves the page. Since click() runs
  // its handlers before it returns, the list is complete when the script ends. A panel without its
  // button adds no name, and the comparison below then fails.
  const QString sent = Run(page, QStringLiteral(
      "var sent = []; WS.send = function (name) { sent.push(name); };"
      "['featuredList', 'topList', 'latestList'].forEach(function (id) {"
      " var button = document.getElementById(id).parentNode.querySelector('.ws-buttons button');"
      " if (button) button.click(); });"
      "sent.join(' ')")).toString();
  EXPECT_EQ(sent, QStringLiteral("userQueryAllFeaturedItems userQueryAllTopDownloadItems userQueryAllLatestUpdatedItems"));
}

}  // namespace

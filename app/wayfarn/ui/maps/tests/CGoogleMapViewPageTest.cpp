/*
 * Runs the real map page in a web engine and checks what it draws, which tiles it asks for and
 * which commands it sends back. The fixture serves tiles from a local server and stores their
 * address in the settings; a test then adds its trip data and calls Open, which waits for the page
 * to load and take the data. After that, Run evaluates scripts in the page, and view_.commands
 * holds the commands that came from it. The page works asynchronously, so most results are polled
 * with waitFor under a time limit.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "CSettingKey.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "MapTileServer.h"
#include "PageCommandLog.h"
#include "PageRequestLog.h"
#include "PageTestSupport.h"
#include "TestHttpServer.h"
#include "TileImages.h"
#include "wayfarn/TrackPieces.h"
#include "utUtf8Text.h"
#include "vrkPOIOps.h"

namespace fs = std::filesystem;

namespace {

// WebEngine shares its GL contexts with the application's, which must be told before it exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

// The real map page of the trip in Wayfarn's web files, with tiles from a local server.
class CGoogleMapViewPageTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The program folder of the test gets a link to the built web files, so the page under test is
    // the one the build produced.
    fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
    const std::string png = testsupport::TilePng(QColor(0x30, 0x90, 0x50));
    // Zoom levels 0 to 2 have 1, 4 and 16 tiles, which makes 21 addresses for each layer, all
    // answered with the same picture.
    for (const char* layer : {"osm", "terrain"})
      for (int z = 0; z <= 2; ++z)
        for (int x = 0; x < (1 << z); ++x)
          for (int y = 0; y < (1 << z); ++y)
            tiles_.Serve("/" + std::string(layer) + "/" + std::to_string(z) + "/" + std::to_string(x) + "/" +
                             std::to_string(y) + ".png",
                         testsupport::ServedReply(200, png));
    // Only the first tile address is set here; the test of the physical map adds the second one
    // before it opens the page.
    SetTiles(MapTileServer::kServerValue, "osm");
    window_.resize(800, 600);
    window_.show();
  }

  void SetTiles(const char16_t* value, const char* layer) const {
    CSettingKey(MapTileServer::kKeyPath, platform::RegKey::currentUser())
        .SetText(value, utWString_C(utFromUtf8(Template(layer)).c_str()));
  }
  // The braces stay in the address as they are; the page puts the zoom and tile numbers in their
  // place.
  std::string Template(const char* layer) const { return tiles_.HttpBase() + "/" + layer + "/{z}/{x}/{y}.png"; }

  // Shows the trip's page with the engine and waits until the page has drawn the data the view
  // gave it.
  bool Open(int32_t engine = 0) {
    QWidget* control = view_.Create(engine, &window_);
    if (!control) return false;
    control->resize(window_.size());
    page_ = qobject_cast<QWebEngineView*>(control)->page();
    // The interceptor has to be in place before the page is shown, or the first requests would be
    // missing from the log.
    page_->setUrlRequestInterceptor(&log_);
    view_.ShowMapPage(nullptr, false);
    const QUrl url = QUrl::fromLocalFile(view_.PageFile());
    // The document being loaded is not enough: the view must also report its data as loaded before
    // a script can count lines or markers. Each wait has its own 30 seconds.
    return waitFor([&] { return DocumentLoaded(*page_, url); }, 30000) &&
           waitFor([&] { return view_.IsDataLoaded(); }, 30000);
  }

  // Makes the asynchronous script call look synchronous by waiting for its callback. Without an
  // answer in 10 seconds the result is an empty QVariant, which reads as false, 0 or an empty
  // string.
  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    page_->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  bool TileRequested(const char* layer) const {
    // The closing slash makes the whole first path segment count, so a layer whose name merely
    // begins the same does not match.
    const std::string prefix = "/" + std::string(layer) + "/";
    for (const auto& request : tiles_.Requests())
      if (request.Path().rfind(prefix, 0) == 0) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the view goes before the window, the request log
  // and the tile server it uses. page_ is only a borrowed pointer.
  testsupport::TestHttpServer tiles_;
  testsupport::PageRequestLog log_;
  QWidget window_;
  testsupport::PageCommandLog<CGoogleMapView> view_;
  QWebEnginePage* page_ = nullptr;
};

TEST_F(CGoogleMapViewPageTest, ThePageAsksForTheTripAndDrawsItOverTheLocalTiles) {
  ASSERT_TRUE(kSharedContexts);
  ASSERT_TRUE(tiles_.Running());
  ASSERT_NE(AddLine(u"Walk", 10.0, 20), nullptr);
  ASSERT_NE(CreatePOI(project_, u"Pier", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                      duCoordinate_C(10.01, 25.0, 0.0), nullptr, 0),
            nullptr);
  ASSERT_TRUE(Open()) << view_.commands.join(u' ').toStdString();
  EXPECT_TRUE(view_.commands.contains(QStringLiteral("cmd:GenerateData")));
  // appGenerateData drew the track of twenty points and the placemark.
  EXPECT_TRUE(waitFor([&] {
    // The counts alone would not show that the track is complete, so one layer must also hold all
    // twenty points.
    return Run(QStringLiteral("gvoLivePage.lineCount() === 1 && gvoLivePage.markerCount() === 1 &&"
                              " gvoLineLayer.getLayers().some(function (l) {"
                              "   return l.getLatLngs && l.getLatLngs().length === 20; })"))
        .toBool();
  }, 15000));
  EXPECT_TRUE(waitFor([&] { return TileRequested("osm"); }, 15000));
  // Without physical tiles the page offers no map types.
  EXPECT_EQ(Run(QStringLiteral("document.querySelectorAll('.leaflet-control-layers').length")).toInt(), 0);
  // The message calls front() only when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(log_.Outside().empty()) << log_.Outside().front();
}

// A merged track's two pieces are two paths of one line: the page draws no line between them.
TEST_F(CGoogleMapViewPageTest, AMergedTracksPiecesAreDrawnApart) {
  vrkLine_C* line = AddLine(u"Merged", 10.0, 20);
  ASSERT_NE(line, nullptr);
  // The second piece begins at the fifth point (points are a minute apart).
  const uint64_t fifth = (uint64_t{LineShape_S().timeHigh} << 32) + 4ull * 600000000ull;
  ASSERT_TRUE(TrackPieces::Store(*project_, line, {fifth}));
  ASSERT_TRUE(Open()) << view_.commands.join(u' ').toStdString();
  // With the boundary at the fifth of twenty points, the first path holds points 1 to 4 and the
  // second points 5 to 20, hence the lengths 4 and 16.
  EXPECT_TRUE(waitFor([&] {
    return Run(QStringLiteral("gvoLineLayer.getLayers().some(function (l) {"
                              "   var p = l.getLatLngs ? l.getLatLngs() : [];"
                              "   return p.length === 2 && p[0].length === 4 && p[1].length === 16; })"))
        .toBool();
  }, 15000));
}

// The program's move to where the map already is moves and draws nothing; a move elsewhere moves
// the map, and the user's next move is reported to the program either way.
TEST_F(CGoogleMapViewPageTest, AMoveToWhereTheMapIsDrawsNothingAgain) {
  ASSERT_NE(AddLine(u"Walk", 10.0, 20), nullptr);
  ASSERT_TRUE(Open()) << view_.commands.join(u' ').toStdString();
  // The counter is attached after Open, so moves made while the page was loading are not in it.
  // The closing true gives the script a plain value to return instead of the map object.
  Run(QStringLiteral("window.moves = 0; gvoMap.on('moveend', function () { ++window.moves; }); true"));
  // Sends the map's own centre and zoom back to it, with the centre as text of eight decimals like
  // the commands use, and returns the move count within the same script.
  const QString here = QStringLiteral(
      "(function () { var c = gvoMap.getCenter(); wndZoomTo(c.lat.toFixed(8), c.lng.toFixed(8), "
      "gvoMap.getZoom());"
      " return window.moves; })()");
  EXPECT_EQ(Run(here).toInt(), 0);
  // Clears what was recorded so far, so that a wndZoomTo command found below must have arrived
  // after this point.
  view_.commands.clear();
  Run(QStringLiteral("gvoMap.panBy([40, 0], { animate: false }); true"));
  EXPECT_TRUE(waitFor(
      [&] {
        return std::any_of(view_.commands.begin(), view_.commands.end(),
                           [](const QString& c) { return c.startsWith(QLatin1String("cmd:wndZoomTo:")); });
      },
      10000))
      << view_.commands.join(u' ').toStdString();
  // The count so far is stored first, because the pan has already raised it; the check below then
  // asks for exactly one further move. The centre is compared with a tolerance, since it need not
  // come back as the exact numbers.
  Run(QStringLiteral("window.before = window.moves; wndZoomTo('10.50000000', '20.25000000', 7); true"));
  EXPECT_TRUE(waitFor(
      [&] {
        return Run(QStringLiteral("window.moves - window.before === 1 && gvoMap.getZoom() === 7 &&"
                                  " Math.abs(gvoMap.getCenter().lat - 10.5) < 1e-6 &&"
                                  " Math.abs(gvoMap.getCenter().lng - 20.25) < 1e-6"))
            .toBool();
      },
      10000));
}

TEST_F(CGoogleMapViewPageTest, ThePhysicalMapDrawsTheSecondTileAddress) {
  ASSERT_TRUE(tiles_.Running());
  // Has to precede Open, because the page receives the address among its initial options, as the
  // check of gvoInitOption shows.
  SetTiles(MapTileServer::kPhysicalServerValue, "terrain");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Run(QStringLiteral("gvoInitOption.tileUrlPhysical")).toString().toStdString(), Template("terrain"));
  // Knowing the second address must not be enough to fetch from it; its tiles are due only once
  // the map type is chosen.
  EXPECT_FALSE(TileRequested("terrain"));
  // The argument is the index of the map type's button: 1 for the physical map, 0 for the normal
  // one. It clicks only when both buttons exist and returns their number, so a missing choice
  // fails the check instead of the script.
  const QString choose = QStringLiteral(
      "(function () { var types = document.querySelectorAll('.leaflet-control-layers-base input');"
      " if (types.length === 2) types[%1].click(); return types.length; })()");
  ASSERT_EQ(Run(choose.arg(1)).toInt(), 2);
  EXPECT_TRUE(waitFor([&] { return TileRequested("terrain"); }, 15000));
  // The chosen type reaches the program through the page's report, some time after the click, so
  // it is polled.
  EXPECT_TRUE(waitFor([&] { return CGoogleMapView::LastMapType() == QLatin1String("PhysicalMap"); }, 10000));
  Run(choose.arg(0));
  EXPECT_TRUE(waitFor([&] { return CGoogleMapView::LastMapType() == QLatin1String("NormalMap"); }, 10000));
  EXPECT_TRUE(log_.Outside().empty()) << log_.Outside().front();
}

// Engine 1 carries a command in the page's appData element: a mouse move and a reload sent in one
// go arrive once each, in order, before a later move.
TEST_F(CGoogleMapViewPageTest, CommandsSentInOneGoThroughAppDataArriveOnceEach) {
  ASSERT_TRUE(kSharedContexts);
  ASSERT_NE(AddLine(u"Walk", 10.0, 20), nullptr);
  ASSERT_TRUE(Open(1)) << view_.commands.join(u' ').toStdString();
  // Opening alone must ask for the data exactly once; a command delivered twice would already show
  // here.
  EXPECT_EQ(view_.commands.count(QStringLiteral("cmd:GenerateData")), 1) << view_.commands.join(u' ').toStdString();

  view_.commands.clear();
  // The first move and the reload are sent within one script run, with no pause for the program to
  // pick up the first. The second move follows from a timer 200 milliseconds later.
  Run(QStringLiteral("gvoMap.fire('mousemove', { latlng: L.latLng(10.5, 20.25) }); gvoLivePage.appReloadData();"
                     " setTimeout(function () { gvoMap.fire('mousemove', { latlng: L.latLng(11.5, 21.25) }); }, 200);"
                     " true"));
  const QStringList sent = {QStringLiteral("cmd:mapMouseMove:10.50000000:20.25000000"),
                            QStringLiteral("cmd:GenerateData"),
                            QStringLiteral("cmd:mapMouseMove:11.50000000:21.25000000")};
  // The last command sent serves as the end mark: once it is there, the earlier ones should have
  // arrived too.
  ASSERT_TRUE(waitFor([&] { return view_.commands.contains(sent.back()); }, 15000))
      << view_.commands.join(u' ').toStdString();
  QStringList arrived;
  // The page may send other commands in between, so only the three expected ones are kept, in
  // order of arrival and with repeats.
  for (const QString& command : view_.commands)
    if (sent.contains(command)) arrived << command;
  // Comparing the joined texts checks number and order at once: a lost, doubled or swapped command
  // changes the string.
  EXPECT_EQ(arrived.join(u' ').toStdString(), sent.join(u' ').toStdString()) << view_.commands.join(u' ').toStdString();
}

}  // namespace

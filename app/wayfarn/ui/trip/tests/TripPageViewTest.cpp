/*
 * Loads an exported trip page in a real web engine and checks what a user would see: the map and
 * its marker exist, tiles are requested and the track is painted. A local HTTP server stands in
 * for the tile service, and its address must be in the settings before the page is exported. The
 * page runs its scripts asynchronously, so nearly every check polls with a time limit. Script
 * errors are gathered along the way by ErrorPage and must be none at the end.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <optional>

#include "CSettingKey.h"
#include "MapTileServer.h"
#include "TestHttpServer.h"
#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "wayfarn/TripMapPageWriter.h"
#include "vrkPOIOps.h"

namespace fs = std::filesystem;

namespace {

// WebEngine shares its GL contexts with the application's, which must be told before it exists.
const bool kSharedContexts = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);

// A page that keeps the script errors it reports.
class ErrorPage : public QWebEnginePage {
 public:
  explicit ErrorPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}
  std::vector<std::string> errors;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString&) override {
    // Warnings and plain log output are dropped; the line number is kept because the test prints
    // just the first error.
    if (level == ErrorMessageLevel) errors.push_back(message.toStdString() + " at " + std::to_string(line));
  }
};

class TripPageViewTest : public TripFixture {
 protected:
  QVariant Run(ErrorPage& page, const QString& script) {
    std::optional<QVariant> result;
    // The answer comes through the event loop, which waitFor keeps running. If none arrives in ten
    // seconds, the invalid variant reads as false, 0 or an empty list, so the caller's check
    // fails.
    page.runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }
};

TEST_F(TripPageViewTest, TheWrittenPageDrawsItsTracksAndMarkersOverTheTileServer) {
  // Reading the constant here also confirms that its initializer, which sets the attribute at
  // program start, has run.
  ASSERT_TRUE(kSharedContexts);
  testsupport::TestHttpServer tiles;
  ASSERT_TRUE(tiles.Running());
  CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
  // The braces are placeholders the map fills in per tile; the /osm/ prefix is what the request
  // check below looks for.
  options.SetText(MapTileServer::kServerValue, utWString_C(utFromUtf8(tiles.HttpBase() + "/osm/{z}/{x}/{y}.png").c_str()));
  vrkLine_C* ride = AddLine(u"ride", 8.0, 30);
  ASSERT_NE(ride, nullptr);
  ASSERT_NE(CreatePOI(project_, u"view", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(),
                      duCoordinate_C(8.01, 25.0, 0.0), nullptr, 0),
            nullptr);
  TripMapPageWriter writer;
  const fs::path page = tempPath() / "out" / "trip.htm";
  fs::create_directories(page.parent_path());
  MapPageFailure_S failure;
  ASSERT_TRUE(writer.WriteExportPage(Q(page.parent_path() / ""), Q(page), QStringLiteral("trip"),
                                     TripMapPageWriter::TripLines(), TripMapPageWriter::TripPhotos(), 0,
                                     failure));

  // Declared before the page and the window so that it is destroyed after them; a profile has to
  // outlive its pages.
  QWebEngineProfile profile;
  // The page is loaded from a file address but fetches its tiles over HTTP, which the engine
  // refuses to local content by default.
  profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  ErrorPage view(&profile);
  QWebEngineView window;
  window.setPage(&view);
  window.resize(640, 480);
  window.show();
  std::optional<bool> loaded;
  QObject::connect(&view, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
  view.load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
  // The && reads the value only after the wait has succeeded, so an unset optional is never
  // dereferenced.
  ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 30000) && *loaded);
  // A finished load doesn't mean that the map is built, so the map and its marker layer are
  // awaited separately.
  ASSERT_TRUE(waitFor([&] { return Run(view, QStringLiteral("gvoMap !== null && gvoMarkerLayer !== null")).toBool(); }, 15000));
  // In JavaScript the && yields the array's length when both counts agree and false otherwise,
  // which toInt turns into 0. A result of 1 thus proves both the agreement and the single marker.
  EXPECT_EQ(Run(view, QStringLiteral("gvoTripPage.markerCount() === gvoaMarkers.length && gvoaMarkers.length")).toInt(), 1);
  EXPECT_TRUE(waitFor([&] {
    for (const auto& request : tiles.Requests())
      if (request.Path().rfind("/osm/", 0) == 0) return true;
    return false;
  }, 15000));
  // The middle of the track, in the view's pixels: drawn in the track colour.
  const QVariantList point =
      Run(view, QStringLiteral("var p = gvoMap.latLngToContainerPoint(gvoaLines[0].pathAry[15]);"
                               "var r = document.getElementById('map_canvas').getBoundingClientRect();"
                               "[Math.round(p.x + r.left), Math.round(p.y + r.top)]"))
          .toList();
  // A script that failed gives an empty list, and the lookups below would then index past its end.
  ASSERT_EQ(point.size(), 2);
  // The view composes its frames on its own time: probe until the line shows or the wait ends.
  const auto coloured = [&] {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    // Looks at five pixels in a row, from two left to two right of the point, to allow for
    // rounding and smoothed edges.
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor pixel = shot.pixelColor(point[0].toInt() + dx, point[1].toInt());
      // Red must dominate clearly: (200, 40, 40) passes, while a pale (200, 150, 150) does not.
      if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitFor(coloured, 10000)) << "at " << point[0].toInt() << "," << point[1].toInt();
  // The message is evaluated on failure alone, when the list is known to hold an error, so front()
  // is valid.
  EXPECT_TRUE(view.errors.empty()) << view.errors.front();
}

}  // namespace

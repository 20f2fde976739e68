#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWebEngineProfile>

#include <cmath>
#include <filesystem>
#include <optional>

#include "CWebBrowser2.h"
#include "CSettingKey.h"
#include "velorit/ui/mappage/tests/MapPageTestSupport.h"
#include "MapTileServer.h"
#include "PageCommandLog.h"
#include "PageRequestLog.h"
#include "TestHttpServer.h"
#include "TileImages.h"
#include "utUtf8Text.h"
#include "vrkLinkOps.h"

namespace {

// The real page of an activity in Velorit's web folder, with tiles from a local server.
class MapPageViewTest : public CommandsFixture {
 protected:
  static constexpr QRgb kTile = qRgb(0x30, 0x90, 0x50);

  MapPageViewTest() {
    WorkspaceMgr::Instance().SetInstallDir(Wide(std::filesystem::path(SUITE_BIN_DIR) / "Velorit"),
                                           Wide(tempPath() / "data"));
    const std::string png = testsupport::TilePng(QColor(kTile));
    // The tiles around the activities' place (8.0 to 8.4 east, 47 north) at the zooms that fit them.
    for (int z = 8; z <= 12; ++z) {
      const double n = std::pow(2.0, z);
      const auto tileX = [&](double lon) { return static_cast<int>((lon + 180.0) / 360.0 * n); };
      const auto tileY = [&](double lat) {
        const double r = lat * M_PI / 180.0;
        return static_cast<int>((1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / M_PI) / 2.0 * n);
      };
      for (int x = tileX(7.9); x <= tileX(8.5); ++x)
        for (int y = tileY(47.1); y <= tileY(46.9); ++y)
          tiles.Serve("/t/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                      testsupport::ServedReply(200, png));
    }
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue,
                    utWString_C(utFromUtf8(tiles.HttpBase() + "/t/{z}/{x}/{y}.png").c_str()));
    options.SetText(MapTileServer::kAttributionValue, u"Local tiles");
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&log);
    window.resize(800, 600);
    window.show();
  }
  ~MapPageViewTest() override { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr); }

  // Shows an activity of that name in the engine's window; false unless the page loaded it.
  bool Show(const char16_t* name, int32_t engine) { return Show(MakeActivity(name, 40), engine); }
  bool Show(CSportTrack* track, int32_t engine) {
    QWidget* view = track ? ctrl.Create(engine, &window) : nullptr;
    if (!view) return false;
    view->resize(800, 600);
    ctrl.ShowObject(track);
    return WaitApp::waitFor([&] { return ctrl.IsLoaded(); }, 30000);
  }

  QVariant Run(const QString& script) {
    auto* browser = qobject_cast<CWebBrowser2*>(ctrl.GetControl());
    std::optional<QVariant> result;
    browser->RunScript(script, [&](const QVariant& value) { result = value; });
    WaitApp::waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  testsupport::TestHttpServer tiles;
  testsupport::PageRequestLog log;
  QWidget window;
  testsupport::PageCommandLog<CGoogleMapHtmlCtrl> ctrl;
};

TEST_F(MapPageViewTest, TheTrackIsDrawnOverLocalTilesAndItsNameStaysText) {
  ASSERT_TRUE(tiles.Running());
  ASSERT_TRUE(Show(u"');x(1);//</script>", 0)) << "GenerateData, then onAfterInitGData";
  EXPECT_EQ(Run(QStringLiteral("VeloritMap.lineCount()")).toInt(), 1);
  EXPECT_EQ(Run(QStringLiteral("typeof x")).toString(), "undefined") << "the name ran as script";
  EXPECT_EQ(Run(QStringLiteral("document.querySelector('.leaflet-marker-icon').title")).toString(),
            QStringLiteral("');x(1);//</script>"));
  // The track's colour (a line without a style of its own has the page's track colour).
  const QColor line(Run(QStringLiteral("document.querySelector('path.leaflet-interactive').getAttribute('stroke')")).toString());
  ASSERT_TRUE(line.isValid());
  if (const char* folder = std::getenv("VELORIT_SCREENSHOT_DIR"))
    QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().save(QString::fromLocal8Bit(folder) + "/map-page.png");
  ASSERT_TRUE(WaitApp::waitFor(
      [&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        return testsupport::ColourPixels(shot, line) > 200 && testsupport::ColourPixels(shot, QColor(kTile)) > 1000;
      },
      15000));
  EXPECT_TRUE(log.Outside().empty()) << log.Outside().front();
}

// The pieces of a merged activity are drawn as one line of two parts, not joined across the way
// between them.
TEST_F(MapPageViewTest, AMergedActivityIsDrawnPieceByPiece) {
  ASSERT_TRUE(Show(MakeMergedActivity(u"Joined", 40, 19), 0));
  EXPECT_EQ(Run(QStringLiteral("VeloritMap.lineCount()")).toInt(), 1);
  const QString path = Run(QStringLiteral("document.querySelector('path.leaflet-interactive').getAttribute('d')")).toString();
  EXPECT_EQ(path.count(u'M'), 2) << path.toStdString();
}

// Engine 1 carries a command in the page's appData element: commands sent in one go (at the page's
// start, and a mouse move with a reload) each arrive once, in order.
TEST_F(MapPageViewTest, CommandsSentInOneGoThroughAppDataArriveOnceEach) {
  ASSERT_TRUE(Show(u"Ride", 1)) << ctrl.commands.join(u' ').toStdString();
  EXPECT_EQ(ctrl.commands.count(QStringLiteral("cmd:onInitLayout")), 1) << ctrl.commands.join(u' ').toStdString();
  EXPECT_EQ(ctrl.commands.count(QStringLiteral("cmd:GenerateData")), 1) << ctrl.commands.join(u' ').toStdString();

  ctrl.commands.clear();
  Run(QStringLiteral("VeloritMap.map().fire('mousemove', { latlng: L.latLng(47.1, 8.2) });"
                     " VeloritMap.appReloadData(); true"));
  const QString move = QStringLiteral("cmd:mapMouseMove:47.10000000:8.20000000");
  const QString reload = QStringLiteral("cmd:GenerateData");
  ASSERT_TRUE(WaitApp::waitFor([&] { return ctrl.commands.contains(reload); }, 15000))
      << ctrl.commands.join(u' ').toStdString();
  // A command that came twice would have come by the time the page's answer to the reload is in.
  ASSERT_TRUE(WaitApp::waitFor([&] { return ctrl.commands.contains(QStringLiteral("cmd:onAfterInitGData")); }, 15000));
  QStringList sent;
  for (const QString& command : ctrl.commands)
    if (command == move || command == reload) sent << command;
  EXPECT_EQ(sent.join(u' ').toStdString(), (move + u' ' + reload).toStdString()) << ctrl.commands.join(u' ').toStdString();
}

}  // namespace

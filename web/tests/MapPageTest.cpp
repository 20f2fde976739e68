/*
 * Drives the programs' real map pages in an embedded web view and checks them from both sides: by
 * scripts run in the page and by the pixels and requests that come out. The tests share one
 * profile, request log, page and view, built once for the suite, so each test starts by loading
 * its own page over the last one. Everything asynchronous goes through waitFor: Load waits for the
 * page and its map, Run for a script's value, WaitUntil repeats Run until a condition holds. Tiles
 * come from local addresses only, one that serves them or ones where no tile is expected.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CSettingKey.h"
#include "MapTileServer.h"
#include "PageRequestLog.h"
#include "QtAppTest.h"
#include "TestHttpServer.h"
#include "TileImages.h"
#include "utUtf8Text.h"

namespace {

const char* const kPrograms[] = {"Velorit", "Wayfarn", "Carvello", "Dokka"};

// The closing slash matters: callers append relative paths such as js/pageLiteral.js directly.
QString WebFolderOf(const char* program) {
  return QString::fromStdString((std::filesystem::path(SUITE_BIN_DIR) / program / "web").string() + "/");
}

// One WebEngine profile, page and view (one page process) for the whole test program.
class MapPageTest : public testsupport::QtAppTest {
 protected:
  static void SetUpTestSuite() {
    // WebEngine shares its GL contexts with the application's, which must be told before it exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
    // A profile without a storage name is off the record, so no tile cached on disk by an earlier
    // run can stand in for a request.
    profile_ = new QWebEngineProfile();
    log_ = new testsupport::PageRequestLog();
    profile_->setUrlRequestInterceptor(log_);
    // Pages are files; their map tiles come from a server.
    profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page_ = new QWebEnginePage(profile_);
    view_ = new QWebEngineView();
    view_->setPage(page_);
    view_->resize(640, 480);
    // Shot grabs the window from the screen, so the view has to be showing.
    view_->show();
  }

  static void TearDownTestSuite() {
    // The order is fixed: the view shows the page, the page needs its profile until it is gone,
    // and the profile calls the log for its requests without owning it.
    delete view_;
    delete page_;
    delete profile_;
    delete log_;
  }

  // Loads the page and waits for the map page's script to have made its map.
  static bool Load(const QUrl& url) {
    // Drops the requests of the page before, so that a test judges its own page's alone.
    log_->urls.clear();
    // Empty means not finished yet, false means the load failed; the wait ends on either.
    std::optional<bool> finished;
    // Connected before load() so that the signal cannot be missed, and disconnected before
    // returning because the lambda writes to a local.
    auto connection = QObject::connect(page_, &QWebEnginePage::loadFinished, [&](bool ok) { finished = ok; });
    page_->load(url);
    const bool loaded = waitFor([&] { return finished.has_value(); }, 30000) && *finished;
    QObject::disconnect(connection);
    return loaded && WaitUntil(QStringLiteral("typeof KestavMap === 'object' && KestavMap.map() !== null"));
  }

  // The value of a script run in the page, once it has given one.
  static QVariant Run(const QString& script) {
    // The optional tells "no answer yet" from an answer that is itself an invalid QVariant, as for
    // undefined. After ten seconds without an answer the result is an invalid QVariant too, which
    // WaitUntil reads as false and tries again.
    std::optional<QVariant> result;
    page_->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  // Runs the condition until it is true in the page (tiles and images arrive asynchronously).
  static bool WaitUntil(const QString& condition, int timeoutMs = 15000) {
    return waitFor([&] { return Run(condition).toBool(); }, timeoutMs);
  }

  // What the view shows now.
  static QImage Shot() { return QGuiApplication::primaryScreen()->grabWindow(view_->winId()).toImage(); }

  static QWebEngineProfile* profile_;
  static testsupport::PageRequestLog* log_;
  static QWebEnginePage* page_;
  static QWebEngineView* view_;
};

QWebEngineProfile* MapPageTest::profile_ = nullptr;
testsupport::PageRequestLog* MapPageTest::log_ = nullptr;
QWebEnginePage* MapPageTest::page_ = nullptr;
QWebEngineView* MapPageTest::view_ = nullptr;

TEST_F(MapPageTest, EveryProgramsMapPageShowsALeafletMapWithTheCreditAsText) {
  // The credit mixes a non-ASCII sign, markup, an ampersand and a plus, characters that HTML or a
  // URL query would change if they were passed on raw.
  const MapTileServer server{QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"),
                             QStringLiteral("\u00a9 Tiles <b>&</b> Co + 1"), QString()};
  for (const char* program : kPrograms) {
    ASSERT_TRUE(Load(MapPageUrl(server, WebFolderOf(program)))) << program;
    EXPECT_TRUE(Run(QStringLiteral("typeof L === 'object' && KestavMap.map() instanceof L.Map")).toBool())
        << program;
    const QString credit =
        Run(QStringLiteral("document.querySelector('.leaflet-control-attribution').textContent")).toString();
    // Read as text, the credit must still show its tags literally; the next check makes sure that
    // no b element was built from them.
    EXPECT_TRUE(credit.contains(server.attribution)) << program << ": " << credit.toStdString();
    EXPECT_EQ(
        Run(QStringLiteral("document.querySelectorAll('.leaflet-control-attribution b').length")).toInt(), 0)
        << program;
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log_->Outside().empty()) << program << ": " << log_->Outside().front();
  }
}

TEST_F(MapPageTest, EveryPageTextTableShipsUnderEachLanguageName) {
  const char* const languages[] = {"EN",      "Dutch",
                                   "French",  "German",
                                   "Italian", "Japanese",
                                   "Korean",  "Portuguese",
                                   "Russian", "SimplifiedChinese",
                                   "Spanish", "TraditionalChinese"};
  for (const char* table : {"js/carvello/stbl", "js/webShare/stbl"}) {
    const std::filesystem::path folder = std::filesystem::path(SUITE_BIN_DIR) / "Carvello" / "web" / table;
    for (const char* language : languages) {
      const std::filesystem::path file = folder / (std::string(language) + ".js");
      // The first test short-circuits: file_size would throw for a missing file instead of
      // reporting which one.
      EXPECT_TRUE(std::filesystem::is_regular_file(file) && std::filesystem::file_size(file) > 0)
          << table << " " << language;
    }
  }
}

TEST_F(MapPageTest, TilesComeFromTheServerOfTheSettings) {
  testsupport::TestHttpServer tiles;
  ASSERT_TRUE(tiles.Running());
  // The page opens on zoom level 2: a grid of 4 x 4 tiles.
  const QColor tileColour(0x20, 0x80, 0x40);
  const std::string png = testsupport::TilePng(tileColour);
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      tiles.Serve("/osm/2/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                  testsupport::ServedReply(200, png));
    }
  }
  // Both values must be written before FromSettings reads them for the page's address below.
  const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
  options.SetText(MapTileServer::kServerValue,
                  utWString_C(utFromUtf8(tiles.HttpBase() + "/osm/{z}/{x}/{y}.png").c_str()));
  options.SetText(MapTileServer::kAttributionValue, u"Local tiles");

  ASSERT_TRUE(Load(MapPageUrl(MapTileServer::FromSettings(), WebFolderOf("Wayfarn"))));
  EXPECT_TRUE(WaitUntil(QStringLiteral("document.querySelectorAll('img.leaflet-tile-loaded').length >= 4")));
  QImage shot;
  // A loaded tile may still be fading in, so the picture is taken again until the tile colour
  // covers more than half of it. The bound follows the shot's own size, whatever the screen's
  // scale.
  EXPECT_TRUE(waitFor([&] {
    shot = Shot();
    return testsupport::ColourPixels(shot, tileColour, 24) > shot.width() * shot.height() / 2;
  })) << "tiles drawn: "
      << testsupport::ColourPixels(shot, tileColour, 24);
  // Accepts /osm/2/3/1.png but not /osm/2/4/0.png or another zoom level: the page may not ask
  // beyond the grid.
  const QRegularExpression tilePath(QStringLiteral("^/osm/2/[0-3]/[0-3]\\.png$"));
  int tileRequests = 0;
  for (const testsupport::RecordedRequest& request : tiles.Requests()) {
    EXPECT_TRUE(tilePath.match(QString::fromStdString(request.Path())).hasMatch()) << request.target;
    ++tileRequests;
  }
  // Without this the loop above would pass with no requests at all.
  EXPECT_GE(tileRequests, 4);
  EXPECT_TRUE(log_->Outside().empty()) << log_->Outside().front();
}

TEST_F(MapPageTest, WithoutATileServerTracksAndPlacemarksShowOnThePlainBackground) {
  // A port that was free a moment ago: nothing answers there.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  // Read before close(), since a server that is not listening reports port 0.
  const quint16 port = probe.serverPort();
  const QString closed = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port);
  probe.close();

  ASSERT_TRUE(Load(MapPageUrl(MapTileServer{closed, QString(), QString()}, WebFolderOf("Carvello"))));
  Run(
      QStringLiteral("KestavMap.addTrack([[46.0, 7.0], [46.2, 7.3], [46.1, 7.6]], '#d0342c');"
                     "KestavMap.addPlacemark(46.2, 7.3, '<b>Summit</b>');"
                     "KestavMap.showAll(); true"));
  EXPECT_EQ(Run(QStringLiteral("document.querySelectorAll('path.leaflet-interactive').length")).toInt(), 1);
  // A broken image also counts as complete, hence the check of its natural width. The title must
  // keep its tags as plain characters.
  EXPECT_TRUE(WaitUntil(QStringLiteral(
      "Array.from(document.querySelectorAll('img.leaflet-marker-icon'))"
      ".some(function (i) { return i.complete && i.naturalWidth > 0 && i.title === '<b>Summit</b>'; })")));
  // The same colour as 0xe4, 0xeb, 0xee in the pixel count below.
  EXPECT_EQ(
      Run(QStringLiteral("getComputedStyle(document.getElementById('map')).backgroundColor")).toString(),
      QStringLiteral("rgb(228, 235, 238)"));
  // The map fills the view, the line is drawn and the rest stays the plain background.
  EXPECT_EQ(Run(QStringLiteral("document.getElementById('map').offsetHeight")).toInt(), view_->height());
  QImage shot;
  // The colour sought is nine parts track to one part background: for green, 0.9 * 52 + 0.1 * 235
  // is about 70, or 0x46.
  EXPECT_TRUE(waitFor([&] {
    shot = Shot();
    // The line is drawn a little see-through over the background.
    return testsupport::ColourPixels(shot, QColor(0xd2, 0x46, 0x3f), 24) > 200;
  }));
  EXPECT_GT(testsupport::ColourPixels(shot, QColor(0xe4, 0xeb, 0xee), 24), shot.width() * shot.height() / 2);
  // The page says why the background stays plain, naming the server, as text.
  EXPECT_TRUE(WaitUntil(QStringLiteral("document.querySelectorAll('.kestav-tile-notice').length === 1 && "
                                       "document.querySelector('.kestav-tile-notice').textContent.indexOf("
                                       "'cannot be loaded from 127.0.0.1:%1') >= 0")
                            .arg(port)));
  EXPECT_TRUE(log_->Outside().empty()) << log_->Outside().front();
}

TEST_F(MapPageTest, PageTextLiteralsReadAsDataWhicheverWayTheyAreRead) {
  ASSERT_TRUE(Load(MapPageUrl(MapTileServer{}, WebFolderOf("Velorit"))));
  QFile script(WebFolderOf("Velorit") + QStringLiteral("js/pageLiteral.js"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  Run(QString::fromUtf8(script.readAll()));
  // Plain texts, texts only the full reader takes (a bare key "true", a leading zero, a no-break
  // space) and texts that are no data; "error" when the reader refuses the text.
  const struct {
    // In the no-break space case the literal is split because \xa0 would otherwise take the
    // following b as another hex digit.
    const char* text;
    // The value as JSON.stringify writes it, so 2E+2 becomes 200. A repeated key keeps its first
    // place and its last value: a stays before c but holds 2.
    const char* value;
  } cases[] = {
      {R"([{'id':3,'name':"a\"b",'pathAry':[[47.5,8.25],[-1e-3,2E+2]],'on':true,'off':null}])",
       R"([{"id":3,"name":"a\"b","pathAry":[[47.5,8.25],[-0.001,200]],"on":true,"off":null}])"},
      {R"({'s':'\x41\u0042\n\q', t : "it's"})", R"({"s":"AB\nq","t":"it's"})"},
      {"{true:1,\xc2\xa0" "b:[01]}", R"({"true":1,"b":[1]})"},
      {"{'a':{'b':[]},'c':1,'a':2}", R"({"a":2,"c":1})"},
      {"[abc]", "error"},
      {"{a:1,}", "error"},
      {"['open", "error"},
      {"[1,2]x", "error"},
  };
  for (const auto& c : cases) {
    // JSON quoting turns the text into a valid script literal. A document's top level must be an
    // array or object, so the text travels as a one-element array, [abc] as ["[abc]"], and the
    // script takes element 0.
    const QByteArray text = QJsonDocument(QJsonArray{QString::fromUtf8(c.text)}).toJson(QJsonDocument::Compact);
    // Only a SyntaxError counts as a refusal; anything else thrown comes back as its own message
    // and fails the comparison.
    const QString call = QStringLiteral("(function (t) { try { return JSON.stringify(KestavLiteral.parse(t)); }"
                                        " catch (e) { return e instanceof SyntaxError ? 'error' : String(e); } })(%1[0])")
                             .arg(QString::fromUtf8(text));
    EXPECT_EQ(Run(call).toString().toStdString(), c.value) << c.text;
  }
}

}  // namespace

// Velorit's map page of a 100,000-point activity in Qt WebEngine: from CGoogleMapHtmlCtrl::ShowObject
// (the page and its language script written, the page loaded, the track data built on the page's
// "GenerateData" and drawn) until the page's "onAfterInitGData" command is back at the control,
// against a static page in a folder of its own that loads the same Leaflet copy and hands the same
// points, as a script array, to L.polyline on a map of the same size, timed from its load until it
// has drawn the line. Goal: the map page within 1.5x of the static page; the counter "ratio" of
// the map page is its time against the static page's, loaded after it in each iteration.
// Run with QT_QPA_PLATFORM=offscreen and QTWEBENGINE_DISABLE_SANDBOX=1 (main sets both when unset).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "BenchSportDB.h"
#include "CGoogleMapHtmlCtrl.h"
#include "CSettingKey.h"
#include "Environment.h"
#include "MapTileServer.h"
#include "PageSchemes.h"
#include "VeloritStrings.h"
#include "vrkObjOps.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPoints = 100000;
constexpr int kIterations = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A user with one 100,000-point activity in a track file of its own, and tiles from an empty
// folder of the run, made once.
struct Activity {
  BenchSubFolder folder{"velorit-map-page"};
  BenchSportDB db{folder};
  CSportTrack* track = nullptr;
  QString tileUrl;

  Activity() {
    InstallVeloritStrings();
    WorkspaceMgr::Instance().SetInstallDir(utWString_C(std::filesystem::path(VELORIT_PROGRAM_FOLDER).u16string().c_str()),
                                           utWString_C(folder.Path("data").u16string().c_str()));
    tileUrl = QUrl::fromLocalFile(Q(folder.Path("tiles"))).toString() + QStringLiteral("/{z}/{x}/{y}.png");
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue, utWString_C(tileUrl.toStdU16String().c_str()));
    options.SetText(MapTileServer::kAttributionValue, u"Bench");
    CSportUser* user = CSportDB::Instance().NewUser(utWString_C(u"Rider"), true);
    const std::filesystem::path trackFolder = folder.Path("ws") / "db.v5" / "TrackFile_M";
    std::filesystem::create_directories(trackFolder);
    auto wrapper = std::make_unique<vrkProjectFile_C>();
    vrkProject_C* file = wrapper->Create((trackFolder / "").u16string().c_str(), 0);
    vrkType_C* type = CreateTypeDef(file, u"Track", u"Track", nullptr, nullptr, 11, false);
    CSportTrack::RegisterTrackFile(std::move(wrapper), file, utWString_C(u"TrackFile_M"));
    vrkLine_C* line = CreateLine(file, u"Ride", type, nullptr, nullptr);
    vrkWayPoint_C* last = nullptr;
    for (int i = 0; i < kPoints; ++i) {
      vrkLogValues_S log;
      log.timeLow = static_cast<uint32_t>(i) * 10000000u;
      log.timeHigh = 30000000;
      log.speed = 20.0 + (i % 7);
      last = InsertWayPointWithLogAfter(
          file, line, duPoint_C(-1, -1),
          duCoordinate_C(8.0 + 0.000004 * i, 47.0 + 0.01 * std::sin(i / 5000.0) + 0.000001 * (i % 13), 400.0), nullptr,
          last, 0, false, vrkMeasures_S(), log);
    }
    vrkLine::ComputeSegments(line);
    track = user->CreateTrackFromLine(line, utWString_C(u"TrackFile_M"), CSportObj::kCycling);
    if (track) track->UpdateStatistics();
  }
};

Activity& Shared() {
  static Activity activity;
  return activity;
}

// Runs the event loop, sleeping between events, until done holds or two minutes have passed.
bool WaitFor(const std::function<bool()>& done) {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(120);
  QTimer wake;  // so that the limit is seen when no event comes
  wake.start(100);
  while (!done() && Clock::now() < limit) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// The points of the polylines on the page's map, which the script expression gives.
int DrawnPoints(QWebEngineView& view, const QString& map) {
  std::optional<int> count;
  view.page()->runJavaScript(QStringLiteral("(function () { var n = 0; %1.eachLayer(function (l) {"
                                            " if (l instanceof L.Polyline) n += l.getLatLngs().length; }); return n; })()")
                                 .arg(map),
                             [&](const QVariant& value) { count = value.toInt(); });
  return WaitFor([&] { return count.has_value(); }) ? *count : 0;
}

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The map page control that notes when the page's data arrived: the command that marks the page
// loaded is onAfterInitGData.
class TimedMapCtrl : public CGoogleMapHtmlCtrl {
 public:
  bool OnPageCommand(const QString& text, int32_t* cancel) override {
    const bool handled = CGoogleMapHtmlCtrl::OnPageCommand(text, cancel);
    if (IsLoaded() && !drawn) drawn = Clock::now();
    return handled;
  }

  std::optional<Clock::time_point> drawn;
};

// The two pages side by side, each in a view of the same size, made once a run.
struct Pages {
  QString staticPage;
  QWebEngineView staticView;
  std::optional<Clock::time_point> staticDrawn;
  QWidget window;
  TimedMapCtrl ctrl;
  QWebEngineView* mapView = nullptr;

  explicit Pages(Activity& activity) : staticPage(Q(activity.folder.Path("static-page.htm"))) {
    utWString_C points;
    int32_t count = 0;
    if (!activity.track || !activity.track->GetLine()->WriteJsPointArray(count, points, false)) return;
    const QString leaflet = QUrl::fromLocalFile(QStringLiteral(VELORIT_PROGRAM_FOLDER "/web/lib/leaflet/")).toString();
    QFile page(staticPage);
    if (!page.open(QIODevice::WriteOnly)) return;
    page.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                              "<link rel=\"stylesheet\" href=\"%1leaflet.css\"><script src=\"%1leaflet.js\"></script>"
                              "</head><body style=\"margin:0\"><div id=\"map\" style=\"width:%2px;height:%3px\"></div>"
                              "<script>var points = %4;\n"
                              "var map = L.map('map').setView([47, 8], 2);\n"
                              "L.tileLayer('%5', { maxZoom: 19 }).addTo(map);\n"
                              "var line = L.polyline(points, { color: '#d0342c', weight: 3 }).addTo(map);\n"
                              "map.fitBounds(line.getBounds(), { padding: [24, 24], maxZoom: 16 });\n"
                              "document.title = 'drawn';</script></body></html>")
                   .arg(leaflet)
                   .arg(kWidth)
                   .arg(kHeight)
                   .arg(QString::fromStdU16String(points.GetStr()), activity.tileUrl)
                   .toUtf8());
    page.close();
    staticView.resize(kWidth, kHeight);
    staticView.show();
    QObject::connect(&staticView, &QWebEngineView::titleChanged, [this](const QString& title) {
      if (title == QLatin1String("drawn")) staticDrawn = Clock::now();
    });
    window.resize(kWidth, kHeight);
    window.show();
    mapView = qobject_cast<QWebEngineView*>(ctrl.Create(0, &window));
    if (mapView) mapView->resize(kWidth, kHeight);
  }

  // The seconds from the static page's load until it has drawn the line.
  std::optional<double> TimeStaticPage() {
    staticDrawn.reset();
    staticView.setHtml(QStringLiteral("<title>blank</title>"));
    if (!WaitFor([this] { return staticView.title() == QLatin1String("blank"); })) return std::nullopt;
    const Clock::time_point start = Clock::now();
    staticView.load(QUrl::fromLocalFile(staticPage));
    if (!WaitFor([this] { return staticDrawn.has_value(); })) return std::nullopt;
    return Seconds(start, *staticDrawn);
  }

  // The seconds from showing the track as a new page until the page's data is in.
  std::optional<double> TimeMapPage(CSportTrack* track) {
    ctrl.ResetOptions();
    ctrl.drawn.reset();
    const Clock::time_point start = Clock::now();
    ctrl.ShowObject(track);
    if (!WaitFor([this] { return ctrl.drawn.has_value(); })) return std::nullopt;
    return Seconds(start, *ctrl.drawn);
  }
};

std::unique_ptr<Pages>& PagesSlot() {
  static std::unique_ptr<Pages> pages;
  return pages;
}

// The pages, each loaded once untimed; null when either cannot be shown.
Pages* SharedPages() {
  if (!PagesSlot()) {
    PagesSlot() = std::make_unique<Pages>(Shared());
    Pages& pages = *PagesSlot();
    if (!pages.mapView || !pages.TimeStaticPage() || !pages.TimeMapPage(Shared().track)) return nullptr;
  }
  return PagesSlot()->mapView ? PagesSlot().get() : nullptr;
}

void BM_StaticLeafletPage(benchmark::State& state) {
  Pages* pages = SharedPages();
  if (!pages) return state.SkipWithError("the pages cannot be shown");
  for (auto _ : state) {
    const std::optional<double> seconds = pages->TimeStaticPage();
    if (!seconds) return state.SkipWithError("the static page never drew the line");
    state.SetIterationTime(*seconds);
  }
  state.counters["points"] = DrawnPoints(pages->staticView, QStringLiteral("map"));
}
BENCHMARK(BM_StaticLeafletPage)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each iteration also loads the static page, untimed, for the ratio of the two under the same load.
void BM_MapPageShowObject(benchmark::State& state) {
  Pages* pages = SharedPages();
  if (!pages) return state.SkipWithError("the pages cannot be shown");
  double mapTotal = 0.0;
  double staticTotal = 0.0;
  for (auto _ : state) {
    const std::optional<double> seconds = pages->TimeMapPage(Shared().track);
    if (!seconds) return state.SkipWithError("onAfterInitGData never came");
    state.SetIterationTime(*seconds);
    mapTotal += *seconds;
    state.PauseTiming();
    const std::optional<double> staticSeconds = pages->TimeStaticPage();
    state.ResumeTiming();
    if (!staticSeconds) return state.SkipWithError("the static page never drew the line");
    staticTotal += *staticSeconds;
  }
  state.counters["ratio"] = mapTotal / staticTotal;
  state.counters["points"] = DrawnPoints(*pages->mapView, QStringLiteral("VeloritMap.map()"));
}
BENCHMARK(BM_MapPageShowObject)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const testsupport::TempFolder& folder = BenchFolder();
  ::setenv(platform::env::kSettingsFile, (folder.path() / "settings.db").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  RegisterPageSchemes();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PagesSlot().reset();
  return 0;
}

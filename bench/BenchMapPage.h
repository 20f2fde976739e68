#pragma once

// What the programs' map page benchmarks share: a static page in a folder of its own that loads a
// program's Leaflet copy and hands a track's points, as one script array, to L.polyline on a map
// of the same size as the program's, timed from its load until it has drawn the line; the event
// loop waits; and the timing loops of the static page and of a program's page against it. Run with
// QT_QPA_PLATFORM=offscreen and QTWEBENGINE_DISABLE_SANDBOX=1 (RunMapPageBenchmarks sets both
// when unset).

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
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "BenchFolder.h"
#include "Environment.h"
#include "PageSchemes.h"

namespace mapbench {

using Clock = std::chrono::steady_clock;

constexpr int kIterations = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

inline QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The tile address of an empty folder of the run: the maps draw no tiles.
inline QString EmptyTileUrl(const std::filesystem::path& folder) {
  return QUrl::fromLocalFile(Q(folder)).toString() + QStringLiteral("/{z}/{x}/{y}.png");
}

// Runs the event loop, sleeping between events, until done holds or two minutes have passed.
inline bool WaitFor(const std::function<bool()>& done) {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(120);
  QTimer wake;  // so that the limit is seen when no event comes
  wake.start(100);
  while (!done() && Clock::now() < limit) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// The points of the polylines in the layer group or map that the script expression gives, those of
// every piece of a polyline drawn in pieces included.
inline int DrawnPoints(QWebEngineView& view, const QString& layers) {
  std::optional<int> count;
  view.page()->runJavaScript(
      QStringLiteral(
          "(function () { var n = 0; %1.eachLayer(function (l) {"
          " if (!(l instanceof L.Polyline)) return; var p = l.getLatLngs();"
          " n += p.length && Array.isArray(p[0]) ? p.reduce(function (s, q) { return s + q.length; }, 0)"
          " : p.length; }); return n; })()")
          .arg(layers),
      [&](const QVariant& value) { count = value.toInt(); });
  return WaitFor([&] { return count.has_value(); }) ? *count : 0;
}

// The static page of the points text (a script array of [latitude, longitude] pairs) in its own
// shown view, loading Leaflet from the program folder's web/lib/leaflet/.
class StaticLeafletPage {
 public:
  StaticLeafletPage(const std::filesystem::path& file, const char* programFolder, const QString& points,
                    const QString& tileUrl)
      : m_file(Q(file)) {
    const QString leaflet =
        QUrl::fromLocalFile(Q(std::filesystem::path(programFolder) / "web/lib/leaflet/")).toString();
    QFile page(m_file);
    if (!page.open(QIODevice::WriteOnly)) return;
    page.write(QStringLiteral(
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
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
                   .arg(points, tileUrl)
                   .toUtf8());
    m_written = page.flush();
    m_view.resize(kWidth, kHeight);
    m_view.show();
    QObject::connect(&m_view, &QWebEngineView::titleChanged, [this](const QString& title) {
      if (title == QLatin1String("drawn")) m_drawn = Clock::now();
    });
  }

  bool Written() const { return m_written; }
  QWebEngineView& View() { return m_view; }

  // The seconds from the page's load until it has drawn the line.
  std::optional<double> Time() {
    m_drawn.reset();
    m_view.setHtml(QStringLiteral("<title>blank</title>"));
    if (!WaitFor([this] { return m_view.title() == QLatin1String("blank"); })) return std::nullopt;
    const Clock::time_point start = Clock::now();
    m_view.load(QUrl::fromLocalFile(m_file));
    if (!WaitFor([this] { return m_drawn.has_value(); })) return std::nullopt;
    return Seconds(start, *m_drawn);
  }

 private:
  QString m_file;
  bool m_written = false;
  QWebEngineView m_view;
  std::optional<Clock::time_point> m_drawn;
};

// A program's map page control beside the static page, each in a shown window of the same size,
// made once a run.
class PagePair {
 public:
  virtual ~PagePair() = default;
  // Shows the program's page anew: the seconds until its data is drawn, none when it never is.
  virtual std::optional<double> TimeMapPage() = 0;

  std::unique_ptr<StaticLeafletPage> staticPage;
  QWidget window;
  QWebEngineView* mapView = nullptr;

 protected:
  // The static page of the points and the control's view in the window; mapView stays null when
  // either cannot be had.
  void Show(const std::filesystem::path& staticFile, const char* programFolder, const QString& points,
            const QString& tileUrl, QWidget* control) {
    staticPage = std::make_unique<StaticLeafletPage>(staticFile, programFolder, points, tileUrl);
    if (!staticPage->Written()) return;
    window.resize(kWidth, kHeight);
    window.show();
    mapView = qobject_cast<QWebEngineView*>(control);
    if (mapView) mapView->resize(kWidth, kHeight);
  }
};

inline std::unique_ptr<PagePair>& PagesSlot() {
  static std::unique_ptr<PagePair> pages;
  return pages;
}

// The run's pages, made by make on first use and each loaded once, untimed; null when either
// cannot be shown.
inline PagePair* SharedPages(const std::function<std::unique_ptr<PagePair>()>& make) {
  if (!PagesSlot()) {
    PagesSlot() = make();
    PagePair& pages = *PagesSlot();
    if (!pages.mapView || !pages.staticPage->Time() || !pages.TimeMapPage()) return nullptr;
  }
  return PagesSlot()->mapView ? PagesSlot().get() : nullptr;
}

// The static page loaded kIterations times.
inline void RunStaticPage(benchmark::State& state, PagePair* pages) {
  if (!pages) return state.SkipWithError("the pages cannot be shown");
  for (auto _ : state) {
    const std::optional<double> seconds = pages->staticPage->Time();
    if (!seconds) return state.SkipWithError("the static page never drew the line");
    state.SetIterationTime(*seconds);
  }
  state.counters["points"] = DrawnPoints(pages->staticPage->View(), QStringLiteral("map"));
}

// The program's page kIterations times, each followed by the static page, untimed, for the counter
// "ratio" of the two under the same load; "points" are those drawn in the layers the script
// expression gives.
inline void RunMapPage(benchmark::State& state, PagePair* pages, const QString& layers) {
  if (!pages) return state.SkipWithError("the pages cannot be shown");
  double mapTotal = 0.0;
  double staticTotal = 0.0;
  for (auto _ : state) {
    const std::optional<double> seconds = pages->TimeMapPage();
    if (!seconds) return state.SkipWithError("the map page never drew its data");
    state.SetIterationTime(*seconds);
    mapTotal += *seconds;
    state.PauseTiming();
    const std::optional<double> staticSeconds = pages->staticPage->Time();
    state.ResumeTiming();
    if (!staticSeconds) return state.SkipWithError("the static page never drew the line");
    staticTotal += *staticSeconds;
  }
  state.counters["ratio"] = mapTotal / staticTotal;
  state.counters["points"] = DrawnPoints(*pages->mapView, layers);
}

// The main of a map page benchmark: the run's own settings file, the offscreen platform without the
// engine's sandbox, the page schemes, then the benchmarks named on the command line; the pages go
// while the application still exists.
inline int RunMapPageBenchmarks(int argc, char** argv) {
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

}  // namespace mapbench

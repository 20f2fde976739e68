// Carvello's map drawing what an import brought: the program started as it starts (its frame, the
// map page from the program folder the build fills), then File > Import KML of 917 placemarks and
// 12 routes, and File > Import GPX of one 150,000-point track, each into a new plan. Timed from the
// import's end (the menu command back) until the page has painted the first frame with every
// imported placemark and route on its map and its tools on again, which a watch of the benchmark's
// own in the page looks for before each frame; "import_s" is the import itself and "from_start_s"
// both together. Goal: the map drawn within 0.5 s of the import's end.
// Run with QT_QPA_PLATFORM=offscreen and QTWEBENGINE_DISABLE_SANDBOX=1 (main sets both when unset).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "BenchFolder.h"
#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/ui/web/CGMapView.h"
#include "carvello/ui/web/CGoogleMapDlg.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "CWebBrowser2.h"
#include "carvello/CarvelloStrings.h"
#include "PageSchemes.h"
#include "carvello/PlanList.h"
#include "carvello/ui/web/PlannerPages.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "UserDataFolder.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPlaceMarks = 917;
constexpr int kRoutes = 12;
constexpr int kPointsPerRoute = 400;
constexpr int kTrackPoints = 150000;
constexpr int kIterations = 5;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Runs the event loop until done holds or two minutes have passed.
bool WaitFor(const std::function<bool()>& done) {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(120);
  QTimer wake;  // so that done is looked at again when no event comes
  wake.start(2);
  while (!done() && Clock::now() < limit) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// A KML file of named point placemarks around a town and routes of a few hundred points each.
void WriteKml(const fs::path& file) {
  std::ofstream out(file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml "
         "xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
  out.precision(9);
  for (int r = 0; r < kRoutes; ++r) {
    out << "<Placemark><name>Route " << r << "</name><LineString><coordinates>\n";
    for (int i = 0; i < kPointsPerRoute; ++i)
      out << 8.0 + 0.0005 * i << ',' << 47.0 + 0.01 * r + 0.0002 * (i % 17) << ",400\n";
    out << "</coordinates></LineString></Placemark>\n";
  }
  for (int m = 0; m < kPlaceMarks; ++m)
    out << "<Placemark><name>Stop " << m << "</name><description>Stop number " << m
        << "</description><Point><coordinates>" << 8.0 + 0.0002 * (m % 1000) << ',' << 47.0 + 0.00013 * m
        << ",410</coordinates></Point></Placemark>\n";
  out << "</Document>\n</kml>\n";
}

// A GPX file of one track of kTrackPoints points, a second apart.
void WriteGpx(const fs::path& file) {
  std::ofstream out(file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Long ride</name><trkseg>\n";
  out.precision(9);
  for (int i = 0; i < kTrackPoints; ++i) {
    const int s = i % 60, m = (i / 60) % 60, h = i / 3600;
    char time[40];
    std::snprintf(time, sizeof time, "2024-05-%02dT%02d:%02d:%02dZ", 1 + h / 24, h % 24, m, s);
    out << "<trkpt lat=\"" << 47.0 + 0.00001 * (i % 5000) + 0.000001 * (i % 7) << "\" lon=\""
        << 8.0 + 0.000004 * i << "\"><ele>" << 400 + i % 50 << "</ele><time>" << time << "</time></trkpt>\n";
  }
  out << "</trkseg></trk>\n</gpx>\n";
}

QString& NextPath() {
  static QString path;
  return path;
}

// The answers of the program's questions: the file to import, and the first button of every box.
PlannerPrompts_S BenchPrompts() {
  PlannerPrompts_S prompts;
  prompts.message = [](QWidget*, const QString&, uint32_t style) {
    const uint32_t set = style & XMB::kButtonSetMask;
    return set == XMB::kYesNoCancel || set == XMB::kYesNo ? XMB::kIdYes : XMB::kIdOk;
  };
  prompts.openFile = [](QWidget*, const QString&) { return NextPath(); };
  prompts.saveFile = [](QWidget*, const QString&, const QString&) { return QString(); };
  prompts.openDocument = [](const QString&) { return false; };
  return prompts;
}

// Run in each page the map view loads, before the page's own scripts: before every frame it looks
// at what the map holds, and when that changed it names it in the title once the frame is painted,
// "drawn:<placemarks on the map>:<routes on the map>:<tools on or off>".
constexpr char kFrameWatch[] = R"(
(function () {
  var shown = '';
  function look() {
    var map = typeof CarvelloMap === 'object' ? CarvelloMap : null;
    var tools = document.getElementById('placemark_b');
    if (map && map.map() && tools) {
      var marks = map.placemarks(), lines = map.lines();
      var onMap = function (ids, layer) {
        return ids.filter(function (id) { return map.map().hasLayer(layer(id)); }).length;
      };
      var now = 'drawn:' + onMap(Object.keys(marks), function (id) { return marks[id].marker; }) + ':' +
                onMap(Object.keys(lines), function (id) { return lines[id].layer; }) + ':' +
                (tools.classList.contains('disabled') ? 'off' : 'on');
      if (now !== shown) {
        shown = now;
        setTimeout(function () { document.title = now; }, 0);
      }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
)";

// The program with its frame and pages, and the two files, made once.
struct Program {
  fs::path kml;
  fs::path gpx;
  CMainFrame* frame = nullptr;
  CWebBrowser2* page = nullptr;
  QString awaited;
  std::optional<Clock::time_point> drawn;

  Program() {
    kml = BenchFolder().path() / "stops.kml";
    gpx = BenchFolder().path() / "long-ride.gpx";
    WriteKml(kml);
    WriteGpx(gpx);
    InstallCarvelloStrings();
    SetPlannerPrompts(BenchPrompts());
    CCarvelloApp& app = CCarvelloApp::Instance();
    if (!app.InitInstance()) return;
    const fs::path install = fs::path(CARVELLO_PROGRAM_FOLDER);
    WorkspaceMgr::Instance().SetInstallDir(utWString_C(install.u16string().c_str()),
                                           UserDataFolder(u"Carvello"));
    frame = app.MainFrame();
    InstallPlannerPages(*frame);
    frame->resize(1280, 800);
    frame->show();
    auto* map = frame->MapPane()->findChild<CGoogleMapDlg*>();
    page = map ? qobject_cast<CWebBrowser2*>(map->View().GetControl()) : nullptr;
    if (!page) return;
    QWebEngineScript watch;
    watch.setSourceCode(QString::fromLatin1(kFrameWatch));
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setWorldId(QWebEngineScript::MainWorld);
    page->page()->scripts().insert(watch);
    QObject::connect(page->page(), &QWebEnginePage::titleChanged, [this](const QString& title) {
      if (title == awaited) drawn = Clock::now();
    });
  }

  static QString Drawn(int placeMarks, int routes, bool tools) {
    return QStringLiteral("drawn:%1:%2:%3").arg(placeMarks).arg(routes).arg(tools ? "on" : "off");
  }

  // Waits until the page names that title, from now on; false after two minutes.
  bool Await(const QString& title, const std::function<void()>& run = {}) {
    awaited = title;
    drawn.reset();
    if (run) run();
    return WaitFor([this] { return drawn.has_value(); });
  }

  // The page's reload after the plan is gone: the map holds nothing and its tools are off.
  bool ShowNoPlan() {
    return Await(Drawn(0, 0, false), [this] {
      frame->TreePane()->Tree()->RemoveCurrentProject();
      CCarvelloApp::Instance().SetModified(false);
    });
  }

  // Lets the page and the program finish what is left for a moment.
  static void Settle() {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(300);
    WaitFor([&] { return Clock::now() >= end; });
  }

  struct Figures {
    double import = 0;
    double drawn = 0;
  };

  // Imports the file by the menu command and waits until a frame of the map shows what came in;
  // the new plan goes again afterwards, untimed.
  std::optional<Figures> Import(const fs::path& file, int command, int placeMarks, int routes) {
    NextPath() = QString::fromStdU16String(file.u16string());
    Clock::time_point start, imported;
    const bool shown = Await(Drawn(placeMarks, routes, true), [&] {
      start = Clock::now();
      frame->Action(command)->trigger();
      imported = Clock::now();
    });
    if (!shown) return std::nullopt;
    const Clock::time_point at = *drawn;
    if (!ShowNoPlan()) return std::nullopt;
    Settle();
    return Figures{Seconds(start, imported), Seconds(imported, at)};
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

void RunImport(benchmark::State& state, const fs::path& file, int command, int placeMarks, int routes) {
  Program& program = TheProgram();
  if (!program.page) return state.SkipWithError("the program's map page is not there");
  // The page without a plan, untimed.
  if (!program.ShowNoPlan()) return state.SkipWithError("the map page never showed the empty plan");
  Program::Settle();
  double import = 0, drawn = 0;
  for (auto _ : state) {
    const std::optional<Program::Figures> figures = program.Import(file, command, placeMarks, routes);
    if (!figures) return state.SkipWithError("the map never showed the import");
    state.SetIterationTime(figures->drawn);
    import += figures->import;
    drawn += figures->drawn;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["import_s"] = import / n;
  state.counters["drawn_after_import_s"] = drawn / n;
  state.counters["from_start_s"] = (import + drawn) / n;
}

void BM_MapAfterKmlImport(benchmark::State& state) {
  RunImport(state, TheProgram().kml, CMainFrame::kCmdImportKml, kPlaceMarks, kRoutes);
}
BENCHMARK(BM_MapAfterKmlImport)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MapAfterGpxImport(benchmark::State& state) {
  RunImport(state, TheProgram().gpx, CMainFrame::kCmdImportGpx, 0, 1);
}
BENCHMARK(BM_MapAfterGpxImport)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const fs::path home = BenchFolder().path();
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KESTAV_NO_DESKTOP_OPEN", "1", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  RegisterPageSchemes();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CCarvelloApp::Instance().SetModified(false);
  CCarvelloApp::Instance().ExitInstance();
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  WorkspaceMgr::Instance().CloseProject(false);
  return 0;
}

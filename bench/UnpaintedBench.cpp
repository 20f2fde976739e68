// How long Wayfarn's interface thread goes without a turn of its event loop (its windows
// unpainted) during its long commands, each triggered as its menu item triggers it in the program
// started as it starts, its hooks (the photo reads' and the saves' runners) installed. The figure
// of each is the longest gap between two turns of the loop, from the trigger until a moment after
// the command returned (what it left to the loop counts too); the goal is at most 200 ms.
//
// BM_AddFilesWithoutShotTimes: File > Add Photo > From Files with 100 photos whose shot time only
// exiftool finds, the tool a stand-in that takes 80 ms a run, over a trip of 1,000 points.
// BM_SaveLargeTrip: File > Save of a trip of 20 tracks of 50,000 points and 1,000 placemarks, after
// a placemark's rename (new_track:0) or after a track of 50,000 points was added (new_track:1);
// beside it the same save with its file work on the interface thread (inline_store_gap_ms,
// inline_store_total_ms), as without the program's store run. BM_OpenLargeTrip: the open of the
// same trip of 1,000,000 points as the trip manager opens it, run before the saves; beside it the
// same open with its file work on the interface thread (inline_open_gap_ms, inline_open_total_ms).
// BM_OpenTripWithUndatedPhotos: the open of a trip of 1,000 points and 100 photos that neither
// their EXIF nor exiftool (the 80 ms stand-in, finding no shot time) gives a time, as the trip
// manager opens it first after a start (the run's memory of the tool's reads emptied before each);
// tool_runs counts the tool's runs per open (the trip stored each photo, so an open that reads
// nothing it stored runs it 0 times).
// BM_OpenLargeTripAfterKill: the same open of the large trip after a kill that left every placemark
// renamed and unsaved, whose offer is answered Yes. BM_ExportTripArchive: File > Export Trip File of
// the same trip. BM_ExportTracksGpx: the GPX export of the same trip's 20 tracks as Export Track
// writes them; beside it the same file written on the interface thread without a turn of its loop
// (inline_export_gap_ms, inline_export_total_ms), as the export ran before it kept its window
// painting.
//
// Counters: longest_gap_ms (the longest over the iterations), longest_gap_at_ms (when that gap ended,
// from the trigger), gaps_over_200ms (all iterations), total_ms (the command's time, trigger to
// return, per iteration); for the photos tool_runs, the tool's runs per iteration (the trip's
// photos are read again once the new ones are listed, but the tool sees only files it has not
// read as they are, so the count stays at the new photos however large the trip grows). Run
// with QT_QPA_PLATFORM=offscreen and QTWEBENGINE_DISABLE_SANDBOX=1 (main sets both when unset).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchTrip.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "CPDlg.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CTorvaneApp.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "Environment.h"
#include "ExifReadCache.h"
#include "ExifToolRunner.h"
#include "GuiGapProbe.h"
#include "PageSchemes.h"
#include "wayfarn/ui/shell/ProgramHooks.h"
#include "wayfarn/TripWorkNames.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "utList.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "utLangString.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCmdSaveProject = 57603;
constexpr int kCmdExportTripFile = 32790;
constexpr int kCmdAddFromFiles = 32992;
constexpr double kGoalMs = 200.0;
constexpr int kPhotos = 100;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Handles the events of the GUI thread for that long.
void RunEventsFor(std::chrono::milliseconds span) {
  const Clock::time_point end = Clock::now() + span;
  QTimer wake;  // so that the end is seen when no event comes
  wake.start(20);
  while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// What one command's run gave.
struct Gaps {
  double longestMs = 0.0;
  double longestAtMs = 0.0;
  int over = 0;
  double totalMs = 0.0;
};

// The figures of the iterations together.
struct GapTotals {
  Gaps worst;
  int over = 0;
  double totalMs = 0.0;
  int runs = 0;

  void Add(const Gaps& gaps) {
    if (gaps.longestMs > worst.longestMs) worst = gaps;
    over += gaps.over;
    totalMs += gaps.totalMs;
    ++runs;
  }
  void Report(benchmark::State& state) const {
    state.counters["longest_gap_ms"] = worst.longestMs;
    state.counters["longest_gap_at_ms"] = worst.longestAtMs;
    state.counters["gaps_over_200ms"] = over;
    state.counters["total_ms"] = runs > 0 ? totalMs / runs : 0.0;
  }
};

// Wayfarn started as the program starts, with its hooks, in folders and settings of the run's own,
// over one trip made and stored before the start, which the start opens. A modal window other
// than a progress window is closed and noted.
class WayfarnRun {
 public:
  WayfarnRun(const char* name, int tracks, int pointsPerTrack, int placemarks) {
    // A document of an earlier run is gone.
    TripMgr& workspace = TripMgr::Instance();
    workspace.SetDocument(nullptr);
    m_trip.emplace(name, tracks, pointsPerTrack, placemarks);
    if (!m_trip->project || workspace.SaveProject() != TripMgr::kOk) return;
    workspace.CloseProject(false);
    CRegistrySetting::g_SetWorkspaceLocation(BenchWide(m_trip->folder.Path("ws")));
    CRegistrySetting::g_SetImportWizardOnStartup(false);
    const CTorvaneApp::Folders_S folders{BenchWide(fs::path(WAYFARN_PROGRAM_FOLDER)),
                                         BenchWide(m_trip->folder.Path("data")),
                                         BenchWide(m_trip->folder.Path("docs"))};
    m_app = std::make_unique<CTorvaneApp>(QStringList{QStringLiteral("Wayfarn")}, folders);
    InstallProgramHooks(*m_app);
    QObject::connect(&m_modalWatch, &QTimer::timeout, [this] { CloseUnexpectedModal(); });
    m_modalWatch.start(20);
    if (!m_app->InitInstance() || !workspace.GetActiveProject()) return;
    m_app->Frame()->resize(1280, 800);
    m_started = Settle();
  }
  ~WayfarnRun() {
    m_modalWatch.stop();
    if (m_app) m_app->ExitInstance(0);
    m_app.reset();
    CPhotoManager::GetInstance().SetCurrentPhoto(nullptr);
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
    TripMgr::Instance().CloseProject(false);
    TripMgr::Instance().SetDocument(nullptr);
  }
  WayfarnRun(const WayfarnRun&) = delete;
  WayfarnRun& operator=(const WayfarnRun&) = delete;

  bool Started() const { return m_started; }
  CMainFrame& Frame() const { return *m_app->Frame(); }
  CmyPOIDoc& Document() const { return *m_app->Document(); }
  fs::path Path(const std::string& name) const { return m_trip->folder.Path(name); }
  vrkObj_C* FirstPlacemark() const {
    vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
    return trip ? trip->FindObject(kVrkPOI, m_trip->firstPlacemarkId) : nullptr;
  }
  // The program's hooks set again, after a comparison took one away.
  void InstallHooks() { InstallProgramHooks(*m_app); }
  // The class names of the modal windows closed, one line each.
  const std::string& Unexpected() const { return m_unexpected; }

  // The command triggered as its menu item triggers it; false when it is not there or not enabled.
  bool Measure(int id, Gaps& gaps) {
    Frame().UpdateCommands();
    QAction* action = Frame().Action(id);
    if (!action || !action->isEnabled()) return false;
    MeasureCall([action] { action->trigger(); }, gaps);
    return true;
  }
  // The same for a command called as its window calls it.
  void MeasureCall(const std::function<void()>& command, Gaps& gaps) {
    GuiGapProbe probe;
    const Clock::time_point start = Clock::now();
    command();
    gaps.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // What the command left to the loop: view updates, the progress window's last second.
    RunEventsFor(std::chrono::milliseconds(1500));
    probe.Stop();
    gaps.longestMs = probe.LongestMs();
    gaps.longestAtMs = probe.LongestEndMs();
    gaps.over = probe.GapsOver(kGoalMs);
  }

 private:
  // The start's own work (the map page's load) has ended once the loop turns freely for a second.
  static bool Settle() {
    for (int second = 0; second < 120; ++second) {
      GuiGapProbe probe;
      RunEventsFor(std::chrono::seconds(1));
      probe.Stop();
      if (probe.LongestMs() < 50.0) return true;
    }
    return false;
  }
  void CloseUnexpectedModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || qobject_cast<CPDlg*>(modal)) return;
    m_unexpected += modal->metaObject()->className();
    m_unexpected += '\n';
    modal->close();
  }

  std::optional<BenchTrip> m_trip;
  std::unique_ptr<CTorvaneApp> m_app;
  QTimer m_modalWatch;
  bool m_started = false;
  std::string m_unexpected;
};

// A stand-in for exiftool that takes 80 ms a run and finds the shot time that the photo's own EXIF
// reading did not; each run is noted in the calls file.
class SlowExifTool {
 public:
  // findsTime false: the tool finds no shot time either (the photo stays undated).
  explicit SlowExifTool(const fs::path& folder, bool findsTime = true)
      : m_tool(folder / "exiftool"), m_calls(folder / "calls") {
    fs::create_directories(folder);
    std::ofstream(m_tool)
        << "#!/bin/sh\n"
           "echo \"$*\" >> '"
        << m_calls.string()
        << "'\n"
           "sleep 0.08\n"
           "for last; do :; done\n"
        << (findsTime ? "printf 'Date/Time Original              : 2010:05:01 08:00:00\\n' > \"${last%.*}.exif\"\n"
                      : "printf 'Image Width                     : 640\\n' > \"${last%.*}.exif\"\n")
        << "echo '    1 output files created'\n";
    fs::permissions(m_tool, fs::perms::owner_all);
    SetExifToolProgram(Q(m_tool));
  }
  ~SlowExifTool() { SetExifToolProgram(QString()); }
  SlowExifTool(const SlowExifTool&) = delete;
  SlowExifTool& operator=(const SlowExifTool&) = delete;

  int Runs() const {
    std::ifstream in(m_calls);
    int runs = 0;
    for (std::string line; std::getline(in, line);) ++runs;
    return runs;
  }

 private:
  fs::path m_tool;
  fs::path m_calls;
};

// Photos without EXIF: their shot time is left to exiftool.
QStringList PlainPhotos(const fs::path& folder, int count) {
  fs::create_directories(folder);
  QImage picture(640, 480, QImage::Format_RGB32);
  QStringList files;
  for (int n = 0; n < count; ++n) {
    picture.fill(QColor::fromHsv(n * 3 % 360, 120, 200));
    const QString file = Q(folder / ("plain" + std::to_string(n) + ".jpg"));
    if (!picture.save(file, "JPG")) return {};
    files << file;
  }
  return files;
}

void BM_AddFilesWithoutShotTimes(benchmark::State& state) {
  WayfarnRun run("unpainted-add-files", 1, 1000, 10);
  if (!run.Started()) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  const SlowExifTool tool(run.Path("tool"));
  GapTotals totals;
  int iteration = 0;
  double toolRuns = 0;
  for (auto _ : state) {
    const QStringList files = PlainPhotos(run.Path("photos" + std::to_string(iteration++)), kPhotos);
    if (files.size() != kPhotos) {
      state.SkipWithError("the photos could not be written");
      break;
    }
    run.Frame().Dialogs().openFiles = [files](const QString&) { return files; };
    const int photosBefore = CPhotoManager::GetInstance().GetPhotoCount();
    const int runsBefore = tool.Runs();
    Gaps gaps;
    if (!run.Measure(kCmdAddFromFiles, gaps)) {
      state.SkipWithError("Add Photo From Files is not enabled");
      break;
    }
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
    // Each new photo goes to the tool once; the trip's photos read again once the new ones are
    // listed are not read by the tool again.
    const int runs = tool.Runs() - runsBefore;
    toolRuns += runs;
    if (runs != kPhotos) {
      state.SkipWithError(
          ("exiftool was asked " + std::to_string(runs) + " times for " + std::to_string(kPhotos) + " photos")
              .c_str());
      break;
    }
    if (const int added = CPhotoManager::GetInstance().GetPhotoCount() - photosBefore; added != kPhotos) {
      state.SkipWithError(("only " + std::to_string(added) + " of the photos were added").c_str());
      break;
    }
  }
  if (!run.Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run.Unexpected()).c_str());
  totals.Report(state);
  state.counters["photos"] = kPhotos;
  state.counters["tool_runs"] = iteration > 0 ? toolRuns / iteration : 0.0;
}
BENCHMARK(BM_AddFilesWithoutShotTimes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenTripWithUndatedPhotos(benchmark::State& state) {
  WayfarnRun run("unpainted-undated-photos", 1, 1000, 10);
  if (!run.Started()) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  const SlowExifTool tool(run.Path("tool"), false);
  const QStringList files = PlainPhotos(run.Path("photos"), kPhotos);
  run.Frame().Dialogs().openFiles = [files](const QString&) { return files; };
  Gaps added;
  if (files.size() != kPhotos || !run.Measure(kCmdAddFromFiles, added) ||
      CPhotoManager::GetInstance().GetPhotoCount() != kPhotos || !run.Document().SaveProject()) {
    state.SkipWithError("the trip with its photos could not be made");
    return;
  }
  const utWString_C name = TripMgr::Instance().GetProjectName();
  GapTotals totals;
  int opens = 0;
  double toolRuns = 0;
  for (auto _ : state) {
    // As the first open after a start: the run has read no photo yet.
    ExifReadCache::Instance().Clear();
    const int runsBefore = tool.Runs();
    Gaps gaps;
    bool opened = false;
    run.MeasureCall([&] { opened = run.Document().OpenProject(name); }, gaps);
    if (!opened || CPhotoManager::GetInstance().GetPhotoCount() != kPhotos) {
      state.SkipWithError("the trip did not open with its photos");
      break;
    }
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
    toolRuns += tool.Runs() - runsBefore;
    ++opens;
  }
  if (!run.Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run.Unexpected()).c_str());
  totals.Report(state);
  state.counters["photos"] = kPhotos;
  state.counters["tool_runs"] = opens > 0 ? toolRuns / opens : 0.0;
}
BENCHMARK(BM_OpenTripWithUndatedPhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The large trip's program, shared by the open, the save and the export; main ends it before the application.
std::unique_ptr<WayfarnRun>& LargeTripSlot() {
  static std::unique_ptr<WayfarnRun> run;
  return run;
}

WayfarnRun* LargeTrip() {
  if (!LargeTripSlot())
    LargeTripSlot() = std::make_unique<WayfarnRun>("unpainted-large-trip", 20, 50000, 1000);
  return LargeTripSlot()->Started() ? LargeTripSlot().get() : nullptr;
}

// The large trip opened again as the trip manager's Open opens it (the trip's own name chosen);
// false with the error set on the state.
bool Open(WayfarnRun& run, Gaps& gaps, benchmark::State& state) {
  const utWString_C name = TripMgr::Instance().GetProjectName();
  bool opened = false;
  run.MeasureCall([&] { opened = run.Document().OpenProject(name); }, gaps);
  if (!opened || !TripMgr::Instance().GetActiveProject()) {
    state.SkipWithError("the trip did not open");
    return false;
  }
  return true;
}

// The opens of the iterations, each after the step that leaves what it finds (false with the error
// set on the state), then the same once more with the file work on the interface thread, as without
// the program's open run (inline_open_gap_ms, inline_open_total_ms).
void MeasureOpens(benchmark::State& state, WayfarnRun& run, const std::function<bool()>& before) {
  GapTotals totals;
  bool opened = true;
  for (auto _ : state) {
    Gaps gaps;
    if (!(opened = before() && Open(run, gaps, state))) break;
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
  }
  Gaps inline_;
  if (opened && before()) {
    TripMgr::Instance().SetOpenRun({});
    Open(run, inline_, state);
    run.InstallHooks();
  }
  if (!run.Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run.Unexpected()).c_str());
  totals.Report(state);
  state.counters["inline_open_gap_ms"] = inline_.longestMs;
  state.counters["inline_open_total_ms"] = inline_.totalMs;
}

void BM_OpenLargeTrip(benchmark::State& state) {
  WayfarnRun* run = LargeTrip();
  if (!run) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  MeasureOpens(state, *run, [] { return true; });
}
// Before the saves, which add tracks to the trip.
BENCHMARK(BM_OpenLargeTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A killed run's unsaved work: every placemark renamed as its properties window renames it and the
// renames committed into the working copy, which is left marked as a kill leaves it; false with the
// error set on the state.
bool LeaveKilledRenames(WayfarnRun& run, int n, benchmark::State& state) {
  TripMgr& workspace = TripMgr::Instance();
  vrkProject_C* trip = workspace.GetActiveProject();
  int renamed = 0;
  for (vrkObj_C* poi = trip ? trip->GetStore()->GetFirst(kVrkPOI) : nullptr; poi; poi = trip->GetStore()->GetNext(poi)) {
    PlaceMarkInfo_S info;
    info.name = utWString_C(utFromUtf8("Killed " + std::to_string(n) + "." + std::to_string(++renamed)).c_str());
    trackCmdObj_C::Instance().SetObjectProperty(poi, info);
  }
  if (renamed == 0 || workspace.KeepUnsavedWork() != TripMgr::kOk) {
    state.SkipWithError("the renames were not committed into the working copy");
    return false;
  }
  // The open that follows is that of the next run: nothing asks to save.
  run.Document().SetModifiedFlag(false);
  state.counters["renamed"] = renamed;
  return true;
}

// BM_OpenLargeTripAfterKill: the open of the large trip after a kill that left every placemark
// renamed in the working copy; the offer names the renamed records (compared with the stored trip
// record by record) and the benchmark's own prompts store them with Yes, as the user's answer
// would.
void BM_OpenLargeTripAfterKill(benchmark::State& state) {
  WayfarnRun* run = LargeTrip();
  if (!run) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  UnsavedWorkPrompts_S prompts;
  int asked = 0;
  prompts.ask = [&asked](const utWString_C&) {
    ++asked;
    return true;
  };
  prompts.tell = [&state](const utWString_C& text) { state.SkipWithError(utToUtf8(text.GetStr()).c_str()); };
  NameTripWork(prompts);
  TripMgr::Instance().SetUnsavedWorkPrompts(prompts);
  static int kills = 0;
  MeasureOpens(state, *run, [&] { return LeaveKilledRenames(*run, ++kills, state); });
  // Prompts that outlive the benchmark would reach into it.
  TripMgr::Instance().SetUnsavedWorkPrompts({});
  state.counters["offers"] = asked;
}
BENCHMARK(BM_OpenLargeTripAfterKill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The change a save stores: kRename a placemark renamed as its properties window renames it,
// kNewTrack a track of 50,000 points added as an import adds it.
enum SaveChange { kRename, kNewTrack };

bool Change(WayfarnRun& run, SaveChange change, int n) {
  if (change == kRename) {
    PlaceMarkInfo_S info;
    info.name = utWString_C(utFromUtf8("Renamed " + std::to_string(n)).c_str());
    trackCmdObj_C::Instance().SetObjectProperty(run.FirstPlacemark(), info);
  } else {
    vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
    if (!trip || !AddBenchTrack(trip, TripMgr::Instance().GetRouteType(), 100 + n, 50000)) return false;
    run.Document().SetModifiedFlag(true);
  }
  return run.Document().IsModified();
}

// The change saved through File > Save; false with the error set on the state.
bool Save(WayfarnRun& run, SaveChange change, int n, Gaps& gaps, benchmark::State& state) {
  if (!Change(run, change, n)) {
    state.SkipWithError("the change left the trip unchanged");
    return false;
  }
  if (!run.Measure(kCmdSaveProject, gaps)) {
    state.SkipWithError("Save Project is not enabled");
    return false;
  }
  if (run.Document().IsModified()) {
    state.SkipWithError("the save did not store the trip");
    return false;
  }
  return true;
}

void BM_SaveLargeTrip(benchmark::State& state) {
  WayfarnRun* run = LargeTrip();
  if (!run) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  const auto change = static_cast<SaveChange>(state.range(0));
  static int changes = 0;
  GapTotals totals;
  bool saved = true;
  for (auto _ : state) {
    Gaps gaps;
    if (!(saved = Save(*run, change, ++changes, gaps, state))) break;
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
  }
  // The comparison: the same change saved once more with the file work on the interface thread, as
  // without the program's store run.
  Gaps inline_;
  if (saved) {
    TripMgr::Instance().SetStoreRun({});
    saved = Save(*run, change, ++changes, inline_, state);
    run->InstallHooks();
  }
  if (!run->Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run->Unexpected()).c_str());
  totals.Report(state);
  state.counters["inline_store_gap_ms"] = inline_.longestMs;
  state.counters["inline_store_total_ms"] = inline_.totalMs;
}
BENCHMARK(BM_SaveLargeTrip)
    ->ArgName("new_track")
    ->Arg(kRename)
    ->Arg(kNewTrack)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_ExportTripArchive(benchmark::State& state) {
  WayfarnRun* run = LargeTrip();
  if (!run) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  fs::create_directories(run->Path("out"));
  GapTotals totals;
  int iteration = 0;
  for (auto _ : state) {
    const fs::path archive = run->Path("out") / ("Bench" + std::to_string(iteration++) + ".oxm");
    run->Frame().Dialogs().saveFile = [archive](const QString&, const QString&) { return Q(archive); };
    Gaps gaps;
    if (!run->Measure(kCmdExportTripFile, gaps)) {
      state.SkipWithError("Export Trip File is not enabled");
      break;
    }
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
    std::error_code error;
    if (fs::file_size(archive, error) == 0 || error) {
      state.SkipWithError("no trip archive was written");
      break;
    }
  }
  if (!run->Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run->Unexpected()).c_str());
  totals.Report(state);
}
BENCHMARK(BM_ExportTripArchive)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportTracksGpx(benchmark::State& state) {
  WayfarnRun* run = LargeTrip();
  vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
  if (!run || !trip) {
    state.SkipWithError("Wayfarn did not start with its trip");
    return;
  }
  utList_C<vrkLine_C*> lines;
  trip->GetLines(lines, nullptr, true);
  fs::create_directories(run->Path("out"));
  const fs::path file = run->Path("out") / "tracks.gpx";
  const utWString_C path(file.u16string().c_str());
  GapTotals totals;
  for (auto _ : state) {
    Gaps gaps;
    run->MeasureCall([&] { prjCmdObj_C::Instance().ExportTrack(utWString_C(u"gpx"), path, lines, false); }, gaps);
    state.SetIterationTime(gaps.totalMs / 1e3);
    totals.Add(gaps);
    std::error_code error;
    if (fs::file_size(file, error) == 0 || error) {
      state.SkipWithError("no GPX file was written");
      break;
    }
  }
  Gaps inline_;
  run->MeasureCall(
      [&] {
        vrkProjectExporter_C(*trip).ExportGPX(path.GetStr(), lines, utList_C<vrkPOI_C*>(), nullptr, nullptr, false,
                                              false, 0);
      },
      inline_);
  if (!run->Unexpected().empty()) state.SkipWithError(("unexpected windows: " + run->Unexpected()).c_str());
  totals.Report(state);
  state.counters["inline_export_gap_ms"] = inline_.longestMs;
  state.counters["inline_export_total_ms"] = inline_.totalMs;
}
BENCHMARK(BM_ExportTracksGpx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const testsupport::TempFolder& folder = BenchFolder();
  ::setenv(platform::env::kSettingsFile, (folder.path() / "settings.db").c_str(), 1);
  ::setenv(platform::env::kMachineSettingsFile, (folder.path() / "machine.db").c_str(), 1);
  ::setenv(platform::env::kSysRoot, (folder.path() / "no-sys").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder.path() / "xdg").c_str(), 1);
  ::setenv("KESTAV_NO_DESKTOP_OPEN", "1", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  RegisterPageSchemes();
  QApplication app(argc, argv);
  InstallWayfarnStrings();
  SetLangStringLanguage(kLangEnglishUs);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LargeTripSlot().reset();
  return 0;
}

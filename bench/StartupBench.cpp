// Each program's start until its first window is ready, against a bare Qt program that shows one
// web view on a local page, started in turn (program, bare, program, bare ...) in one run.
// Both sides are ended from outside by the first-window probe (a Qt generic plugin loaded through
// QT_QPA_GENERIC_PLUGINS): "ready" is the first normal window painted with every web view shown in
// it loaded, "window" the first paint alone; Dokka, which has no window, is ready when its event
// loop first waits (its tray icon set up). Every program runs in a home folder of this run, where
// Velorit finds one user, offscreen unless QT_QPA_PLATFORM says otherwise (on a desktop or under
// Xvfb: QT_QPA_PLATFORM=xcb DISPLAY=...). FIRST_WINDOW_PROBE_TRACE=1 shows each web view's load.
// Each pair is followed by the bare program on the page the program's run loaded last (its map
// page), which tells the page's own cost from the program's.
// Counters (milliseconds, median of the runs, with min and max): ours_ms, bare_ms, ratio (median
// of the pairs' ours/bare; goal at most 1.5), ours_window_ms and bare_window_ms, bare_page_ms and
// ratio_page (ours against the bare program on the program's own page), and the spreads;
// ours_views counts the web views the program made by then.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.h"
#include "velorit/CSportDB.h"
#include "utWString.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPairs = 7;
constexpr auto kRunLimit = std::chrono::seconds(60);

struct Sample {
  double windowMs = -1.0;
  double readyMs = -1.0;
  double views = 0.0;
  std::string page;  // the last page a shown view loaded, empty when none
};

const fs::path& Root() {
  static const fs::path root = BenchFolder().path();
  return root;
}

fs::path Home() { return Root() / "home"; }
fs::path ProbeOut() { return Root() / "probe.txt"; }

// The children's environment, set in this process too, so that the user made below lands where
// Velorit looks for it.
void SetEnvironment() {
  const auto set = [](const char* name, const fs::path& path) {
    fs::create_directories(path);
    ::setenv(name, path.c_str(), 1);
  };
  set("HOME", Home());
  set("XDG_CONFIG_HOME", Home() / ".config");
  set("XDG_DATA_HOME", Home() / ".local/share");
  set("XDG_CACHE_HOME", Home() / ".cache");
  set("XDG_RUNTIME_DIR", Root() / "run");
  // Pages written to temporary folders go with the run's folder.
  set("TMPDIR", Root() / "tmp");
  ::chmod((Root() / "run").c_str(), 0700);
  ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen",
           1);
  ::setenv("QT_PLUGIN_PATH", STARTUP_PROBE_PLUGIN_DIR, 1);
  ::setenv("QT_QPA_GENERIC_PLUGINS", "firstwindowprobe", 1);
  ::setenv("KESTAV_NO_DESKTOP_OPEN", "1", 1);
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  ::setenv("FIRST_WINDOW_PROBE_OUT", ProbeOut().c_str(), 1);
}

// Velorit asks for a first user when it has none; the benchmark measures the ordinary start.
bool MakeVeloritUser() {
  CSportDB& db = CSportDB::Instance();
  db.SetInstallDir(utWString_C((fs::path(VELORIT_PROGRAM).parent_path().u16string() + u"/").c_str()));
  const fs::path workspace = Home() / "Documents" / "Velorit_Workspace";
  fs::create_directories(workspace);
  if (db.Open(workspace.u16string().c_str()) != 0) return false;
  const bool made = db.NewUser(utWString_C(u"Rider"), true) != nullptr && db.SaveAll() == 0;
  db.Close();
  return made;
}

const fs::path& LocalPage() {
  static const fs::path page = [] {
    const fs::path path = Root() / "page.html";
    std::ofstream(path) << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Start</title></head>"
                           "<body><h1>Start</h1><p>A local page.</p></body></html>\n";
    return path;
  }();
  return page;
}

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts the command in a process group of its own, waits until the probe ends it (or the limit
// passes) and removes whatever of the group is left (the web engine's helpers).
Sample RunOnce(const std::vector<std::string>& command, bool idle) {
  fs::remove(ProbeOut());
  ::setenv("FIRST_WINDOW_PROBE_START_NS", std::to_string(MonotonicNs()).c_str(), 1);
  if (idle) {
    ::setenv("FIRST_WINDOW_PROBE_MODE", "idle", 1);
  } else {
    ::unsetenv("FIRST_WINDOW_PROBE_MODE");
  }
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // With the probe's trace on, the programs' errors and the trace stay on the terminal.
  if (!std::getenv("FIRST_WINDOW_PROBE_TRACE"))
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(-pid, SIGKILL);
  Sample sample;
  std::ifstream out(ProbeOut());
  out >> sample.windowMs >> sample.readyMs >> sample.views >> std::ws;
  std::getline(out, sample.page);
  if (sample.page == "-") sample.page.clear();
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void Spread(benchmark::State& state, const char* name, const std::vector<double>& values) {
  state.counters[std::string(name) + "_ms"] = Median(values);
  state.counters[std::string(name) + "_min"] = *std::min_element(values.begin(), values.end());
  state.counters[std::string(name) + "_max"] = *std::max_element(values.begin(), values.end());
}

void BM_StartVsBareWebView(benchmark::State& state, const char* program, bool idle) {
  const std::vector<std::string> ours{program};
  const std::vector<std::string> bare{BARE_WEB_VIEW_PROGRAM, LocalPage().string()};
  // One unmeasured pair: the first start of a program sets its folders up.
  RunOnce(ours, idle);
  RunOnce(bare, false);
  std::vector<double> oursReady, oursWindow, bareReady, bareWindow, ratios, barePageReady, pageRatios;
  double views = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const Sample a = RunOnce(ours, idle);
      const Sample b = RunOnce(bare, false);
      if (a.readyMs < 0.0 || b.readyMs < 0.0) {
        state.SkipWithError(a.readyMs < 0.0 ? "the program never got ready"
                                            : "the bare program never got ready");
        return;
      }
      oursReady.push_back(a.readyMs);
      oursWindow.push_back(a.windowMs);
      views = a.views;
      bareReady.push_back(b.readyMs);
      bareWindow.push_back(b.windowMs);
      ratios.push_back(a.readyMs / b.readyMs);
      if (a.page.empty()) continue;
      const Sample c = RunOnce({BARE_WEB_VIEW_PROGRAM, a.page}, false);
      if (c.readyMs < 0.0) {
        state.SkipWithError("the bare program never got ready on the program's page");
        return;
      }
      barePageReady.push_back(c.readyMs);
      pageRatios.push_back(a.readyMs / c.readyMs);
    }
  }
  Spread(state, "ours", oursReady);
  Spread(state, "ours_window", oursWindow);
  Spread(state, "bare", bareReady);
  Spread(state, "bare_window", bareWindow);
  state.counters["ours_views"] = views;
  state.counters["ratio"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  if (pageRatios.empty()) return;
  Spread(state, "bare_page", barePageReady);
  state.counters["ratio_page"] = Median(pageRatios);
  state.counters["ratio_page_min"] = *std::min_element(pageRatios.begin(), pageRatios.end());
  state.counters["ratio_page_max"] = *std::max_element(pageRatios.begin(), pageRatios.end());
}

BENCHMARK_CAPTURE(BM_StartVsBareWebView, Velorit, VELORIT_PROGRAM, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartVsBareWebView, Wayfarn, WAYFARN_PROGRAM, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartVsBareWebView, Carvello, CARVELLO_PROGRAM, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StartVsBareWebView, Dokka, DOKKA_PROGRAM, true)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  SetEnvironment();
  if (!MakeVeloritUser())
    std::fputs("StartupBench: could not make Velorit's user; Velorit will ask for one\n", stderr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

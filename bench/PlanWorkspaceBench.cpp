// Carvello's workspace of 200 plans with 1,000 routes of 1,000 points (PLAN_BENCH_POINTS changes
// the points per route) and two placemarks on every route, made once through the plan model and
// saved. Measured: opening the workspace project as the program does (working copy and the
// object store's load of every record) bare, and followed by LoadPlanProjects (counter vs_bare:
// with plans / bare, goal at most 1.5); building the sections and arrival times of every route;
// and the travel-time pass of one route against its number of sections (complexity fit, goal
// linear).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "carvello/CPlanProject.h"
#include "CTempFolder.h"
#include "carvello/PlanList.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlans = 200;
constexpr int kRoutes = 1000;

int PointsPerRoute() {
  const char* text = std::getenv("PLAN_BENCH_POINTS");
  return text ? std::max(2, std::atoi(text)) : 1000;
}

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AddPoints(vrkLine_C* line, int count, double lon, double lat) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  vrkWayPoint_C* last = nullptr;
  for (int i = 0; i < count; ++i)
    last = InsertWayPointAfter(project, line, duPoint_C(), duCoordinate_C(lon + i * 1e-3, lat, 0.0), nullptr,
                               last, 0, false, vrkMeasures_S());
}

// The workspace, made on first use and removed at exit.
struct Workspace {
  CTempFolder root;
  fs::path database;

  Workspace() {
    WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    fs::create_directories(root.path() / "install");
    mgr.SetInstallDir(Wide(root.path() / "install"), Wide(root.path() / "data"));
    mgr.SetWorkspaceFolder(Wide(root.path() / "ws"));
    int32_t error = 0;
    mgr.NewProject(utWString_C(u"plannerPrj"), error);
    const int points = PointsPerRoute();
    for (int p = 0; p < kPlans; ++p) {
      CPlanProject* plan = CreatePlanProject(g_planProjects, utWString_C(u"Plan"));
      for (int r = 0; r < kRoutes / kPlans; ++r) {
        CPlanRoute* route = plan->CreateRoute(false);
        const double lat = (p * (kRoutes / kPlans) + r) * 1e-3;
        AddPoints(route->m_pLine, points, 0.0, lat);
        plan->AddPlaceMark(utWString_C(u"A"), route, lat, points * 0.3e-3, 0.0);
        plan->AddPlaceMark(utWString_C(u"B"), route, lat, points * 0.7e-3, 0.0);
      }
    }
    g_planProjects.clear();
    mgr.SaveProject();
    mgr.CloseProject(false);
    database = root.path() / "ws" / "plannerPrj" / "oxuser.poi";
  }
  ~Workspace() {
    g_planProjects.clear();
    WorkspaceMgr::Instance().CloseProject(false);
  }
};

Workspace& Get() {
  static Workspace workspace;
  return workspace;
}

double g_bareSeconds = 0.0;

// Opens the workspace project as the program does (working copy, then the store's load of every
// record); with plans, LoadPlanProjects follows.
double OpenSeconds(bool withPlans) {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  const auto start = std::chrono::steady_clock::now();
  int32_t error = 0;
  mgr.OpenProject(utWString_C(u"plannerPrj"), error);
  if (withPlans) LoadPlanProjects(g_planProjects);
  const double seconds = Seconds(start);
  g_planProjects.clear();
  mgr.CloseProject(false);
  return seconds;
}

void BM_BareStoreLoad(benchmark::State& state) {
  Get();
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = OpenSeconds(false);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  g_bareSeconds = total / static_cast<double>(state.iterations());
}

void BM_LoadWithPlans(benchmark::State& state) {
  Get();
  double total = 0.0;
  for (auto _ : state) {
    const double seconds = OpenSeconds(true);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  if (g_bareSeconds > 0.0)
    state.counters["vs_bare"] = total / static_cast<double>(state.iterations()) / g_bareSeconds;
}

void BM_AllArrivalTimes(benchmark::State& state) {
  Get();
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  int32_t error = 0;
  mgr.OpenProject(utWString_C(u"plannerPrj"), error);
  LoadPlanProjects(g_planProjects);
  int64_t sections = 0;
  for (auto _ : state) {
    sections = 0;
    for (const auto& plan : g_planProjects)
      for (const auto& route : plan->m_routes)
        sections += static_cast<int64_t>(route->BuildSections().size());
    benchmark::DoNotOptimize(sections);
  }
  state.counters["sections"] = static_cast<double>(sections);
  g_planProjects.clear();
  mgr.CloseProject(false);
}

void BM_TravelTimes(benchmark::State& state) {
  Get();
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  int32_t error = 0;
  mgr.OpenProject(utWString_C(u"plannerPrj"), error);
  LoadPlanProjects(g_planProjects);
  const int sections = static_cast<int>(state.range(0));
  CPlanProject* plan = CreatePlanProject(g_planProjects, utWString_C(u"Long"));
  CPlanRoute* route = plan->CreateRoute(false);
  AddPoints(route->m_pLine, 2 * sections, 0.0, -1.0);
  for (int i = 1; i < sections; ++i) plan->AddPlaceMark(utWString_C(u"P"), route, -1.0, 2 * i * 1e-3, 0.0);
  route->BuildSections();
  for (auto _ : state) route->ComputeSectionTimes();
  state.SetComplexityN(sections);
  RemovePlanProject(g_planProjects, plan);
  g_planProjects.clear();
  mgr.CloseProject(false);
}

}  // namespace

BENCHMARK(BM_BareStoreLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadWithPlans)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllArrivalTimes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TravelTimes)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

BENCHMARK_MAIN();

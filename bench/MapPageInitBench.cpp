// The planner's map page start-up ("onInitGMap") for a plan of 1,000 placemarks and 300 routes of
// 100 points, every page call going into a recording sink, against writing the same placemark and
// line texts alone (goal: within 2x).

#include <benchmark/benchmark.h>

#include <QStringList>
#include <filesystem>

#include "BenchQtMain.h"
#include "carvello/ui/web/CGMapView.h"
#include "CTempFolder.h"
#include "carvello/PlanList.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlaceMarks = 1000;
constexpr int kRoutes = 300;
constexpr int kPointsPerRoute = 100;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// The workspace project with the plan, made once.
struct Workspace {
  CTempFolder root;
  CPlanProject* plan = nullptr;

  Workspace() {
    WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    fs::create_directories(root.path() / "install");
    mgr.SetInstallDir(Wide(root.path() / "install"), Wide(root.path() / "data"));
    mgr.SetWorkspaceFolder(Wide(root.path() / "ws"));
    int32_t error = 0;
    mgr.NewProject(utWString_C(u"plannerPrj"), error);
    vrkProject_C* project = mgr.GetActiveProject();
    plan = CreatePlanProject(g_planProjects, utWString_C(u"Tour"));
    for (int r = 0; r < kRoutes; ++r) {
      CPlanRoute* route = plan->CreateRoute(false);
      vrkWayPoint_C* last = nullptr;
      for (int i = 0; i < kPointsPerRoute; ++i)
        last = InsertWayPointAfter(project, route->m_pLine, duPoint_C(), duCoordinate_C(i * 1e-4, r * 1e-3, 0.0),
                                   nullptr, last, 0, false, vrkMeasures_S());
    }
    for (int m = 0; m < kPlaceMarks; ++m)
      plan->AddPlaceMark(utWString_C(u"Stop"), m % 4 == 0 ? plan->m_routes[static_cast<size_t>(m % kRoutes)].get() : nullptr,
                         (m % kRoutes) * 1e-3, (m % 100) * 1e-4, 0.0);
    g_pCurrentPlanProject = plan;
  }
  ~Workspace() {
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    WorkspaceMgr::Instance().CloseProject(false);
  }
};

Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

// A map view whose page calls are only counted.
class SinkMapView : public CGMapView {
 public:
  SinkMapView() : CGMapView(nullptr) {}
  void CallScript(const QString& name, const QStringList& args) override {
    ++calls;
    units += static_cast<size_t>(name.size());
    for (const QString& arg : args) units += static_cast<size_t>(arg.size());
  }
  size_t calls = 0;
  size_t units = 0;

 protected:
  bool HasEngine() const override { return true; }
};

void BM_InitMapPage(benchmark::State& state) {
  TheWorkspace();
  SinkMapView view;
  int32_t handled = 0;
  for (auto _ : state) view.OnPageCommand(QStringLiteral("cmd:onInitGMap:"), &handled);
  state.counters["calls"] = static_cast<double>(view.calls) / static_cast<double>(state.iterations());
  state.counters["units"] = static_cast<double>(view.units) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InitMapPage)->Unit(benchmark::kMillisecond);

// The placemark and line texts of the same plan, written and nothing else.
void BM_ObjectTextsAlone(benchmark::State& state) {
  CPlanProject& plan = *TheWorkspace().plan;
  for (auto _ : state) {
    size_t units = 0;
    for (const auto& placeMark : plan.m_placeMarks) {
      utWString_C text;
      placeMark->m_pPOI->WriteJsMarker(text, u"", false, 0, nullptr);
      units += static_cast<size_t>(text.GetLength());
    }
    for (const auto& route : plan.m_routes) {
      utWString_C text;
      route->m_pLine->WriteJsLine(text, false, false);
      units += static_cast<size_t>(text.GetLength());
    }
    benchmark::DoNotOptimize(units);
  }
}
BENCHMARK(BM_ObjectTextsAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

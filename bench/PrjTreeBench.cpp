// Carvello's project tree over 200 plans with 2,000 routes and 10,000 placemarks (half of them on
// routes): RebuildTree against inserting the same texts and images into a bare QTreeWidget (goal:
// within 3x); and the tree's handling of one code-12 change of a placemark in a plan of 500
// routes against one renumbering of that plan plus 500 label writes (goal: within 3x).

#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <vector>

#include "BenchQtMain.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "CTempFolder.h"
#include "carvello/CarvelloHubCodes.h"
#include "LangText.h"
#include "carvello/PlanList.h"
#include "carvello/PlanTreeTexts.h"
#include "carvello/ui/widgets/PlannerArtwork.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlans = 200;
constexpr int kRoutesPerPlan = 10;
constexpr int kPlaceMarksPerPlan = 50;
constexpr int kBigPlanRoutes = 500;

// The path goes through UTF-16, and the temporary string it points into lives until the end of the
// full expression, long enough for the copy's construction.
utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Chains the points by passing each inserted one as the predecessor of the next; the first has
// none. They go into the active project, so the workspace must have been set up before the call.
void AddPoints(vrkLine_C* line, int count, double lat) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  vrkWayPoint_C* last = nullptr;
  for (int i = 0; i < count; ++i)
    last = InsertWayPointAfter(project, line, duPoint_C(), duCoordinate_C(i * 1e-3, lat, 0.0), nullptr, last, 0,
                               false, vrkMeasures_S());
}

// The workspace project with its plans, made once.
struct Workspace {
  // Being a member, the folder outlives the destructor body, so the project is closed before the
  // folder object goes.
  CTempFolder root;

  // The folders are set before the project is made, because the new project is created within the
  // workspace.
  Workspace() {
    WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    fs::create_directories(root.path() / "install");
    mgr.SetInstallDir(Wide(root.path() / "install"), Wide(root.path() / "data"));
    mgr.SetWorkspaceFolder(Wide(root.path() / "ws"));
    int32_t error = 0;
    mgr.NewProject(utWString_C(u"plannerPrj"), error);
  }
  // The plans go before the project closes, because their routes hold pointers to lines made in
  // it. The current-plan pointer is cleared first so that it doesn't outlast the list's entries.
  ~Workspace() {
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    WorkspaceMgr::Instance().CloseProject(false);
  }

  // Starts from an empty list, so plans left by another benchmark, such as the single big one,
  // don't add to the counts. The active project must exist, since the route points are inserted
  // into it.
  static void FillPlans() {
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    for (int p = 0; p < kPlans; ++p) {
      CPlanProject* plan = CreatePlanProject(g_planProjects, utWString_C(u"Plan"));
      std::vector<CPlanRoute*> routes;
      for (int r = 0; r < kRoutesPerPlan; ++r) {
        routes.push_back(plan->CreateRoute(false));
        AddPoints(routes.back()->m_pLine, 2, r * 1e-2);
      }
      // Odd marks go to a route and even ones stay directly under the plan: mark 13 goes to route
      // 3, mark 14 to none. Odd numbers leave odd remainders, so routes 1, 3, 5, 7 and 9 get five
      // marks each and the others none.
      for (int m = 0; m < kPlaceMarksPerPlan; ++m)
        plan->AddPlaceMark(utWString_C(u"Stop"), m % 2 ? routes[static_cast<size_t>(m % kRoutesPerPlan)] : nullptr,
                           (m % kRoutesPerPlan) * 1e-2, 1e-3, 0.0);
    }
  }
};

// Built on the first call and kept until the program exits. The benchmarks call it for that effect
// and ignore the result.
Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

void BM_RebuildTree(benchmark::State& state) {
  TheWorkspace();
  Workspace::FillPlans();
  CPrjTreeCtrl tree;
  // The same tree is rebuilt each round, so every round after the first starts from a filled tree.
  // The bare benchmark likewise clears its old items inside the timed loop.
  for (auto _ : state) tree.RebuildTree();
  int items = 0;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) ++items;
  state.counters["items"] = items;
}
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMillisecond);

// The same items with the same texts and images, inserted into a plain tree.
void BM_BareTreeInsert(benchmark::State& state) {
  TheWorkspace();
  Workspace::FillPlans();
  // One tree item in flattened form: image is an index into PrjTreeImages(), level the depth from
  // 0 for the root to 3 for a placemark on a route.
  struct Row {
    QString text;
    int image;
    int level;
  };
  // The texts are built before the timed loop, so only inserting is measured. Rows are in
  // depth-first order with each parent ahead of its children, which the insertion below relies on.
  std::vector<Row> rows{{QStringLiteral("Project Tree  -  (200 projects)"), 0, 0}};
  for (const auto& plan : g_planProjects) {
    rows.push_back({LangQString(plan->GetName()), 2, 1});
    for (const auto& route : plan->m_routes) {
      rows.push_back({LangQString(RouteItemText(route.get())), 4, 2});
      for (CPlaceMark* mark : route->GetPlaceMarks()) rows.push_back({LangQString(PlaceMarkItemText(mark)), 7, 3});
    }
    // Marks on a route were already listed under it, so only those without one are added here, at
    // the routes' level.
    for (const auto& mark : plan->m_placeMarks)
      if (!mark->m_pRoute) rows.push_back({LangQString(PlaceMarkItemText(mark.get())), 3, 2});
  }
  QTreeWidget tree;
  for (auto _ : state) {
    tree.clear();
    // Holds the latest item of each depth. A mark of level 3 hangs under parents[2], the last
    // route; a following mark of level 2 hangs under parents[1], the plan, whatever routes came
    // between.
    QTreeWidgetItem* parents[4] = {};
    for (const Row& row : rows) {
      auto* item = new QTreeWidgetItem;
      item->setText(0, row.text);
      item->setIcon(0, PrjTreeImages()[static_cast<size_t>(row.image)]);
      if (row.level == 0)
        tree.addTopLevelItem(item);
      else
        parents[row.level - 1]->addChild(item);
      parents[row.level] = item;
    }
  }
  state.counters["items"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BareTreeInsert)->Unit(benchmark::kMillisecond);

// Only what the tree reads of the plans: names, labels and the route placemarks in route order.
void BM_ReadTreeTexts(benchmark::State& state) {
  TheWorkspace();
  Workspace::FillPlans();
  for (auto _ : state) {
    // Adding up the lengths gives the loop a result that depends on every text, which
    // DoNotOptimize then keeps from being discarded.
    size_t units = 0;
    for (const auto& plan : g_planProjects) {
      units += static_cast<size_t>(plan->GetName().GetLength());
      for (const auto& route : plan->m_routes) {
        units += static_cast<size_t>(RouteItemText(route.get()).GetLength());
        for (CPlaceMark* mark : route->GetPlaceMarks()) units += static_cast<size_t>(PlaceMarkItemText(mark).GetLength());
      }
      for (const auto& mark : plan->m_placeMarks)
        if (!mark->m_pRoute) units += static_cast<size_t>(PlaceMarkItemText(mark.get()).GetLength());
    }
    benchmark::DoNotOptimize(units);
  }
}
BENCHMARK(BM_ReadTreeTexts)->Unit(benchmark::kMillisecond);

// Replaces all plans by one with 500 routes of three points, makes it the current plan and returns
// its only placemark, which is on no route.
CPlaceMark* FillBigPlan() {
  TheWorkspace();
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  CPlanProject* plan = CreatePlanProject(g_planProjects, utWString_C(u"Big"));
  for (int r = 0; r < kBigPlanRoutes; ++r) AddPoints(plan->CreateRoute(false)->m_pLine, 3, r * 1e-3);
  g_pCurrentPlanProject = plan;
  return plan->AddPlaceMark(utWString_C(u"Stop"), nullptr, 0.0, 0.0, 0.0);
}

void BM_ObjectChangedMessage(benchmark::State& state) {
  CPlaceMark* mark = FillBigPlan();
  CPrjTreeCtrl tree;
  tree.RebuildTree();
  utHubObjectChange_S change{kPlanObjectChanged, mark->m_pPOI, 0};
  // The tree isn't called directly but reached through the hub, so it must exist and be filled
  // before the loop. The time includes the hub's own delivery.
  for (auto _ : state) GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, change);
}
BENCHMARK(BM_ObjectChangedMessage)->Unit(benchmark::kMicrosecond);

// One renumbering and the 500 route labels written into the items, nothing else.
void BM_RenumberAndLabels(benchmark::State& state) {
  FillBigPlan();
  CPlanProject& plan = *g_pCurrentPlanProject;
  QTreeWidget tree;
  std::vector<QTreeWidgetItem*> items;
  // The items are created outside the timed loop, one per route and in route order, so that item r
  // takes the label of route r.
  for (int r = 0; r < kBigPlanRoutes; ++r) {
    items.push_back(new QTreeWidgetItem);
    tree.addTopLevelItem(items.back());
  }
  for (auto _ : state) {
    // Raised again before each call so that every round requests a renumbering, not just the
    // first.
    plan.m_bRenumber = true;
    plan.NumberDevicePoints();
    for (size_t r = 0; r < items.size(); ++r) items[r]->setText(0, LangQString(RouteItemText(plan.m_routes[r].get())));
  }
}
BENCHMARK(BM_RenumberAndLabels)->Unit(benchmark::kMicrosecond);

}  // namespace

// Widgets need a QApplication, so the benchmarks run through the Qt helper instead of
// BENCHMARK_MAIN.
int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

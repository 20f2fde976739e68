// Carvello's plan imports (GPX, KML and plan packages) on any file, into a workspace of the run.
#include <vector>

#include "carvello/CPlanProject.h"
#include "FuzzInput.h"
#include "carvello/PlanImport.h"
#include "carvello/PlanList.h"
#include "WorkspaceMgr.h"

namespace {

bool OpenWorkspace() {
  const std::filesystem::path& run = fuzz::RunFolder();
  std::filesystem::create_directories(run / "install");
  std::filesystem::create_directories(run / "data");
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  mgr.SetInstallDir(utWString_C(fuzz::Wide(run / "install").c_str()), utWString_C(fuzz::Wide(run / "data").c_str()));
  int32_t error = 0;
  return mgr.SetWorkspaceFolder(utWString_C(fuzz::Wide(run / "ws").c_str())) == 0 &&
         mgr.NewProject(utWString_C(u"plannerPrj"), error) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool open = OpenWorkspace();
  if (!open || size == 0) return 0;
  // The first byte picks the import; the rest is the file.
  const char* names[] = {"plan.gpx", "plan.kml", "plan.zip"};
  const int kind = data[0] % 3;
  const std::filesystem::path file = fuzz::InputFile(data + 1, size - 1, names[kind]);
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Fuzz"));
  if (!project) return 0;
  std::vector<CPlanRoute*> routes;
  if (kind == 0) ImportGpxPlan(file, *project, routes);
  if (kind == 1) ImportKmlPlan(*project, file, routes);
  if (kind == 2) ImportPlanPackage(file, *project);
  g_pCurrentPlanProject = nullptr;
  RemovePlanProject(g_planProjects, project);
  return 0;
}

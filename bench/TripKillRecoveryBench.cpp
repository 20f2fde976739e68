// Wayfarn's trip save (File > Save: the document's save of the workspace manager) killed at random
// moments; see ProjectKillBench.h.

#include "ProjectKillBench.h"
#include "WorkspaceMgr.h"

int main(int argc, char** argv) {
  return project_kill_bench::Run<WorkspaceMgr>(
      argc, argv, "Wayfarn trip",
      [](WorkspaceMgr& mgr, const utWString_C& name) {
        utWString_C used = name;
        int32_t error = -1;
        return mgr.NewProject(used, error, false);
      },
      [] { return WorkspaceMgr::Instance().SaveProject() == WorkspaceMgr::kOk; });
}

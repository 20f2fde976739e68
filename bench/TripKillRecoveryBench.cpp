// Wayfarn's trip save (File > Save: the document's save of the workspace manager) killed at random
// moments; see ProjectKillBench.h.

#include "ProjectKillBench.h"
#include "wayfarn/TripMgr.h"

int main(int argc, char** argv) {
  return project_kill_bench::Run<TripMgr>(
      argc, argv, "Wayfarn trip",
      [](TripMgr& mgr, const utWString_C& name) {
        utWString_C used = name;
        int32_t error = -1;
        return mgr.NewProject(used, error, false);
      },
      [] { return TripMgr::Instance().SaveProject() == TripMgr::kOk; });
}

// Carvello's Save (its project command) killed at random moments; see ProjectKillBench.h.

#include "ProjectKillBench.h"
#include "WorkspaceMgr.h"
#include "carvello/prjCmdObj.h"

int main(int argc, char** argv) {
  return project_kill_bench::Run<WorkspaceMgr>(
      argc, argv, "Carvello plan",
      [](WorkspaceMgr& mgr, const utWString_C& name) {
        int32_t error = -1;
        return mgr.NewProject(name, error);
      },
      [] {
        const cmdResult_S* result = prjCmdObj_C::Instance().SaveProject();
        return result && result->status == 1;
      });
}

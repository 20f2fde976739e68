#include <fstream>

#include "FolderMirror.h"
#include "FolderUtils.h"
#include "PlannerWorkspace.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "WorkspaceMgr.h"
#include "prjCmdObj.h"

namespace {

namespace fs = std::filesystem;

WorkspaceMgr& Mgr() { return WorkspaceMgr::Instance(); }

// Edit set n: an image grid of its own (a new folder) and the attachments of the set, besides the
// places.
bool EditPlan(int n) {
  if (!project_saves::AddSpillingSave(Mgr().GetActiveProject(), n)) return false;
  const fs::path working = ToFsPath(Mgr().GetProjectFolder());
  const std::string grid = "grid" + std::to_string(n);
  fs::create_directories(working / "imagegrid" / grid);
  std::ofstream(working / "imagegrid" / grid / "image_1.jpg") << "tile " << n << std::string(9000, 't');
  return project_saves::EditAttachments(Mgr().GetAttachments(), working / "attachfile", n, kMarkChanged,
                                        kMarkRemoved) &&
         Mgr().GetImageGridMirror().Mark(utWString_C(utFromUtf8(grid).c_str()), kMarkChanged);
}

struct PlanSave {
  static std::vector<std::string> StagedFolders() { return {"imagegrid", "attachfile"}; }
  static testsupport::ProgramSave Make(const fs::path& root) {
    // The workspace project the program opens at its start.
    testsupport::ProgramSave save =
        project_saves::ManagerSave<WorkspaceMgr>("Carvello plan", root, u"plannerPrj");
    save.linkedDatabase = "oxuser.poi";
    save.create = [] {
      int32_t code = -1;
      utWString_C name(u"plannerPrj");
      return PlannerWorkspace::CreateNewProject(name, code) != nullptr;
    };
    save.edit = EditPlan;
    save.save = [] {
      const cmdResult_S* result = prjCmdObj_C::Instance().SaveProject();
      return result && result->status == 1;
    };
    return save;
  }
};

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(PlanSaveKill, SaveKillTest, PlanSave);
}  // namespace save_kill_tests

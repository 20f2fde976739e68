#include <fstream>

#include "FolderMirror.h"
#include "FolderUtils.h"
#include "PlannerWorkspace.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "ZipTestArchive.h"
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

bool OpenPlan(const char16_t* name) {
  int32_t code = -1;
  return Mgr().OpenProject(utWString_C(name), code) != nullptr;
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

// Save As builds the new project aside and moves it in whole: a kill leaves the project as it was
// and no half project under the new name.
TEST(PlanCopyKill, SaveAsLeavesTheOldProjectOrTheWholeCopy) {
  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep(PlanSave::Make(folder / "run"));
  if (!testsupport::RunsWithFileCallKiller()) return;
  save_kill_tests::KillCopyAtItsCalls(sweep, "Carvello save as", [&folder] {
    return testsupport::SaveKillSweep::Copy{folder / "run" / "ws" / "Copy",
                                            [] {
                                              int32_t code = -1;
                                              return PlannerWorkspace::SaveProjectAs(utWString_C(u"Copy"),
                                                                                     code) != nullptr;
                                            },
                                            [] { return OpenPlan(u"Copy"); }};
  });
}

// An archive import holding a planted commit record that names the project: a kill leaves the
// project and no half import, and the record never comes out of the archive.
TEST(PlanCopyKill, AnImportWithAPlantedRecordLeavesTheProject) {
  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep(PlanSave::Make(folder / "run"));
  if (!testsupport::RunsWithFileCallKiller()) return;
  const fs::path archive = folder / "Evil.zip";
  save_kill_tests::KillCopyAtItsCalls(sweep, "Carvello import", [&] {
    const std::string database =
        testsupport::TempDir::readFile(folder / "run" / "ws" / "plannerPrj" / "oxuser.poi");
    EXPECT_TRUE(ziptest::Write(archive, {{"oxuser.poi", database},
                                         {"save.commit", "save-record 1\nnumber 1\nremove plannerPrj\n"},
                                         {"attachfile/note.txt", "imported"}}));
    return testsupport::SaveKillSweep::Copy{
        folder / "run" / "ws" / "Evil",
        [archive] {
          int32_t code = -1;
          return !PlannerWorkspace::ImportProject(archive, code).IsEmpty();
        },
        [] { return OpenPlan(u"Evil"); }};
  });
}

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(PlanSaveKill, SaveKillTest, PlanSave);
}  // namespace save_kill_tests

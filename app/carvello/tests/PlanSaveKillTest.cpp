#include <fstream>
#include <random>
#include <set>

#include "carvello/CPlaceMark.h"
#include "FolderMirror.h"
#include "FolderUtils.h"
#include "carvello/PlanList.h"
#include "carvello/PlannerWorkspace.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "ZipTestArchive.h"
#include "carvello/prjCmdObj.h"
#include "utUtf8Text.h"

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
// and no half project under the new name, and once the new one is in place the old one is offered
// its work no more.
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
                                            [] { return OpenPlan(u"Copy"); }, {}, true};
  });
}

// An edit confirmed while the plans' save runs is kept after it: a kill at any call of the save or
// of the edit's commit loses nothing the save stored or the commit kept.
TEST(PlanEditDuringSaveKill, NothingTheSaveStoredOrTheCommitKeptIsLost) {
  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep(PlanSave::Make(folder / "run"));
  if (!testsupport::RunsWithFileCallKiller()) return;
  save_kill_tests::KillEditDuringSaveAtItsCalls(sweep, "Carvello edit during a save");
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

utWString_C Numbered(const char* text, int n) {
  return utWString_C(utFromUtf8(text + std::to_string(n)).c_str());
}

// The plans of the open workspace project, loaded once a run.
CPlanProject& Plan() {
  if (g_planProjects.empty()) LoadPlanProjects(g_planProjects);
  if (g_planProjects.empty()) CreatePlanProject(g_planProjects, utWString_C(u"Plan 0"));
  return *g_planProjects.front();
}

CPlaceMark* FindMark(CPlanProject& plan, const utWString_C& name) {
  for (const auto& mark : plan.m_placeMarks)
    if (ToText(mark->GetName()) == ToText(name)) return mark.get();
  return nullptr;
}

// Confirmed edit n as the planner's commands make them: the plan renamed to "Plan <n>" (F2), a
// placemark "Mark <n>" added, the one of the edit before renamed (its Properties) and the one
// before that removed.
bool ConfirmedPlanEdit(int n) {
  CPlanProject& plan = Plan();
  plan.SetName(Numbered("Plan ", n));
  if (!plan.AddPlaceMark(Numbered("Mark ", n), nullptr, 47.0, 8.0 + 0.01 * n, 400.0)) return false;
  if (CPlaceMark* before = FindMark(plan, Numbered("Mark ", n - 1)))
    before->SetName(Numbered("Renamed ", n - 1));
  if (CPlaceMark* gone = FindMark(plan, Numbered("Renamed ", n - 2))) plan.RemovePlaceMark(gone);
  return true;
}

// The last edit the plans hold whole.
int PlanEdits(std::string& fault) {
  g_planProjects.clear();
  CPlanProject& plan = Plan();
  const std::string name = utToUtf8(plan.GetName().GetStr());
  const int n = std::atoi(name.c_str() + std::string("Plan ").size());
  std::set<std::string> marks;
  for (const auto& mark : plan.m_placeMarks) marks.insert(utToUtf8(mark->GetName().GetStr()));
  std::set<std::string> expected;
  if (n >= 1) expected.insert("Mark " + std::to_string(n));
  if (n >= 2) expected.insert("Renamed " + std::to_string(n - 1));
  if (marks == expected) return n;
  fault = name + " with " + std::to_string(marks.size()) + " placemarks";
  for (const std::string& mark : marks) fault += ", " + mark;
  return -1;
}

// Renames of the plan and its placemarks, placemarks added and removed: each confirmed edit is
// in the working copy once its commit is done, and a kill at any moment after it loses none of
// them.
TEST(PlanEditKill, AKillAfterConfirmedEditsKeepsThemForTheNextStart) {
  testsupport::TempFolder folder;
  testsupport::ProgramSave program = PlanSave::Make(folder / "run");
  std::mt19937 random(std::random_device{}());
  const project_saves::ConfirmedEdits edits{ConfirmedPlanEdit, project_saves::CommitEdits<WorkspaceMgr>, true,
                                            PlanEdits};
  EXPECT_EQ(project_saves::EditKillRounds(program, edits, 4, random), "");
}

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(PlanSaveKill, SaveKillTest, PlanSave);
}  // namespace save_kill_tests

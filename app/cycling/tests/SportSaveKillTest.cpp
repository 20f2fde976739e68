/*
 * Fits the sport database to the shared save-kill tests. SportSave::Make fills a ProgramSave with
 * paths and callbacks, through which the typed test suite starts the program's parts, then opens,
 * edits, saves and closes the database.
 */
#include "CSportDB.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "WorkspaceMgr.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Velorit's sport project: its riders and the places of the sport database.
struct SportSave {
  static std::vector<std::string> StagedFolders() { return {}; }
  static testsupport::ProgramSave Make(const fs::path& root) {
    project_saves::UseSettingsIn(root);
    testsupport::ProgramSave save;
    save.program = "Velorit sport";
    save.root = root;
    save.stored = root / "ws" / "db.v5" / "SportProjIndex";
    save.working = root / "data" / "ActiveProject" / "SportProjIndex";
    // root is captured by value because the callbacks outlive this call. The answers are held by
    // reference and must outlive the prompts installed here.
    save.start = [root](testsupport::StartAnswers& answers) {
      fs::create_directories(root / "install");
      WorkspaceMgr::Instance().SetInstallDir(Wide(root / "install"), Wide(root / "data"));
      WorkspaceMgr::Instance().SetUnsavedWorkPrompts(project_saves::AnsweringPrompts(answers));
      SportDBPrompts_S prompts;
      // No real waiting in a test.
      prompts.sleep = [](int32_t) {};
      prompts.showMessage = [&answers](const char16_t* text) { answers.told.push_back(utToUtf8(text)); };
      CSportDB::Instance().SetPrompts(prompts);
    };
    const auto open = [root] { return CSportDB::Instance().Open((root / "ws").u16string().c_str()) == CSportDB::kOk; };
    save.create = open;
    save.open = open;
    save.edit = [](int n) {
      // The second edit is made only if the new rider was accepted, so a true result means that
      // both took place.
      return CSportDB::Instance().NewUser(utWString_C(utFromUtf8("Rider " + std::to_string(n)).c_str()), false) &&
             project_saves::AddSpillingSave(WorkspaceMgr::Instance().GetActiveProject(), n);
    };
    // SaveAll reports success as 0, the test expects true.
    save.save = [] { return CSportDB::Instance().SaveAll() == 0; };
    save.close = [] { CSportDB::Instance().Close(); };
    save.editSets = [](std::string& fault) {
      return project_saves::CountSaves(WorkspaceMgr::Instance().GetActiveProject(), fault);
    };
    return save;
  }
};

}  // namespace

namespace save_kill_tests {
// GoogleTest needs the instantiation in the namespace where the suite was defined.
INSTANTIATE_TYPED_TEST_SUITE_P(SportSaveKill, SaveKillTest, SportSave);
}  // namespace save_kill_tests

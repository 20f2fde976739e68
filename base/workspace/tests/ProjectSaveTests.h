#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "FileLock.h"
#include "FileSizeLimit.h"
#include "FolderMirror.h"
#include "FolderUtils.h"
#include "IconMgr.h"
#include "KillWriter.h"
#include "ProjectSaves.h"
#include "SaveTransaction.h"
#include "StoreRun.h"
#include "TempDir.h"
#include "WorkingCopy.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

// The save tests every workspace manager passes, instantiated by each with its traits: Manager,
// Create(manager, name) (a new open project), kCopyFailed (a save whose copy back failed) and
// kGridsNamedByRows (a picture grid no row names is not part of the project).
namespace project_save_tests {

namespace fs = std::filesystem;

inline utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

constexpr const char16_t* kProject = u"Saves";

// Saves of a project of about a megabyte, killed or running out of space; each start after it opens
// the stored project whole and answers the offer of the working copy's unsaved work as asked.
template <class Traits>
class ProjectSaveTest : public testsupport::TempDirTest {
 protected:
  using Manager = typename Traits::Manager;

  ProjectSaveTest() : mgr(Manager::Instance()) {
    fs::create_directories(tempPath() / "install");
    Start();
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
    EXPECT_NE(Traits::Create(mgr, utWString_C(kProject)), nullptr);
    project_saves::AddFiller(mgr.GetActiveProject(), 1 << 20);
    EXPECT_EQ(mgr.SaveProject(), Manager::kOk);
    mgr.CloseProject(false);
  }
  ~ProjectSaveTest() override {
    mgr.CloseProject(false);
    mgr.SetUnsavedWorkPrompts({});
  }
  // What a program's start does: the sweep of working copies, with the prompts of the program.
  void Start() {
    mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [this](const utWString_C&) {
      ++asked;
      return recover;
    };
    prompts.tell = [this](const utWString_C& text) { told.push_back(ToText(text)); };
    mgr.SetUnsavedWorkPrompts(prompts);
  }
  vrkProject_C* Open() {
    int32_t error = -1;
    vrkProject_C* project = mgr.OpenProject(utWString_C(kProject), error);
    EXPECT_EQ(error, 0);
    return project;
  }
  fs::path StoredDatabase() const { return tempPath() / "ws" / "Saves" / "oxuser.poi"; }
  // The saves of the stored project after the next start, opened in a child so that this process
  // holds no connection or lock.
  int SavesAfterStart(std::string& fault) {
    fault = testsupport::TextOfChild([this] {
      Start();
      std::string text;
      const int count = project_saves::CountSaves(Open(), text);
      mgr.CloseProject(false);
      // An error shown at the start is a fault too.
      for (const std::u16string& message : told) text += " told: " + utToUtf8(message);
      return count < 0 || !told.empty() ? text : std::to_string(count);
    });
    if (fault.empty() || fault.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int count = std::stoi(fault);
    fault = testsupport::SqliteIntegrity(StoredDatabase());
    return fault == "ok" ? count : -1;
  }

  Manager& mgr;
  bool recover = true;
  int asked = 0;
  std::vector<std::u16string> told;
};

TYPED_TEST_SUITE_P(ProjectSaveTest);

TYPED_TEST_P(ProjectSaveTest, AKillDuringASaveLeavesTheOldOrTheNewProjectWhole) {
  testsupport::StoreUnderKill store{
      "project", std::chrono::microseconds(40000),
      [this](int, const testsupport::SaveReporter& report) {
        project_saves::WriteUntilKilled(
            this->Open(), [this] { return this->mgr.SaveProject() == TypeParam::Manager::kOk; }, report);
      },
      [this](std::string& fault) { return this->SavesAfterStart(fault); }};
  std::mt19937 random(20261217);
  int saved = 0;
  EXPECT_EQ(testsupport::KillRounds(store, 4, random, saved), "");
}

TYPED_TEST_P(ProjectSaveTest, ASaveIntoAFullDiskKeepsTheStoredProjectAndItsWorkIsOfferedBack) {
  struct Case {
    const char* name;
    bool recover;  // the answer at the next start
  };
  for (const Case& c : {Case{"recovered", true}, Case{"kept", false}}) {
    vrkProject_C* project = this->Open();
    // The database keeps its size with free pages, so its own commit needs no more room; the copy
    // beside the stored project needs all of it.
    project_saves::RemoveFiller(project);
    ASSERT_EQ(this->mgr.SaveProject(), TypeParam::Manager::kOk) << c.name;
    std::string fault;
    const int before = project_saves::CountSaves(project, fault);
    ASSERT_GE(before, 0) << c.name << ": " << fault;
    ASSERT_TRUE(project_saves::AddSave(project, before + 1)) << c.name;
    const fs::path working = ToFsPath(SetTrailingSlash(this->mgr.GetProjectFolder(), false));
    {
      testsupport::FileSizeLimit full(fs::file_size(this->StoredDatabase()) / 2);
      EXPECT_EQ(this->mgr.SaveProject(), TypeParam::kCopyFailed) << c.name;
    }
    const std::u16string failure = ToText(this->mgr.GetSaveFailure());
    EXPECT_NE(failure.find(this->StoredDatabase().u16string()), std::u16string::npos) << c.name;
    EXPECT_NE(failure.find(u"File too large"), std::u16string::npos) << c.name;
    EXPECT_EQ(this->mgr.CloseProject(false), TypeParam::Manager::kDeleteFailed) << c.name;
    EXPECT_TRUE(fs::exists(working / "unsaved")) << c.name;
    EXPECT_EQ(testsupport::SqliteIntegrity(this->StoredDatabase()), "ok") << c.name;

    this->recover = c.recover;
    this->asked = 0;
    this->told.clear();
    EXPECT_EQ(this->SavesAfterStart(fault), c.recover ? before + 1 : -1) << c.name << ": " << fault;
    if (!c.recover) {
      EXPECT_NE(fault.find("not offered again"), std::string::npos) << c.name << ": " << fault;
      EXPECT_EQ(fault.find(working.string()), std::string::npos) << c.name << ": the copy is the program's";
    }
    EXPECT_EQ(fs::exists(working), !c.recover) << c.name << ": never deleted unasked";
    this->Start();
    this->Open();
    EXPECT_EQ(this->asked, 0) << c.name << ": stored, or declined and not asked again";
    this->mgr.CloseProject(false);
  }
}

TYPED_TEST_P(ProjectSaveTest, AnObjectTheFileRefusesIsNamedAndTheRestIsStored) {
  vrkProject_C* project = this->Open();
  std::string fault;
  const int before = project_saves::CountSaves(project, fault);
  ASSERT_GE(before, 0) << fault;
  vrkObjStore_C* store = project->GetStore();
  ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(
      u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Map WHEN NEW.fName = 'refused' BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  ASSERT_NE(store->CreateMap(kVrkMap, u"refused", nullptr, nullptr, 0), nullptr);
  ASSERT_TRUE(project_saves::AddSave(project, before + 1));
  EXPECT_EQ(this->mgr.SaveProject(), TypeParam::Manager::kSaveFailed);
  const std::string failure = utToUtf8(this->mgr.GetSaveFailure().GetStr());
  EXPECT_NE(failure.find("\"refused\""), std::string::npos) << failure;
  {
    // The rest of the save reached the stored project.
    vrkProject_C stored(nullptr);
    ASSERT_TRUE(stored.Open(this->StoredDatabase().u16string().c_str()));
    EXPECT_EQ(project_saves::CountSaves(&stored, fault), before + 1) << fault;
  }
  // The save after it reaches the stored project whole.
  ASSERT_TRUE(project_saves::AddSave(project, before + 2));
  EXPECT_EQ(this->mgr.SaveProject(), TypeParam::Manager::kOk) << utToUtf8(this->mgr.GetSaveFailure().GetStr());
  this->mgr.CloseProject(false);
  EXPECT_EQ(this->SavesAfterStart(fault), before + 2) << fault;
}

// Killed before the rename, No at the next start, two saves: the old work never comes back over them.
TYPED_TEST_P(ProjectSaveTest, ADeclinedOfferDoesNotComeBackOverLaterSaves) {
  vrkProject_C* project = this->Open();
  std::string fault;
  const int before = project_saves::CountSaves(project, fault);
  ASSERT_GE(before, 0) << fault;
  ASSERT_TRUE(project_saves::AddSave(project, before + 1));
  const fs::path working = ToFsPath(SetTrailingSlash(this->mgr.GetProjectFolder(), false));
  {
    testsupport::FileSizeLimit full(fs::file_size(this->StoredDatabase()) / 2);
    ASSERT_EQ(this->mgr.SaveProject(), TypeParam::kCopyFailed);
  }
  this->mgr.CloseProject(false);
  this->recover = false;
  EXPECT_EQ(this->SavesAfterStart(fault), -1) << "declined, and told so";
  EXPECT_NE(fault.find("not offered again"), std::string::npos) << fault;
  EXPECT_EQ(fault.find(working.string()), std::string::npos) << fault;

  // What No said it does: the project opens as last saved, and its next save stores it so.
  EXPECT_NE(fault.find("were not stored and are not offered again: what was last saved is opened"), std::string::npos) << fault;
  this->Start();
  project = this->Open();
  EXPECT_EQ(project_saves::CountSaves(project, fault), before) << fault;
  for (int n = before + 1; n <= before + 2; ++n) {
    ASSERT_TRUE(project_saves::AddSave(project, n));
    ASSERT_EQ(this->mgr.SaveProject(), TypeParam::Manager::kOk);
  }
  this->mgr.CloseProject(false);
  this->recover = true;
  this->asked = 0;
  this->told.clear();
  EXPECT_EQ(this->SavesAfterStart(fault), before + 2) << fault;
  this->Start();
  this->Open();
  EXPECT_EQ(this->asked, 0) << "a No is not asked again";
  this->mgr.CloseProject(false);
  EXPECT_FALSE(fs::exists(working)) << "declined work goes once the project was saved past it";
}

// Killed after the stored project was replaced and before the mark went: nothing is offered.
TYPED_TEST_P(ProjectSaveTest, AProjectStoredWholeBeforeTheKillIsNotOffered) {
  std::string fault;
  const fs::path stored = this->StoredDatabase().parent_path();
  const std::string child = testsupport::TextOfChild([this, &stored] {
    vrkProject_C* project = this->Open();
    std::string text;
    const int count = project_saves::CountSaves(project, text);
    if (count < 0 || !project_saves::AddSave(project, count + 1) || this->mgr.SaveProject() != TypeParam::Manager::kOk)
      return std::string("save failed");
    // The mark as a run left it that died between the save's commit and the mark's removal.
    const fs::path mark = ToFsPath(this->mgr.GetProjectFolder()) / "unsaved";
    const uint64_t number = SaveTransaction::StoredNumber(stored);
    std::ofstream(mark, std::ios::binary) << stored.string() << "\nsave " << number - 1 << "\nsaving " << number << "\n";
    return std::to_string(count + 1);
  });
  ASSERT_EQ(child.find_first_not_of("0123456789"), std::string::npos) << child;
  this->asked = 0;
  this->Start();
  this->Open();
  EXPECT_EQ(this->asked, 0) << "nothing newer to offer";
  this->mgr.CloseProject(false);
  EXPECT_TRUE(fs::is_empty(this->tempPath() / "data" / "ActiveProject")) << "the current copy went";
  EXPECT_EQ(this->SavesAfterStart(fault), std::stoi(child)) << fault;
}

// A picture grid, an attachment and an icon added while the save waits for another program's lock
// are not in that save: the next save stores them, and they are there once the project was closed
// and opened again.
TYPED_TEST_P(ProjectSaveTest, FilesAddedWhileASaveWaitsAreStoredByTheNextSave) {
  auto& mgr = this->mgr;
  vrkProject_C* project = this->Open();
  std::string fault;
  const int saves = project_saves::CountSaves(project, fault);
  ASSERT_GE(saves, 0) << fault;
  ASSERT_TRUE(project_saves::AddSave(project, saves + 1));
  const fs::path stored = this->StoredDatabase().parent_path();
  platform::FileLock otherProgram;
  ASSERT_TRUE(otherProgram.tryLock(stored / "save.lock"));
  bool added = false;
  mgr.SetStoreRun([&](const Store_F& store) {
    std::promise<void> waits;
    std::thread worker([&store, &waits] { store([&waits] { waits.set_value(); }); });
    waits.get_future().wait();
    // The user's edit on the interface thread, while the save waits.
    added = project_saves::AddEntries(mgr, this->tempPath(), "3");
    otherProgram.release();
    worker.join();
  });
  const int32_t waited = mgr.SaveProject();
  mgr.SetStoreRun({});
  ASSERT_EQ(waited, TypeParam::Manager::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  ASSERT_TRUE(added);
  EXPECT_FALSE(fs::exists(stored / "imagegrid" / "p3")) << "added after the save had staged its files";
  ASSERT_EQ(mgr.SaveProject(), TypeParam::Manager::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  mgr.CloseProject(false);

  EXPECT_EQ(testsupport::TempDir::readFile(stored / "imagegrid" / "p3" / "tile.jpg"), "3");
  EXPECT_EQ(testsupport::TempDir::readFile(stored / "attachfile" / "note3.txt"), "3");
  EXPECT_EQ(testsupport::TempDir::readFile(stored / "icon" / "pin3.png"), "3");
  ASSERT_NE(this->Open(), nullptr);
  EXPECT_EQ(ToFsPath(mgr.GetImageGridMirror().PathOf(utWString_C(u"p3"))), stored / "imagegrid" / "p3");
  EXPECT_EQ(ToFsPath(mgr.GetAttachmentPath(utWString_C(u"note3.txt"))), stored / "attachfile" / "note3.txt");
  EXPECT_TRUE(ProjectIconMgr::Instance().HasIcon(utWString_C(u"pin3.png")));
  mgr.CloseProject(false);
}

// A run that ends before the commit of an edit whose picture grid, attachment and icon are in the
// working copy already (after a commit of earlier edits, or while a save waits for its lock): Yes
// stores the committed edits' files and rows, and nothing of the edit that was not committed.
TYPED_TEST_P(ProjectSaveTest, YesStoresTheFilesOfCommittedEditsOnly) {
  auto& mgr = this->mgr;
  const fs::path stored = this->StoredDatabase().parent_path();
  std::string fault;
  for (const bool duringSave : {false, true}) {
    const int before = this->SavesAfterStart(fault);
    ASSERT_GE(before, 0) << fault;
    const std::string label = duringSave ? "during a save" : "after a commit";
    const std::string first = std::to_string(2 * before + 1);
    const std::string second = std::to_string(2 * before + 2);
    const std::string child = testsupport::TextOfChild([&] {
      vrkProject_C* project = this->Open();
      if (!project || !project_saves::AddSave(project, before + 1) ||
          !project_saves::AddEntries(mgr, this->tempPath(), first))
        return std::string("edit 1 not made");
      const auto edit = [&] {
        if (!project_saves::AddSave(project, before + 2) ||
            !project_saves::AddEntries(mgr, this->tempPath(), second))
          _exit(3);
        mgr.Edits().Edited();
      };
      if (duringSave) {
        // The save's commit took edit 1; the run ends while the save waits.
        mgr.SetStoreRun([&](const Store_F&) {
          edit();
          _exit(0);
        });
        mgr.SaveProject();
        return std::string("the save did not wait");
      }
      if (!mgr.CommitWorkingCopy()) return std::string("edit 1 not committed");
      edit();
      return std::string();
    });
    ASSERT_EQ(child, "") << label;
    this->asked = 0;
    this->Start();
    ASSERT_NE(this->Open(), nullptr) << label;
    EXPECT_EQ(this->asked, 1) << label;
    mgr.CloseProject(false);
    EXPECT_EQ(this->SavesAfterStart(fault), before + 1) << label << ": " << fault;
    std::vector<std::string> committed = {"attachfile/note" + first + ".txt", "icon/pin" + first + ".png"};
    if (!TypeParam::kGridsNamedByRows) committed.push_back("imagegrid/p" + first + "/tile.jpg");
    for (const std::string& file : committed) EXPECT_TRUE(fs::exists(stored / file)) << label << ": " << file;
    for (const std::string& file : {"imagegrid/p" + second, "attachfile/note" + second + ".txt", "icon/pin" + second + ".png"})
      EXPECT_FALSE(fs::exists(stored / file)) << label << ": " << file << " of the edit not committed";
  }
}

REGISTER_TYPED_TEST_SUITE_P(ProjectSaveTest, AKillDuringASaveLeavesTheOldOrTheNewProjectWhole,
                            ASaveIntoAFullDiskKeepsTheStoredProjectAndItsWorkIsOfferedBack,
                            AnObjectTheFileRefusesIsNamedAndTheRestIsStored,
                            ADeclinedOfferDoesNotComeBackOverLaterSaves, AProjectStoredWholeBeforeTheKillIsNotOffered,
                            FilesAddedWhileASaveWaitsAreStoredByTheNextSave, YesStoresTheFilesOfCommittedEditsOnly);

}  // namespace project_save_tests

/*
 * Drives the shared WorkspaceMgr through making, opening, saving, copying and closing projects and
 * checks the result on disk. A project has a stored folder under ws and, while open, a working
 * copy under data/ActiveProject, which edits change and a save carries back. Many tests replace
 * the manager's run callbacks (open, store, commit, delete) to see on which thread and in what
 * order the file work happens, or to slip in an edit meanwhile. The manager outlives a test, so a
 * test takes back the runs and prompts it sets; the fixture's destructor closes the project and
 * resets the trace callback.
 */
#include "WorkspaceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FileLock.h"
#include "FileSizeLimit.h"
#include "FolderUtils.h"
#include "ProjectSaves.h"
#include "SaveTransaction.h"
#include "TempDir.h"
#include "WorkerRun.h"
#include "utProgramHubs.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkLeafLevels.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
utWString_C Wide(const char16_t* text) { return utWString_C(text); }

// A line of that many points going east; null when the project refused one.
vrkLine_C* AddTrack(vrkProject_C* project, int points) {
  vrkLine_C* line = CreateLine(project, u"track", GetRouteType(project), nullptr, nullptr);
  vrkWayPoint_C* last = nullptr;
  // Each point is inserted after the one before it. The first coordinate grows by 0.00002 a point
  // while the second runs through seven steps, so the line zigzags: point 6 lies at 8.00012,
  // 47.006 and point 7 at 8.00014, 47.000.
  for (int i = 0; line && i < points; ++i)
    last = InsertWayPointAfter(project, line, duPoint_C(i, i), duCoordinate_C(8.0 + 0.00002 * i, 47.0 + 0.001 * (i % 7), 400),
                               nullptr, last, 0, false, vrkMeasures_S());
  return last ? line : nullptr;
}

// The fixture does not empty this list, so a test that compares it clears it first.
std::vector<std::u16string> g_steps;
void KeepStep(const char16_t* step) { g_steps.emplace_back(step); }

class WorkspaceMgrTest : public testsupport::TempDirTest {
 protected:
  WorkspaceMgrTest() : mgr(WorkspaceMgr::Instance()) {
    fs::create_directories(tempPath() / "install");
    fs::create_directories(tempPath() / "data");
    // This call also does the start-up work: it makes ActiveProject in the data folder and clears
    // leftover working copies. Tests call it again to play the program's next start.
    mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
  }
  ~WorkspaceMgrTest() override {
    // The next test gets the same manager, so no project may stay open. The false closes without
    // telling the project hub.
    mgr.CloseProject(false);
    WorkspaceMgr::SetTraceCallback(nullptr);
  }
  fs::path Active() const { return tempPath() / "data" / "ActiveProject"; }
  fs::path Stored(const std::string& name) const { return tempPath() / "ws" / name; }
  // Asks the manager anew at each call. A test that needs the path after a close has to keep it
  // beforehand.
  fs::path Working() const { return fs::path(std::u16string(mgr.GetProjectFolder().GetStr())); }
  vrkProject_C* MakeProject(const char16_t* name) {
    int32_t error = -1;
    vrkProject_C* project = mgr.NewProject(Wide(name), error);
    EXPECT_EQ(error, 0);
    return project;
  }
  // The open project's unsaved work: an attachment new.txt holding "new".
  void AddNewAttachment() {
    std::ofstream(Working() / "attachfile" / "new.txt") << "new";
    utStrPairList_C& attachments = mgr.GetAttachments();
    // Add puts the entry at the end of the list, hence the index count minus 1. The mark is what
    // makes the next save carry the file over; the file was already written and closed when the
    // temporary stream above ended.
    attachments.Add(Wide(u"new.txt"), Wide(u".txt"));
    attachments.SetMark(attachments.GetCount() - 1, kMarkChanged);
  }

  WorkspaceMgr& mgr;
};

TEST_F(WorkspaceMgrTest, ADataFolderWithoutItsParentsIsMadeSoProjectsOpen) {
  const fs::path data = tempPath() / "home" / ".local" / "share" / "Velorit";
  // None of the four levels below the temporary folder exists yet. SetInstallDir makes them all,
  // unlike SetWorkspaceFolder, which refuses a path whose parent is missing.
  mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(data));
  EXPECT_TRUE(fs::is_directory(data / "ActiveProject"));
  ASSERT_NE(MakeProject(u"SportProjIndex"), nullptr);
  EXPECT_EQ(mgr.CloseProject(false), 0);
  int32_t error = -1;
  EXPECT_NE(mgr.OpenProject(Wide(u"SportProjIndex"), error), nullptr);
  EXPECT_EQ(error, 0);
}

TEST_F(WorkspaceMgrTest, NewProjectMakesItsFoldersAndTypesAndOpensAWorkingCopy) {
  WorkspaceMgr::SetTraceCallback(KeepStep);
  g_steps.clear();
  vrkProject_C* project = MakeProject(u"SportProjIndex");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(mgr.GetActiveProject(), project);
  for (const char* sub : {"imagegrid", "icon", "attachfile"}) {
    EXPECT_TRUE(fs::is_directory(Stored("SportProjIndex") / sub)) << sub;
    EXPECT_TRUE(fs::is_directory(Working() / sub)) << sub;
  }
  EXPECT_TRUE(fs::exists(Stored("SportProjIndex") / "oxuser.poi"));
  // The project folder lies two levels below ActiveProject: first a folder for this copy, which
  // gets a number when the plain name is taken, then the folder that GetProjectFolder returns.
  EXPECT_EQ(Working().parent_path().parent_path(), Active());
  // The order shows how NewProject works: it first makes, saves and closes the new project, then
  // opens it as an existing one would be opened, and the two types are made after that. A change
  // in this order, or a step traced more or less, fails the test.
  const std::vector<std::u16string> expected = {u"IsProjectExist",
                                                u"CloseActiveProject",
                                                u"NewProj",
                                                u"SaveProj",
                                                u"CloseProj",
                                                u"OpenProject",
                                                u"vrkType_C::Create POI Type",
                                                u"vrkType_C::Create Line Type",
                                                u"return"};
  EXPECT_EQ(g_steps, expected);
  vrkType_C* placeMark = mgr.GetPlaceMarkType();
  ASSERT_NE(placeMark, nullptr);
  EXPECT_EQ(placeMark->GetObjectKind(), 9);
  EXPECT_EQ(mgr.GetPlaceMarkType(), placeMark) << "found, not made again";
  vrkType_C* route = GetRouteType(project);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(std::u16string(route->GetName()), u"Route");

  int32_t error = 0;
  EXPECT_EQ(mgr.NewProject(Wide(u"sportprojindex"), error), nullptr);
  EXPECT_EQ(error, WorkspaceMgr::kProjectExists) << "the existence test ignores case";
  EXPECT_TRUE(mgr.ProjectExists(Wide(u"SPORTPROJINDEX")));
}

TEST_F(WorkspaceMgrTest, TypesAndValueDefsAreFoundByKindAndExactName) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  vrkType_C* poiRoute = mgr.FindOrCreateType(9, u"Route");
  vrkType_C* lineRoute = mgr.FindOrCreateType(11, u"Route");
  ASSERT_NE(poiRoute, nullptr);
  ASSERT_NE(lineRoute, nullptr);
  EXPECT_NE(poiRoute, lineRoute);
  // A name that differs in case is not refused: it gets a type of its own, and the lookup after it
  // must still find the first one.
  EXPECT_NE(mgr.FindOrCreateType(9, u"route"), poiRoute) << "letter case counts";
  EXPECT_EQ(mgr.FindOrCreateType(9, u"Route"), poiRoute);
  vrkValD_C* weight = mgr.FindOrCreateValueDef(poiRoute, u"Weight", 1, false);
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(mgr.FindOrCreateValueDef(poiRoute, u"Weight", 1, false), weight);
  EXPECT_NE(mgr.FindOrCreateValueDef(poiRoute, u"Weight", 2, false), weight) << "another kind";
  mgr.CloseProject(false);
  EXPECT_EQ(mgr.FindOrCreateType(9, u"Route"), nullptr) << "no project open";
  // poiRoute belonged to the project just closed, so the call has to return null for want of a
  // project without reading the type.
  EXPECT_EQ(mgr.FindOrCreateValueDef(poiRoute, u"Weight", 1, false), nullptr);
}

TEST_F(WorkspaceMgrTest, WorkingNamesSkipTakenFolders) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  mgr.CloseProject(false);
  // The plain name is tried first and the numbers start at 2: with P and P2 taken, the copy
  // becomes P3.
  fs::create_directories(Active() / "P");
  fs::create_directories(Active() / "P2");
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(Wide(u"P"), error), nullptr);
  EXPECT_EQ(Working().parent_path().filename(), "P3");
  EXPECT_EQ(mgr.CloseProject(true), 0);
  EXPECT_FALSE(fs::exists(Active() / "P3")) << "closing deletes the working copy";
}

TEST_F(WorkspaceMgrTest, StartUpClearsOnlyFreeLeftoverCopies) {
  fs::create_directories(Active() / "stale");
  // A lock file that nobody holds is the sign of a copy whose run has ended, and it lets the
  // start-up delete the folder. The folder not-a-copy differs from this one just in having no such
  // file, and stays.
  std::ofstream(Active() / "stale" / "working.lock").flush();
  fs::create_directories(Active() / "not-a-copy");
  fs::create_directories(Active() / "unsaved-work");
  std::ofstream(Active() / "unsaved-work" / "unsaved").put('\0');
  fs::create_directories(Active() / "in-use");
  platform::FileLock otherProgram;
  // The held lock stands for a program that still works on this copy, so the start-up must pass it
  // by.
  ASSERT_TRUE(otherProgram.tryLock(Active() / "in-use" / "working.lock"));
  mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
  EXPECT_FALSE(fs::exists(Active() / "stale"));
  EXPECT_TRUE(fs::exists(Active() / "not-a-copy")) << "no lock file: no working copy";
  EXPECT_TRUE(fs::exists(Active() / "unsaved-work"));
  EXPECT_TRUE(fs::exists(Active() / "in-use"));
}

TEST_F(WorkspaceMgrTest, ALinkedFolderOfCopiesLosesNothingAtStartUp) {
  const fs::path documents = tempPath() / "Documents";
  for (const char* folder : {"Photos2019", "Taxes"}) {
    fs::create_directories(documents / folder);
    // Each folder looks just like a leftover copy that is free to go: it has a lock file that
    // nobody holds. What protects it is that ActiveProject is a link, so a clean-up that followed
    // the link would delete the documents.
    std::ofstream(documents / folder / "working.lock").flush();
    std::ofstream(documents / folder / "kept.txt") << folder;
  }
  // The fixture's SetInstallDir made a real folder here; it has to go before the link can take its
  // name.
  fs::remove_all(Active());
  fs::create_directory_symlink(documents, Active());
  mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
  for (const char* folder : {"Photos2019", "Taxes"})
    EXPECT_EQ(testsupport::TempDir::readFile(documents / folder / "kept.txt"), folder);
}

// A stored database kept in another folder of the project through a link gets the save beside the
// file it points to; a link that leads out of the project is refused by the save, which names it.
TEST_F(WorkspaceMgrTest, AStoredFileThatIsALinkKeepsItsLinkAndGetsTheSaveInsideTheProject) {
  struct Case {
    const char* name;
    const char* file;  // in the stored project
    bool inside;       // the link leads to a folder of the project, else out of it
    std::function<void(WorkspaceMgr&)> change;
    bool saved;  // else refused: an attachment never leaves its folder, a save never the project
  };
  const auto placeMark = [](WorkspaceMgr& m) { m.GetPlaceMarkType(); };
  const Case cases[] = {
      {"database", "oxuser.poi", true, placeMark, true},
      {"database kept outside", "oxuser.poi", false, placeMark, false},
      {"attachment", "attachfile/doc.txt", false,
       [](WorkspaceMgr& m) {
         std::ofstream(ToFsPath(m.GetWorkingAttachFolder()) / "doc.txt") << "new";
         m.GetAttachments().Add(Wide(u"doc.txt"), Wide(u".txt"));
         m.GetAttachments().SetMark(m.GetAttachments().GetCount() - 1, kMarkChanged);
       },
       false},
  };
  for (const Case& c : cases) {
    const std::u16string name = utFromUtf8(c.name);
    ASSERT_NE(MakeProject(name.c_str()), nullptr) << c.name;
    const fs::path link = Stored(c.name) / c.file;
    const fs::path elsewhere =
        c.inside ? Stored(c.name) / "kept" / link.filename() : tempPath() / "elsewhere" / c.name;
    fs::create_directories(elsewhere.parent_path());
    // The database exists already and is moved to where the link will point. The attachment is not
    // in the stored project yet, so its old text is written there instead.
    if (fs::exists(link)) fs::rename(link, elsewhere);
    else std::ofstream(elsewhere) << "old";
    fs::create_symlink(elsewhere, link);
    // Read before the change is made: a save that is carried out must alter the linked file, and a
    // refused one must leave it byte for byte as it was.
    const std::string before = testsupport::TempDir::readFile(elsewhere);
    c.change(mgr);
    EXPECT_EQ(mgr.SaveProject(), c.saved ? WorkspaceMgr::kOk : WorkspaceMgr::kCopyBackFailed)
        << c.name << ": " << utToUtf8(mgr.GetSaveFailure().GetStr());
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(elsewhere) != before, c.saved) << c.name << ": the linked file";
    if (!c.saved) {
      // The message has to name the folder the link lies in, for the attachment the project's
      // attachfile folder, so that the user can find the link.
      EXPECT_NE(ToText(mgr.GetSaveFailure()).find(link.parent_path().u16string()), std::u16string::npos) << c.name;
    }
    mgr.CloseProject(false);
  }
}

// A record left in a project that names another project is set aside, told once with the
// project's name, and the project opens as stored; while another program holds the save's lock
// nothing of the project opens and the user is told why. With companion files (Velorit's track
// files) the records lie in the workspace folder, the root of that program's saves.
TEST_F(WorkspaceMgrTest, ALeftRecordIsToldAndTheProjectOpensOnlyWhenNoOtherProgramSavesIt) {
  std::vector<std::u16string> told;
  UnsavedWorkPrompts_S prompts;
  prompts.tell = [&](const utWString_C& text) { told.push_back(ToText(text)); };
  mgr.SetUnsavedWorkPrompts(prompts);
  WorkspaceMgr::SetTraceCallback(KeepStep);
  // NewProject closes the project that was open, so making Plan leaves Other stored and closed,
  // and the one close below is enough for both.
  for (const char16_t* name : {u"Other", u"Plan"}) ASSERT_NE(MakeProject(name), nullptr);
  mgr.CloseProject(false);
  std::ofstream(Stored("Plan") / "save.commit") << "save-record 1\nnumber 1\nremove Other\n";
  int32_t error = -1;
  g_steps.clear();
  EXPECT_NE(mgr.OpenProject(Wide(u"Plan"), error), nullptr);
  EXPECT_EQ(error, WorkspaceMgr::kOk);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(u"the project \"Plan\""), std::u16string::npos) << utToUtf8(told[0]);
  // The user is told in words; the record and where it went are in the trace log only.
  EXPECT_EQ(told[0].find(u"save."), std::u16string::npos) << utToUtf8(told[0]);
  const auto traced = [&](std::u16string_view text) {
    return std::any_of(g_steps.begin(), g_steps.end(),
                       [&](const std::u16string& step) { return step.find(text) != std::u16string::npos; });
  };
  EXPECT_TRUE(traced(u"\"save.commit-refused\""));
  EXPECT_TRUE(fs::exists(Stored("Other") / "oxuser.poi"));
  mgr.CloseProject(false);

  // This record names no other project, so the open finishes it without a word once the lock is
  // free: the count of messages stays at 2 and the record is gone.
  std::ofstream(Stored("Plan") / "save.commit") << "save-record 2\nnumber 1\n";
  platform::FileLock other;
  ASSERT_TRUE(other.tryLock(Stored("Plan") / "save.lock"));
  EXPECT_EQ(mgr.OpenProject(Wide(u"Plan"), error), nullptr);
  EXPECT_EQ(error, WorkspaceMgr::kOpenFailed);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].find(u"Another program is saving the project \"Plan\""), std::u16string::npos);
  other.release();
  EXPECT_NE(mgr.OpenProject(Wide(u"Plan"), error), nullptr);
  EXPECT_EQ(told.size(), 2u) << "a finished save is not told";
  EXPECT_FALSE(fs::exists(Stored("Plan") / "save.commit"));
  mgr.CloseProject(false);

  // A lock file left from the part above would spoil the later check that this save puts none into
  // the project's folder.
  fs::remove(Stored("Plan") / "save.lock");
  // Setting the callback is enough to move the record and the lock to the workspace folder, even
  // though it returns no files.
  mgr.SetCompanionFiles([](const utWString_C&, const utWString_C&) { return std::vector<FileCopyPair>(); });
  // Read from the workspace folder, "remove Plan" names the whole project folder. The record must
  // be refused, or the open would delete the project it is about to open.
  std::ofstream(tempPath() / "ws" / "save.commit") << "save-record 2\nnumber 1\nremove Plan\n";
  EXPECT_NE(mgr.OpenProject(Wide(u"Plan"), error), nullptr);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_TRUE(traced(u"is the project folder itself"));
  EXPECT_TRUE(fs::exists(tempPath() / "ws" / "save.commit-refused"));
  EXPECT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk);
  EXPECT_EQ(SaveTransaction::StoredNumber(Stored("Plan")), 1u);
  EXPECT_FALSE(fs::exists(Stored("Plan") / "save.lock")) << "the save's lock lies in the workspace folder";
  EXPECT_TRUE(fs::exists(tempPath() / "ws" / "save.lock"));
  mgr.CloseProject(false);
  // Both are taken back: the prompts refer to the local told, and the companion callback would
  // move the save's lock in later tests.
  mgr.SetCompanionFiles({});
  mgr.SetUnsavedWorkPrompts({});
}

// A save's commit and the comparisons of its files go through the commit run on this thread, before
// the store run: it pauses before the commit begins and before each file, never inside the commit.
TEST_F(WorkspaceMgrTest, ASavesCommitGoesThroughTheCommitRunBeforeTheStoreRun) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  AddNewAttachment();
  std::vector<std::string> steps;
  // The pair holds a list of companion databases, empty here, and the function that commits them.
  // The save calls that function as part of its commit, so the step it adds shows when the commit
  // happens.
  mgr.SetCompanionDatabases({[] { return std::vector<vrkProject_C*>(); }, [&steps] {
                               steps.emplace_back("commit");
                               return true;
                             }});
  mgr.SetCommitRun([&steps](const HereWork_F& work) {
    steps.emplace_back("run");
    // The work is given a function to call at its pauses; each call adds one step.
    work([&steps] { steps.emplace_back("pause"); });
    steps.emplace_back("run ended");
  });
  mgr.SetStoreRun([&steps](const Store_F& store) {
    steps.emplace_back("store");
    store({});
  });
  const int32_t result = mgr.SaveProject();
  // Both runs are cleared before the checks, since they refer to steps and an ASSERT could leave
  // the test early.
  mgr.SetCommitRun({});
  mgr.SetStoreRun({});
  EXPECT_EQ(result, WorkspaceMgr::kOk);
  const std::vector<std::string> begun{"run", "pause", "commit", "pause"};
  // At least six steps, so that begin() + 3 and end() - 2 below stay in range. With three files
  // compared, the list would read run, pause, commit, pause, pause, pause, run ended, store; just
  // the number of pauses after the commit is left open.
  ASSERT_GE(steps.size(), begun.size() + 2);
  EXPECT_TRUE(std::equal(begun.begin(), begun.end(), steps.begin())) << ::testing::PrintToString(steps);
  EXPECT_TRUE(std::all_of(steps.begin() + 3, steps.end() - 2, [](const std::string& step) { return step == "pause"; }))
      << ::testing::PrintToString(steps);
  EXPECT_EQ(steps[steps.size() - 2], "run ended");
  EXPECT_EQ(steps.back(), "store");
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("P") / "attachfile" / "new.txt"), "new");
}

// A file size limit at the start lets the project's files not reach its working copy: the open
// fails and says why, naming the file.
TEST_F(WorkspaceMgrTest, AnOpenStoppedByAFileSizeLimitSaysSo) {
  ASSERT_NE(MakeProject(u"Plan"), nullptr);
  mgr.CloseProject(false);
  int32_t error = -1;
  {
    // The limit ends with the block, so the second open can copy the same files in full.
    testsupport::FileSizeLimit limit(1024);
    EXPECT_EQ(mgr.OpenProject(Wide(u"Plan"), error), nullptr);
  }
  EXPECT_EQ(error, WorkspaceMgr::kOpenFailed);
  const std::u16string told = mgr.GetCopyFailure().Message();
  EXPECT_NE(told.find(u"oxuser.poi: File too large"), std::u16string::npos) << utToUtf8(told);
  EXPECT_NE(mgr.OpenProject(Wide(u"Plan"), error), nullptr) << "opens once the limit is gone";
  EXPECT_TRUE(mgr.GetCopyFailure());
}

TEST_F(WorkspaceMgrTest, OnlyTheLastLogIsCopied) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  mgr.CloseProject(false);
  // b.bin is written last but c.bin comes last by name, which shows that the name and not the age
  // decides which log is copied.
  for (const char* log : {"a.bin", "c.bin", "b.bin"}) std::ofstream(Stored("P") / log) << log;
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(Wide(u"P"), error), nullptr);
  EXPECT_TRUE(fs::exists(Working() / "c.bin"));
  EXPECT_FALSE(fs::exists(Working() / "a.bin"));
  EXPECT_FALSE(fs::exists(Working() / "b.bin"));
}

TEST_F(WorkspaceMgrTest, NamesThatAreNoPlainEntryAreRefused) {
  // This folder lies beside ws and holds a file with the database's name, so "../victim" would
  // lead to a real target if the name were taken as a path.
  fs::create_directories(tempPath() / "victim");
  std::ofstream(tempPath() / "victim" / "oxuser.poi") << "x";
  for (const char16_t* name : {u"", u".", u"..", u"a/b", u"../victim"}) {
    int32_t error = 0;
    EXPECT_EQ(mgr.NewProject(Wide(name), error), nullptr);
    EXPECT_EQ(error, WorkspaceMgr::kFolderFailed);
    EXPECT_EQ(mgr.OpenProject(Wide(name), error), nullptr);
    EXPECT_EQ(error, WorkspaceMgr::kOpenFailed);
  }
  EXPECT_TRUE(fs::exists(tempPath() / "victim" / "oxuser.poi"));
  EXPECT_TRUE(fs::is_empty(Active())) << "no working copy left behind";
}

TEST_F(WorkspaceMgrTest, OpeningAProjectWithoutDatabaseFails) {
  fs::create_directories(Stored("Empty"));
  int32_t error = 0;
  EXPECT_EQ(mgr.OpenProject(Wide(u"Empty"), error), nullptr);
  EXPECT_EQ(error, WorkspaceMgr::kOpenFailed);
  EXPECT_FALSE(fs::exists(Stored("Empty") / "oxuser.poi")) << "no empty database is made in its place";
  EXPECT_TRUE(fs::is_empty(Active()));
}

TEST_F(WorkspaceMgrTest, SaveCarriesMarkedEntriesOver) {
  EXPECT_EQ(mgr.SaveProject(), 0) << "nothing open";
  ASSERT_NE(MakeProject(u"P"), nullptr);
  fs::create_directories(Working() / "imagegrid" / "grid1");
  std::ofstream(Working() / "imagegrid" / "grid1" / "0.jpg") << "tile";
  ASSERT_TRUE(mgr.GetImageGridMirror().Mark(Wide(u"grid1"), kMarkChanged));
  // Written straight into the stored folder after the open, so the working copy has no old.txt.
  // The removal has to act on the stored project by the entry alone.
  std::ofstream(Stored("P") / "attachfile" / "old.txt") << "old";
  std::ofstream(Working() / "attachfile" / "new.txt") << "new";
  utStrPairList_C& attachments = mgr.GetAttachments();
  // This entry gives the name without its ending, the one for new.txt with it. The save has to
  // find the right file both ways.
  attachments.Add(Wide(u"old"), Wide(u".txt"));
  attachments.SetMark(attachments.GetCount() - 1, kMarkRemoved);
  attachments.Add(Wide(u"new.txt"), Wide(u".txt"));
  attachments.SetMark(attachments.GetCount() - 1, kMarkChanged);
  EXPECT_EQ(mgr.SaveProject(), 0);
  EXPECT_TRUE(fs::exists(Stored("P") / "imagegrid" / "grid1" / "0.jpg"));
  EXPECT_FALSE(fs::exists(Stored("P") / "attachfile" / "old.txt"));
  EXPECT_TRUE(fs::exists(Stored("P") / "attachfile" / "new.txt"));
  // Two entries were added, one of them a removal. After the save the list is read again and holds
  // new.txt alone, so indexes and marks from before a save no longer apply.
  EXPECT_EQ(attachments.GetCount(), 1) << "reloaded from the stored folder";

  ASSERT_TRUE(mgr.GetImageGridMirror().Mark(Wide(u"grid1"), kMarkRemoved));
  // The name .. must not be accepted as an entry: removing imagegrid/.. would mean the project
  // folder itself.
  EXPECT_FALSE(mgr.GetImageGridMirror().Mark(Wide(u".."), kMarkRemoved));
  EXPECT_EQ(mgr.SaveProject(), 0);
  EXPECT_FALSE(fs::exists(Stored("P") / "imagegrid" / "grid1"));
  EXPECT_TRUE(fs::exists(Stored("P") / "imagegrid"));
}

// The program's store run (a worker behind a progress window) gets the file work of the save, the
// commit into the working copy done before it.
TEST_F(WorkspaceMgrTest, ASavesFileWorkGoesThroughTheStoreRun) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  AddNewAttachment();
  bool storedBefore = true;
  std::thread::id storedOn;
  mgr.SetStoreRun([&](const Store_F& store) {
    // Looked up before store is called: the attachment must not have reached the stored project
    // yet, which shows that the copying is part of the work handed to the run.
    storedBefore = fs::exists(Stored("P") / "attachfile" / "new.txt");
    std::thread worker([&] {
      storedOn = std::this_thread::get_id();
      store({});
    });
    worker.join();
  });
  const int32_t result = mgr.SaveProject();
  mgr.SetStoreRun({});
  EXPECT_EQ(result, WorkspaceMgr::kOk);
  EXPECT_FALSE(storedBefore);
  // A default id would mean that the run was never called; the check after it rules out that the
  // work was done on the calling thread.
  EXPECT_NE(storedOn, std::thread::id());
  EXPECT_NE(storedOn, std::this_thread::get_id());
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("P") / "attachfile" / "new.txt"), "new");
}

// The program's open run (a worker behind a progress window) gets an open's file work: the working
// copy made and its rows read into a project that the manager takes only once the run has ended.
// The project opens whole; its line holds more rows than one reader reads, so that the open's own
// readers run beside the worker too.
TEST_F(WorkspaceMgrTest, AnOpensFileWorkGoesThroughTheOpenRun) {
  vrkProject_C* made = MakeProject(u"P");
  ASSERT_NE(made, nullptr);
  constexpr int kPoints = 20000;
  ASSERT_NE(AddTrack(made, kPoints), nullptr);
  ASSERT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk);
  mgr.CloseProject(false);
  // Both flags start at the value that fails the test, so a run that is never called cannot pass
  // for a good one.
  bool copiedBefore = true;
  bool takenInRun = true;
  std::thread::id openedOn;
  mgr.SetOpenRun([&](const Store_F& store) {
    copiedBefore = fs::exists(Active() / "P" / "oxuser.poi");
    std::thread worker([&] {
      openedOn = std::this_thread::get_id();
      store({});
      // Asked on the worker after store has returned but before the run has: the manager must
      // still have no open project, although the file work is done.
      takenInRun = mgr.GetActiveProject() != nullptr;
    });
    worker.join();
  });
  int32_t error = -1;
  vrkProject_C* project = mgr.OpenProject(Wide(u"P"), error);
  mgr.SetOpenRun({});
  ASSERT_NE(project, nullptr) << error;
  EXPECT_FALSE(copiedBefore);
  EXPECT_FALSE(takenInRun);
  EXPECT_NE(openedOn, std::thread::id());
  EXPECT_NE(openedOn, std::this_thread::get_id());
  int32_t points = 0;
  vrkObjStore_C* store = project->GetStore();
  for (vrkObj_C* point = store->GetFirst(kVrkWP); point; point = store->GetNext(point)) ++points;
  EXPECT_EQ(points, kPoints);
}

// The windows draw the lines of another project (their leaves' display levels) while an open's run
// builds the opened project's layout on its worker, which lets go of leaves meanwhile.
TEST_F(WorkspaceMgrTest, LinesAreDrawnWhileAnOpenBuildsItsLayout) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  ASSERT_NE(AddTrack(mgr.GetActiveProject(), 5000), nullptr);
  ASSERT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk);
  // A project of the test's own, unknown to the manager, so opening P neither closes nor replaces
  // it while its line is drawn.
  vrkProject_C drawn(nullptr);
  ASSERT_TRUE(drawn.Open((tempPath() / "drawn.poi").u16string().c_str()));
  vrkLine_C* line = AddTrack(&drawn, 2000);
  ASSERT_NE(line, nullptr);
  vrkLine::ComputeDisplayLevels(line, 0);
  // Goes down the first children to a leaf. The line is not edited afterwards, so the leaf can be
  // used during the whole open.
  const vrkLineSegment_C* leaf = static_cast<const vrkLineSegment_C*>(line->layoutRoot);
  while (leaf && !leaf->IsLeaf()) leaf = leaf->GetFirstChild();
  ASSERT_NE(leaf, nullptr);
  std::vector<vrkWayPoint_C*> shown;
  mgr.SetOpenRun([&](const Store_F& store) {
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      store({});
      ended.store(true);
    });
    // Draws at least once, even if the open ends at once, and then goes on until the worker
    // reports its end, so that drawing and layout building overlap. The list is emptied in each
    // round, so the check at the end is of the last round alone.
    do {
      shown.clear();
      GetLayoutHost(leaf->GetFirstPoint())->LeafLevels().PointsAtLevel(*leaf, 17, shown);
    } while (!ended.load());
    worker.join();
  });
  int32_t error = -1;
  EXPECT_NE(mgr.OpenProject(Wide(u"P"), error), nullptr) << error;
  mgr.SetOpenRun({});
  EXPECT_FALSE(shown.empty());
}

// A close without a run of its own deletes the working copy through the delete run.
TEST_F(WorkspaceMgrTest, AClosesDeletionGoesThroughTheDeleteRun) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk);
  // Kept before the close, because Working() asks the manager about the open project.
  const fs::path working = Working();
  ASSERT_TRUE(fs::exists(working));
  testsupport::WorkerRun run;
  mgr.SetDeleteRun(run.Run());
  EXPECT_EQ(mgr.CloseProject(true), WorkspaceMgr::kOk);
  mgr.SetDeleteRun({});
  EXPECT_EQ(run.runs, 1);
  EXPECT_TRUE(run.RanOnWorker());
  EXPECT_FALSE(fs::exists(working));
}

TEST_F(WorkspaceMgrTest, AttachmentNamesWithWildcardsStandOnlyForThemselves) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  // Taken as a pattern, a* would also match abc and a?c, so its removal must leave both. In the
  // same way b* would match bcd, whose new text has no entry in the list and must not reach the
  // stored project.
  for (const char* name : {"a*", "abc", "a?c"}) std::ofstream(Stored("P") / "attachfile" / name) << name;
  for (const char* name : {"b*", "bcd"}) std::ofstream(Working() / "attachfile" / name) << "new " << name;
  std::ofstream(Stored("P") / "attachfile" / "bcd") << "stored bcd";
  utStrPairList_C& attachments = mgr.GetAttachments();
  attachments.Add(Wide(u"a*"), Wide(u""));
  attachments.SetMark(attachments.GetCount() - 1, kMarkRemoved);
  attachments.Add(Wide(u"b*"), Wide(u""));
  attachments.SetMark(attachments.GetCount() - 1, kMarkChanged);
  EXPECT_EQ(mgr.SaveProject(), 0);
  EXPECT_FALSE(fs::exists(Stored("P") / "attachfile" / "a*"));
  EXPECT_TRUE(fs::exists(Stored("P") / "attachfile" / "abc"));
  EXPECT_TRUE(fs::exists(Stored("P") / "attachfile" / "a?c"));
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("P") / "attachfile" / "b*"), "new b*");
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("P") / "attachfile" / "bcd"), "stored bcd");
}

TEST_F(WorkspaceMgrTest, AFailedSaveKeepsTheWorkingCopy) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  const fs::path working = Working();
  // With the stored folder gone, the save has no place to write to and must fail.
  fs::remove_all(Stored("P"));
  EXPECT_EQ(mgr.SaveProject(), WorkspaceMgr::kCopyBackFailed);
  // kDeleteFailed also stands for a working copy that was left on purpose: the failed save makes
  // the close keep it.
  EXPECT_EQ(mgr.CloseProject(true), WorkspaceMgr::kDeleteFailed);
  EXPECT_TRUE(fs::exists(working / "oxuser.poi")) << "the user's edits stay";
  // Plays the program's next start, whose clean-up would delete a free copy without unsaved work.
  mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
  EXPECT_TRUE(fs::exists(working / "oxuser.poi")) << "also through the next start";
}

TEST_F(WorkspaceMgrTest, WorkspaceFolderChecks) {
  std::ofstream(tempPath() / "file") << "x";
  EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "file")), WorkspaceMgr::kWorkspaceIsFile);
  EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "no" / "parent")), WorkspaceMgr::kFolderFailed);
  // The dot belongs to the folder's name and must not be taken for a file's ending. The path comes
  // back with the single slash it was given.
  EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "db.v5/")), 0);
  EXPECT_EQ(std::u16string(mgr.GetWorkspaceFolder().GetStr()), Wide(tempPath() / "db.v5/").GetStr());
}

}  // namespace

TEST_F(WorkspaceMgrTest, ClosingTellsTheProjectHubWhenAsked) {
  // Handed to the listener as its user pointer, so the listener has to be unregistered before this
  // local goes.
  struct Heard {
    int32_t closes = 0;
    int32_t sender = -1;
  } heard;
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t sender, int32_t code, utHubParam_C, void* user) -> int32_t {
        auto* h = static_cast<Heard*>(user);
        if (code == kPrjHubProjectClosed) {
          ++h->closes;
          h->sender = sender;
        }
        return 0;
      },
      &heard);
  ASSERT_NE(MakeProject(u"Quiet"), nullptr);
  EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kOk);
  EXPECT_EQ(heard.closes, 0);
  ASSERT_NE(MakeProject(u"Told"), nullptr);
  EXPECT_EQ(mgr.CloseProject(true), WorkspaceMgr::kOk);
  EXPECT_EQ(mgr.CloseProject(true), WorkspaceMgr::kOk) << "nothing open: nothing to tell";
  GetPrjMsgHub().Unregister(listener);
  // Of the three closes one counts: Quiet was closed with false, and the last call had no project
  // to close.
  EXPECT_EQ(heard.closes, 1);
  EXPECT_EQ(heard.sender, 0);
}

namespace {

// The open project's one edit, a place mark of that name.
void AddPlace(WorkspaceMgr& mgr, const char16_t* name) {
  ASSERT_NE(mgr.GetActiveProject()->GetStore()->CreatePOI(kVrkPOI, name, duPoint_C(0, 0),
                                                          duCoordinate_C(8.0, 47.0, 400.0), nullptr, nullptr, 0),
            nullptr);
}

bool HasPlace(vrkProject_C* project, const std::u16string& name) {
  vrkObjStore_C* store = project->GetStore();
  // An object's name can be null, and null must not be compared with a string, so it is tested
  // first.
  for (vrkObj_C* object = store->GetFirst(kVrkPOI); object; object = store->GetNext(object))
    if (const char16_t* own = static_cast<vrkPOI_C*>(object)->name; own && own == name) return true;
  return false;
}

// The prompts hold a reference to the counter, so it has to outlive them. The tests give the
// manager empty prompts before their counter goes.
UnsavedWorkPrompts_S AnswerYes(int& offers) {
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&offers](const utWString_C&) {
    ++offers;
    return true;
  };
  return prompts;
}

}  // namespace

// A grid and an attachment removed, and committed by the edits' commit only: after a kill, Yes
// removes them from the stored project too.
TEST_F(WorkspaceMgrTest, AKilledRunsCommittedRemovalsReachTheProjectWithYes) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  // Closed so that the grid and the attachment can be put into the stored project by hand; the
  // open below then reads them into its lists as entries that were there before.
  ASSERT_EQ(mgr.CloseProject(false), WorkspaceMgr::kOk);
  fs::create_directories(Stored("P") / "imagegrid" / "grid1");
  std::ofstream(Stored("P") / "imagegrid" / "grid1" / "0.png") << "grid";
  std::ofstream(Stored("P") / "attachfile" / "gone.txt") << "gone";
  int offers = 0;
  mgr.SetUnsavedWorkPrompts(AnswerYes(offers));
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"P"), error), nullptr);
  ASSERT_TRUE(mgr.GetImageGridMirror().Mark(Wide(u"grid1"), kMarkRemoved));
  utStrPairList_C& attachments = mgr.GetAttachments();
  ASSERT_EQ(attachments.GetCount(), 1);
  attachments.SetMark(0, kMarkRemoved);
  AddPlace(mgr, u"kept");
  // Commits into the working copy alone and leaves the stored project as it is. The place and both
  // removals are then unsaved work, which makes the close keep the copy and the next open offer
  // it.
  ASSERT_TRUE(mgr.CommitWorkingCopy());
  EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kDeleteFailed) << "as a kill, the marked copy stays";

  vrkProject_C* project = mgr.OpenProject(Wide(u"P"), error);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(HasPlace(project, u"kept"));
  EXPECT_FALSE(fs::exists(Stored("P") / "imagegrid" / "grid1")) << "Yes stored the grid's removal";
  EXPECT_FALSE(fs::exists(Stored("P") / "attachfile" / "gone.txt")) << "Yes stored the attachment's removal";
  mgr.SetUnsavedWorkPrompts({});
}

// The open's run does the offer's file work too: the killed run's copy is compared with the stored
// project on the run's worker before the question, which is asked between runs.
TEST_F(WorkspaceMgrTest, AnOpensOfferIsWorkedOutInTheOpenRun) {
  ASSERT_NE(MakeProject(u"P"), nullptr);
  AddPlace(mgr, u"kept");
  ASSERT_TRUE(mgr.CommitWorkingCopy());
  EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kDeleteFailed) << "as a kill, the marked copy stays";
  int runs = 0;
  // Stays at -1 if the question is never asked, which fails the check for 1.
  int runsBeforeAsked = -1;
  bool askedInRun = false;
  bool inRun = false;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&](const utWString_C&) {
    runsBeforeAsked = runs;
    askedInRun = inRun;
    return true;
  };
  mgr.SetUnsavedWorkPrompts(prompts);
  mgr.SetOpenRun([&](const Store_F& store) {
    inRun = true;
    std::thread worker([&] { store({}); });
    worker.join();
    // Counted after the worker has ended, so the number seen by the question is that of finished
    // runs: 1 means the comparison was complete by then.
    ++runs;
    inRun = false;
  });
  int32_t error = 0;
  vrkProject_C* project = mgr.OpenProject(Wide(u"P"), error);
  mgr.SetOpenRun({});
  mgr.SetUnsavedWorkPrompts({});
  ASSERT_NE(project, nullptr) << error;
  EXPECT_EQ(runsBeforeAsked, 1) << "the comparison's run";
  EXPECT_FALSE(askedInRun);
  EXPECT_EQ(runs, 4) << "the comparison, the work stored with Yes, the killed run's copy deleted, the open's copy";
  EXPECT_TRUE(HasPlace(project, u"kept"));
}

namespace {

int CountPlaces(vrkProject_C* project) {
  int count = 0;
  vrkObjStore_C* store = project->GetStore();
  for (vrkObj_C* object = store->GetFirst(kVrkPOI); object; object = store->GetNext(object)) ++count;
  return count;
}

}  // namespace

// An edit whose rows reach the working database while a save or a Save As waits for its lock
// (a small page cache spills them into the file) fails neither: it is not in what they store, stays
// in the open project, and the next save stores it.
TEST_F(WorkspaceMgrTest, AnEditWrittenWhileASaveWaitsFailsNoSaveAndTheNextSaveStoresIt) {
  struct Case {
    const char* name;
    bool saveAs;
  };
  for (const Case& c : {Case{"Saved", false}, Case{"Copied", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(MakeProject(utFromUtf8(std::string("Old") + c.name).c_str()), nullptr);
    AddPlace(mgr, u"saved");
    vrkProject_C* project = mgr.GetActiveProject();
    // A positive cache_size counts pages in SQLite. Eight of them cannot hold the filler's rows,
    // so these are written to the file before a commit.
    ASSERT_TRUE(project->GetStore()->GetDB()->GetConnection()->Execute(u"PRAGMA cache_size = 8;"));
    const int filler = 1 << 20;
    int offers = 0;
    mgr.SetUnsavedWorkPrompts(AnswerYes(offers));
    mgr.SetStoreRun([&](const Store_F& store) {
      // Runs before store, thus after the save's own commit and ahead of its copying: the moment
      // at which an edit could get into the copy or make it fail. Edited() tells the manager of
      // the change, as an edit by the user would.
      project_saves::AddFiller(project, filler);
      mgr.Edits().Edited();
      store({});
    });
    const std::u16string name = utFromUtf8(c.name);
    int32_t error = -1;
    if (c.saveAs) {
      EXPECT_NE(mgr.SaveProjectAs(Wide(name.c_str()), error), nullptr);
    } else {
      // SaveProject returns its code and SaveProjectAs sets it through the parameter; both end up
      // in error for the common check below.
      error = mgr.SaveProject();
    }
    mgr.SetStoreRun({});
    EXPECT_EQ(error, WorkspaceMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
    const fs::path stored = Stored(c.saveAs ? c.name : std::string("Old") + c.name) / "oxuser.poi";
    {
      // The block ends this second connection to the stored database before the manager saves to
      // it again. The one place it must find is "saved".
      vrkProject_C first(nullptr);
      ASSERT_TRUE(first.Open(stored.u16string().c_str()));
      EXPECT_EQ(CountPlaces(&first), 1) << "the edit made meanwhile is not in the save";
    }
    ASSERT_NE(mgr.GetActiveProject(), nullptr);
    EXPECT_EQ(offers, 0) << "an edit of this run is no work of a run that ended";
    EXPECT_TRUE(mgr.HasKeptWork()) << "the open project is modified";
    // Taken from the open project, whose filler came on top of the one place, and compared with
    // the count after the project is opened again: a lost row shows as a smaller number.
    const int places = CountPlaces(mgr.GetActiveProject());
    EXPECT_GT(places, 1) << "the open project has the edit";
    EXPECT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
    EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kOk);
    // After a Save As the new project is the open one, so Copied is opened again; after a plain
    // save it is still OldSaved.
    const std::u16string open = c.saveAs ? name : u"Old" + name;
    vrkProject_C* reopened = mgr.OpenProject(Wide(open.c_str()), error);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(CountPlaces(reopened), places) << "the next save stored the edit";
    EXPECT_TRUE(HasPlace(reopened, u"saved"));
    EXPECT_EQ(offers, 0);
    mgr.CloseProject(false);
    mgr.SetUnsavedWorkPrompts({});
  }
}

// A Save As whose new project then does not open keeps the edits made while it copied in their
// marked working copy, and no other project's open takes that copy for its own.
TEST_F(WorkspaceMgrTest, AnEditOfASaveAsWhoseProjectDoesNotOpenGoesToNoOtherProject) {
  ASSERT_NE(MakeProject(u"Other"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), WorkspaceMgr::kOk);
  ASSERT_NE(MakeProject(u"Old"), nullptr);
  AddPlace(mgr, u"saved");
  mgr.SetStoreRun([&](const Store_F& store) {
    store({});
    AddPlace(mgr, u"meanwhile");
    mgr.Edits().Edited();
    // The copy for New is complete by now. Removing its database makes the open that follows fail,
    // so the edit just made has no new project to go to.
    fs::remove(Stored("New") / "oxuser.poi");
  });
  int32_t error = -1;
  EXPECT_EQ(mgr.SaveProjectAs(Wide(u"New"), error), nullptr);
  mgr.SetStoreRun({});
  EXPECT_EQ(error, WorkspaceMgr::kOpenFailed);
  // The open takes place while Old's marked copy still lies in ActiveProject, which is when that
  // copy could be taken for Other's.
  vrkProject_C* other = mgr.OpenProject(Wide(u"Other"), error);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(CountPlaces(other), 0) << "the other project opens as it is";
  EXPECT_NE(Working().filename(), "Old");
  mgr.CloseProject(false);
  EXPECT_TRUE(fs::exists(Active() / "Old" / "unsaved")) << "the edits stay in their marked copy";
}

// A picture and an attachment added while Save As copies the project are the new project's edits
// too: its next save stores them, and they are there when it opens again.
TEST_F(WorkspaceMgrTest, EntriesAddedDuringASaveAsAreStoredByTheNewProjectsSave) {
  ASSERT_NE(MakeProject(u"Old"), nullptr);
  AddPlace(mgr, u"saved");
  mgr.SetStoreRun([&](const Store_F& store) {
    // The copying comes first here, so what follows is too late for it and can reach New through
    // its working copy alone.
    store({});
    AddPlace(mgr, u"meanwhile");
    // During the run Working() still names Old's copy, as New is not open yet. The files and their
    // marks have to be carried from there into New's working copy, or its next save would not
    // store them.
    fs::create_directories(Working() / "imagegrid" / "p3");
    std::ofstream(Working() / "imagegrid" / "p3" / "0.png") << "grid";
    ASSERT_TRUE(mgr.GetImageGridMirror().Mark(Wide(u"p3"), kMarkChanged));
    std::ofstream(Working() / "attachfile" / "note3.txt") << "note";
    utStrPairList_C& attachments = mgr.GetAttachments();
    attachments.Add(Wide(u"note3.txt"), Wide(u".txt"));
    attachments.SetMark(attachments.GetCount() - 1, kMarkChanged);
    mgr.Edits().Edited();
  });
  int32_t error = -1;
  ASSERT_NE(mgr.SaveProjectAs(Wide(u"New"), error), nullptr);
  mgr.SetStoreRun({});
  EXPECT_FALSE(fs::exists(Stored("New") / "attachfile" / "note3.txt")) << "not in the copy";
  ASSERT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kOk);
  vrkProject_C* reopened = mgr.OpenProject(Wide(u"New"), error);
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(HasPlace(reopened, u"meanwhile"));
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("New") / "imagegrid" / "p3" / "0.png"), "grid");
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("New") / "attachfile" / "note3.txt"), "note");
  // The file on disk is not enough: the project opened again must also find the attachment by its
  // name.
  EXPECT_FALSE(mgr.GetAttachmentPath(Wide(u"note3.txt")).IsEmpty());
}

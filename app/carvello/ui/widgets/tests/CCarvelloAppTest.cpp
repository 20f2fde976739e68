#include "carvello/ui/widgets/CCarvelloApp.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "carvello/ui/widgets/CMainFrame.h"
#include "CPDlgThread.h"
#include "carvello/CPlaceMark.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/ui/widgets/tests/EmptyHomeFixture.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "LockWaitWatch.h"
#include "carvello/PlanList.h"
#include "SaveTransaction.h"
#include "XMessageBox.h"
#include "WorkspaceMgr.h"
#include "utProgramHubs.h"

namespace {

// A first start in an empty home folder.
class CCarvelloAppTest : public EmptyHomeFixture {
 protected:
  static QString Path(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
  }
};

TEST_F(CCarvelloAppTest, TheFirstStartStoresTheWorkspaceAndCreatesThePlannerProject) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  const utWString_C stored = CRegistrySetting::g_GetWorkspaceLocation();
  EXPECT_EQ(std::filesystem::path(std::u16string(stored.GetStr(), stored.GetLength())), Workspace());
  EXPECT_TRUE(std::filesystem::is_directory(Workspace() / "plannerPrj"));
  EXPECT_EQ(WorkspaceMgr::Instance().GetProjectName().GetStr(), std::u16string(u"plannerPrj"));
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->isVisible());
  EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Carvello"));
  EXPECT_EQ(g_planProjects.size(), 1u) << "the tree's refresh made the first plan";
  EXPECT_TRUE(RecordedPrompts::Instance().messages.empty())
      << RecordedPrompts::Instance().messages.front().toStdString();
}

TEST_F(CCarvelloAppTest, TheJournalFilesAreEmptiedAtEachStart) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  for (const char* name : {"cmdLog.cmd", "dump.log"}) {
    ASSERT_TRUE(std::filesystem::exists(Workspace() / name)) << name;
    std::ofstream(Workspace() / name) << "left over";
  }
  app.ExitInstance();
  WorkspaceMgr::Instance().CloseProject(false);
  ASSERT_TRUE(app.InitInstance());
  for (const char* name : {"cmdLog.cmd", "dump.log"})
    EXPECT_EQ(testsupport::TempDir::readFile(Workspace() / name).find("left over"), std::string::npos) << name;
}

// The workspace manager reports every open failure as 15; so does a workspace that is a file, and
// then the project cannot be created either.
TEST_F(CCarvelloAppTest, AWorkspaceProjectThatCannotBeCreatedIsShownAndTheStartGoesOn) {
  std::filesystem::create_directories(tempPath() / "blocked");
  std::ofstream(tempPath() / "blocked" / "Carvello_Workspace") << "not a folder";
  CRegistrySetting::g_SetWorkspaceLocation(utWString_C((tempPath() / "blocked" / "Carvello_Workspace").u16string().c_str()));
  EXPECT_TRUE(CCarvelloApp::Instance().InitInstance());
  ASSERT_EQ(RecordedPrompts::Instance().messages.size(), 1u);
  EXPECT_TRUE(RecordedPrompts::Instance().messages[0].startsWith(QStringLiteral("Can not create new project plannerPrj")));
  EXPECT_NE(CCarvelloApp::Instance().MainFrame(), nullptr);
  EXPECT_TRUE(g_planProjects.empty());
}

// A stored workspace project whose database cannot be opened is kept aside whole, the user is told
// where, and a fresh one is made; the next start opens that one without a word.
TEST_F(CCarvelloAppTest, ADamagedWorkspaceProjectIsKeptAsideAndAFreshOneMade) {
  std::filesystem::create_directories(Workspace() / "plannerPrj" / "attachfile");
  std::ofstream(Workspace() / "plannerPrj" / "oxuser.poi") << "not a database";
  std::ofstream(Workspace() / "plannerPrj" / "attachfile" / "map.txt") << "the user's";
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  const std::filesystem::path aside = Workspace() / "plannerPrj-damaged";
  EXPECT_EQ(testsupport::TempDir::readFile(aside / "oxuser.poi"), "not a database");
  EXPECT_EQ(testsupport::TempDir::readFile(aside / "attachfile" / "map.txt"), "the user's");
  ASSERT_EQ(RecordedPrompts::Instance().messages.size(), 1u);
  // The user is told of the plans of the workspace folder and why they could not be opened.
  const QString told = RecordedPrompts::Instance().messages[0];
  EXPECT_TRUE(told.contains(QString::fromStdU16String(aside.u16string()))) << told.toStdString();
  EXPECT_TRUE(told.startsWith(QStringLiteral("The route plans in ") + Path(Workspace()) +
                              QStringLiteral(" could not be opened: its database file ") +
                              Path(Workspace() / "plannerPrj" / "oxuser.poi") +
                              QStringLiteral(" is not a project database or is damaged.")))
      << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("plannerPrj ")))
      << "the workspace project's name is not the user's";
  EXPECT_EQ(WorkspaceMgr::Instance().GetProjectName().GetStr(), std::u16string(u"plannerPrj"));
  EXPECT_EQ(g_planProjects.size(), 1u);
  app.ExitInstance();
  WorkspaceMgr::Instance().CloseProject(false);
  RecordedPrompts::Instance().Reset();
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(RecordedPrompts::Instance().messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Workspace() / "plannerPrj-damaged-2"));
}

// A damaged workspace project that cannot be set aside (the names it would take are taken by links
// that a folder cannot replace) stays where it is, untouched, and the start ends with the reason:
// no new project beside it hides the plans, then another at the next start.
TEST_F(CCarvelloAppTest, ADamagedWorkspaceProjectThatCannotBeSetAsideIsToldAndTheStartEnds) {
  std::filesystem::create_directories(Workspace() / "plannerPrj");
  std::ofstream(Workspace() / "plannerPrj" / "oxuser.poi") << "not a database";
  for (const char* taken : {"plannerPrj-damaged", "plannerPrj-replaced"})
    std::filesystem::create_symlink(tempPath() / "nowhere", Workspace() / taken);
  CCarvelloApp& app = CCarvelloApp::Instance();
  for (int start = 1; start <= 2; ++start) {
    RecordedPrompts::Instance().Reset();
    EXPECT_FALSE(app.InitInstance()) << start;
    EXPECT_EQ(app.MainFrame(), nullptr) << start;
    ASSERT_EQ(RecordedPrompts::Instance().messages.size(), 1u) << start;
    const QString told = RecordedPrompts::Instance().messages[0];
    EXPECT_TRUE(told.contains(QStringLiteral("could not be set aside either, so Carvello does not start")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("is not a project database or is damaged")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(Path(Workspace() / "plannerPrj"))) << told.toStdString();
    EXPECT_EQ(RecordedPrompts::Instance().styles[0] & XMB::kIconMask, XMB::kIconStop) << start;
    EXPECT_EQ(testsupport::TempDir::readFile(Workspace() / "plannerPrj" / "oxuser.poi"), "not a database")
        << start;
    for (const char* made : {"plannerPrj_1", "plannerPrj_2"})
      EXPECT_FALSE(std::filesystem::exists(Workspace() / made)) << start << ": " << made;
    EndProgram();
  }
}

// Plans whose working copy cannot be made (a full disk, a file size limit) are not damaged: the
// start says why and ends, and neither sets them aside nor makes new plans beside them.
TEST_F(CCarvelloAppTest, PlansWhoseWorkingCopyCannotBeMadeAreToldAndKept) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  EndProgram();
  const std::string database = testsupport::TempDir::readFile(Workspace() / "plannerPrj" / "oxuser.poi");
  ASSERT_GT(database.size(), 1024u);
  RecordedPrompts::Instance().Reset();
  {
    testsupport::FileSizeLimit limit(1024);
    EXPECT_FALSE(app.InitInstance());
  }
  EXPECT_EQ(app.MainFrame(), nullptr);
  ASSERT_EQ(RecordedPrompts::Instance().messages.size(), 1u);
  const QString told = RecordedPrompts::Instance().messages[0];
  EXPECT_TRUE(told.contains(QStringLiteral("could not be opened for work"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
  EXPECT_EQ(testsupport::TempDir::readFile(Workspace() / "plannerPrj" / "oxuser.poi"), database);
  for (const char* made : {"plannerPrj-damaged", "plannerPrj_1"})
    EXPECT_FALSE(std::filesystem::exists(Workspace() / made)) << made;
  EndProgram();
}

// A second Carvello on the same workspace would overwrite the first one's saves: it says so and
// does not start, and leaves the first one's journal alone.
TEST_F(CCarvelloAppTest, ASecondCarvelloOnTheWorkspaceSaysItIsInUseAndDoesNotStart) {
  std::filesystem::create_directories(Workspace());
  std::ofstream(Workspace() / "cmdLog.cmd") << "the first one's";
  const utWString_C file = CCarvelloApp::WorkspaceLockFile(CCarvelloApp::GetDefaultWorkspace());
  const std::filesystem::path lock(std::u16string(file.GetStr(), file.GetLength()));
  EXPECT_EQ(lock.parent_path(), Workspace());
  platform::FileLock first;
  ASSERT_TRUE(first.tryLock(lock));

  CCarvelloApp& app = CCarvelloApp::Instance();
  EXPECT_FALSE(app.InitInstance());
  ASSERT_EQ(RecordedPrompts::Instance().messages.size(), 1u);
  const QString message = RecordedPrompts::Instance().messages[0];
  EXPECT_TRUE(message.startsWith(QStringLiteral("The workspace ") + QString::fromStdU16String(Workspace().u16string())))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral(" is in use by another Carvello and is not opened twice.\n"
                                             "Close the other Carvello first.")))
      << message.toStdString();
  EXPECT_EQ(app.MainFrame(), nullptr);
  EXPECT_TRUE(WorkspaceMgr::Instance().GetProjectName().IsEmpty()) << "the workspace project stays closed";
  EXPECT_EQ(testsupport::TempDir::readFile(Workspace() / "cmdLog.cmd"), "the first one's");

  // Once the first one has ended, the workspace opens.
  first.release();
  RecordedPrompts::Instance().Reset();
  EXPECT_TRUE(app.InitInstance());
  EXPECT_TRUE(RecordedPrompts::Instance().messages.empty());
  platform::FileLock third;
  EXPECT_FALSE(third.tryLock(lock))
      << "the running one holds the workspace";
  app.ExitInstance();
  EXPECT_TRUE(third.tryLock(lock))
      << "and lets it go at exit";
}

// Work a killed run left in the working copy is offered at the next start under the name the user
// knows (the route plans), with the plans it changes by name, and stored on Yes.
TEST_F(CCarvelloAppTest, UnsavedWorkOfTheLastRunIsOfferedAsTheRoutePlans) {
  for (const int answer : {XMB::kIdNo, XMB::kIdYes}) {
    CCarvelloApp& app = CCarvelloApp::Instance();
    ASSERT_TRUE(app.InitInstance());
    const char16_t* name = answer == XMB::kIdYes ? u"Kept" : u"Declined";
    CreatePlanProject(g_planProjects, utWString_C(name));
    ASSERT_TRUE(WorkspaceMgr::Instance().CommitWorkingCopy()) << "the kill comes after the commit";
    const std::size_t before = g_planProjects.size();
    EndProgram();
    prompts().Reset();
    prompts().answers = {answer};
    ASSERT_TRUE(app.InitInstance());
    ASSERT_FALSE(prompts().messages.empty());
    const QString question = prompts().messages[0];
    EXPECT_TRUE(question.contains(QStringLiteral("the changes to your route plans"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("\nChanged: 2 plans added (\"New Project\", \"") + QString::fromStdU16String(name) +
                                  QStringLiteral("\")")))
        << question.toStdString();
    for (const char* internal : {"plannerPrj", "ActiveProject"})
      EXPECT_FALSE(question.contains(QLatin1String(internal))) << "a name the user never sees: " << internal;
    EXPECT_EQ(g_planProjects.size(), answer == XMB::kIdYes ? before : before - 1) << answer;
    EndProgram();
    prompts().Reset();
  }
}

// A confirmed rename (F2 in the tree, OK in a placemark's Properties) reaches the working copy
// within a moment, the stored project not: a run killed afterwards (the project closed without a
// commit) leaves it to the next start, which offers it, and Yes stores it.
TEST_F(CCarvelloAppTest, ConfirmedRenamesReachTheWorkingCopyAndTheNextStartOffersThem) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(g_planProjects.size(), 1u);
  CPlanProject* plan = g_planProjects.front().get();
  CPlaceMark* home = plan->AddPlaceMark(utWString_C(u"Home"), nullptr, 47.0, 8.0, 400.0);
  app.SetModified(true);
  ASSERT_EQ(app.SaveWorkspace(false), CCarvelloApp::SaveOutcome_E::kSaved);

  CPrjTreeCtrl* tree = app.MainFrame()->TreePane()->Tree();
  tree->RebuildTree();
  ASSERT_TRUE(tree->ApplyRename(tree->ItemOf(plan), utWString_C(u"Renamed")));
  home->SetName(utWString_C(u"Hut"));
  const utHubObjectChange_S change{kPlanObjectChanged, home->m_pPOI, 0};
  GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, change);
  EXPECT_TRUE(app.IsModified());
  ASSERT_TRUE(waitFor([] { return !WorkspaceMgr::Instance().Edits().Pending(); }));
  EndProgram();

  prompts().Reset();
  prompts().answers = {XMB::kIdYes};
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(prompts().messages.size(), 1u) << "the work is offered";
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(std::u16string(g_planProjects.front()->GetName().GetStr()), u"Renamed");
  ASSERT_EQ(g_planProjects.front()->m_placeMarks.size(), 1u);
  EXPECT_EQ(std::u16string(g_planProjects.front()->m_placeMarks.front()->GetName().GetStr()), u"Hut");
  EXPECT_FALSE(app.IsModified()) << "Yes stored the work";
}

// A save's file work runs behind the progress window: while another program holds the plans' save
// lock, the interface thread's timer goes on and the window says what the save waits for; once the
// lock goes, the plans are stored.
TEST_F(CCarvelloAppTest, ASaveWaitingForAnotherProgramsLockLeavesTheEventLoopRunning) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(g_planProjects.size(), 1u);
  g_planProjects.front()->AddPlaceMark(utWString_C(u"Home"), nullptr, 47.0, 8.0, 400.0);
  app.SetModified(true);
  const std::filesystem::path stored = Workspace() / "plannerPrj";
  const uint64_t before = SaveTransaction::StoredNumber(stored);
  platform::FileLock otherProgram;
  ASSERT_TRUE(otherProgram.tryLock(stored / "save.lock"));
  const testsupport::LockWaitWatch watch(otherProgram);
  EXPECT_EQ(app.SaveWorkspace(false), CCarvelloApp::SaveOutcome_E::kSaved);
  EXPECT_GE(watch.Ticks(), 1);
  EXPECT_EQ(watch.Shown(), QStringLiteral("Waiting for another program that is saving the route plans..."));
  EXPECT_EQ(SaveTransaction::StoredNumber(stored), before + 1);
}

// An edit made while the save waits for another program's lock is not in that save: the plans stay
// modified, and the edit reaches the working copy, which the next start offers.
TEST_F(CCarvelloAppTest, AnEditMadeWhileTheSaveWaitsKeepsThePlansModified) {
  CCarvelloApp& app = CCarvelloApp::Instance();
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(g_planProjects.size(), 1u);
  CPlanProject* plan = g_planProjects.front().get();
  plan->AddPlaceMark(utWString_C(u"Home"), nullptr, 47.0, 8.0, 400.0);
  app.SetModified(true);
  platform::FileLock otherProgram;
  ASSERT_TRUE(otherProgram.tryLock(Workspace() / "plannerPrj" / "save.lock"));
  bool edited = false;
  QTimer meanwhile;
  QObject::connect(&meanwhile, &QTimer::timeout, [&] {
    if (CPDlgThread::Running() == nullptr || edited) return;
    edited = true;
    plan->AddPlaceMark(utWString_C(u"Meanwhile"), nullptr, 47.1, 8.1, 400.0);
    app.SetModified(true);
    otherProgram.release();
  });
  meanwhile.start(10);
  EXPECT_EQ(app.SaveWorkspace(false), CCarvelloApp::SaveOutcome_E::kSaved);
  meanwhile.stop();
  ASSERT_TRUE(edited);
  EXPECT_TRUE(app.IsModified()) << "the edit made meanwhile is not saved";
  ASSERT_TRUE(waitFor([] { return !WorkspaceMgr::Instance().Edits().Pending(); }));
  EndProgram();

  prompts().Reset();
  prompts().answers = {XMB::kIdYes};
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(prompts().messages.size(), 1u) << "the edit is offered";
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(g_planProjects.front()->m_placeMarks.size(), 2u);
}

// A quit that bypasses the frame's question (a signal, a logout) keeps the changes in the marked
// working copy, offered at the next start, and leaves the stored project as it was; No at the
// frame's question drops them, and nothing is offered.
TEST_F(CCarvelloAppTest, AQuitWithoutTheQuestionKeepsTheChangesForTheNextStart) {
  struct Case {
    const char* how;
    bool answeredNo;
    bool offered;
  };
  const Case cases[] = {{"quit by a signal", false, true}, {"No at the question", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CCarvelloApp& app = CCarvelloApp::Instance();
    ASSERT_TRUE(app.InitInstance());
    const std::filesystem::path stored = Workspace() / "plannerPrj" / "oxuser.poi";
    std::string before;
    {
      std::ifstream in(stored, std::ios::binary);
      before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(before.empty()) << stored;
    CreatePlanProject(g_planProjects, utWString_C(u"Unconfirmed"));
    app.SetModified(true);
    const std::size_t plans = g_planProjects.size();
    if (c.answeredNo) {
      prompts().answers = {XMB::kIdNo};
      EXPECT_TRUE(app.SaveAllModified());
    }
    EXPECT_TRUE(app.KeepUnsavedWork());
    {
      std::ifstream in(stored, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before)
          << "the stored project is as it was";
    }
    EndProgram();
    prompts().Reset();
    prompts().answers = {XMB::kIdYes};
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(!prompts().messages.empty(), c.offered);
    EXPECT_EQ(g_planProjects.size(), c.offered ? plans : plans - 1);
    EndProgram();
    prompts().Reset();
  }
}

}  // namespace

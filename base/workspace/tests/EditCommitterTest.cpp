#include "EditCommitter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FolderUtils.h"
#include "QtAppTest.h"
#include "WorkspaceMgr.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

class EditCommitterTest : public testsupport::QtAppTest {
 protected:
  // Runs the event loop for a few commit delays, long enough for a commit that was due.
  static void RunPastTheDelay() {
    waitFor([] { return false; }, 3 * EditCommitter::kDelayMs);
  }

  int commits = 0;
  bool fails = false;
  std::vector<std::string> told;
  EditCommitter committer{[this](utWString_C& failure) {
    ++commits;
    if (fails) failure = utWString_C(u"oxuser.poi: disk I/O error");
    return !fails;
  }};

  void SetUp() override {
    committer.SetTell([this](const utWString_C& failure) { told.push_back(utToUtf8(failure.GetStr())); });
  }
};

TEST_F(EditCommitterTest, EditsInQuickSuccessionShareOneCommitAfterTheLast) {
  for (int i = 0; i < 3; ++i) committer.Edited();
  EXPECT_EQ(commits, 0) << "the commit waits for the event loop";
  EXPECT_TRUE(committer.Pending());
  ASSERT_TRUE(waitFor([this] { return !committer.Pending(); }));
  RunPastTheDelay();
  EXPECT_EQ(commits, 1);
  committer.Edited();
  ASSERT_TRUE(waitFor([this] { return !committer.Pending(); }));
  EXPECT_EQ(commits, 2) << "a later edit has a commit of its own";
}

TEST_F(EditCommitterTest, NoCommitRunsWhileASaveRunsAndOneFollowsItsEnd) {
  {
    const EditCommitter::Hold saving;
    committer.Edited();
    RunPastTheDelay();
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(committer.Pending());
  }
  ASSERT_TRUE(waitFor([this] { return !committer.Pending(); }));
  EXPECT_EQ(commits, 1);
}

// The end of the hold is heard: the commit does not wait for a further round of the delay.
TEST_F(EditCommitterTest, TheCommitFollowsTheEndOfTheHoldAtOnce) {
  {
    const EditCommitter::Hold saving;
    committer.Edited();
  }
  EXPECT_EQ(commits, 0) << "the commit waits for the event loop";
  QCoreApplication::processEvents();
  EXPECT_EQ(commits, 1);
}

TEST_F(EditCommitterTest, EditsAnotherCommitTookAlongOrThatWereGivenUpAreNotCommittedAgain) {
  committer.Edited();
  committer.Settled();
  EXPECT_FALSE(committer.Pending());
  RunPastTheDelay();
  EXPECT_EQ(commits, 0);
}

TEST_F(EditCommitterTest, AFailedCommitIsToldOnceUntilACommitWentThrough) {
  fails = true;
  for (int i = 0; i < 3; ++i) {
    committer.Edited();
    ASSERT_TRUE(waitFor([this] { return !committer.Pending(); }));
    RunPastTheDelay();
  }
  EXPECT_EQ(commits, 3) << "each edit tries again";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "oxuser.poi: disk I/O error");
  fails = false;
  committer.Edited();
  ASSERT_TRUE(waitFor([this] { return commits == 4; }));
  fails = true;
  committer.Edited();
  ASSERT_TRUE(waitFor([this] { return commits == 5; }));
  EXPECT_EQ(told.size(), 2u) << "a new failure after a commit that went through is told";
}

// The names of the places a database holds as a killed run leaves it: a copy of the file and of
// the journal beside it, which SQLite rolls back when the copy opens.
std::set<std::u16string> PlacesAfterAKill(const fs::path& database, const fs::path& scratch) {
  fs::create_directories(scratch);
  fs::copy_file(database, scratch / database.filename(), fs::copy_options::overwrite_existing);
  fs::path journal = database;
  journal += "-journal";
  fs::remove(scratch / journal.filename());
  if (fs::exists(journal)) fs::copy_file(journal, scratch / journal.filename());
  utWString_C message;
  vrkProject_C copy(&message);
  std::set<std::u16string> names;
  if (!copy.Open(Wide(scratch / database.filename()).GetStr())) return {u"the copy does not open"};
  for (vrkObj_C* record = copy.GetStore()->GetFirst(kVrkPOI); record;
       record = copy.GetStore()->GetNext(record))
    if (const char16_t* name = static_cast<vrkPOI_C*>(record)->name) names.insert(name);
  return names;
}

// The project manager's commit of confirmed edits: into the working database, marked as unsaved
// work, never into the stored project; the next open offers it, and Yes stores it.
TEST_F(EditCommitterTest, AConfirmedEditReachesTheWorkingCopyAndTheNextOpenOffersIt) {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  fs::create_directories(tempPath() / "install");
  mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
  ASSERT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
  int offers = 0;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&offers](const utWString_C&) {
    ++offers;
    return true;
  };
  mgr.SetUnsavedWorkPrompts(prompts);
  int32_t error = -1;
  ASSERT_NE(mgr.NewProject(utWString_C(u"P"), error), nullptr);
  const fs::path working = ToFsPath(mgr.GetProjectFolder()) / "oxuser.poi";
  const fs::path stored = tempPath() / "ws" / "P" / "oxuser.poi";

  ASSERT_NE(
      mgr.GetActiveProject()->GetStore()->CreatePOI(kVrkPOI, u"confirmed", duPoint_C(0, 0),
                                                    duCoordinate_C(8.0, 47.0, 400.0), nullptr, nullptr, 0),
      nullptr);
  EXPECT_EQ(PlacesAfterAKill(working, tempPath() / "before").count(u"confirmed"), 0u)
      << "not committed before the edit is confirmed";
  mgr.Edits().Edited();
  ASSERT_TRUE(waitFor([&mgr] { return !mgr.Edits().Pending(); }));
  EXPECT_EQ(PlacesAfterAKill(working, tempPath() / "after").count(u"confirmed"), 1u);
  EXPECT_EQ(PlacesAfterAKill(stored, tempPath() / "stored").count(u"confirmed"), 0u);

  // A close without a save stands for the kill: the marked copy stays and is offered.
  EXPECT_EQ(mgr.CloseProject(false), WorkspaceMgr::kDeleteFailed);
  ASSERT_NE(mgr.OpenProject(utWString_C(u"P"), error), nullptr);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(PlacesAfterAKill(stored, tempPath() / "stored again").count(u"confirmed"), 1u) << "Yes stored it";
  mgr.CloseProject(false);
  mgr.SetUnsavedWorkPrompts({});
}

}  // namespace

#include "NewFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "FileCallKill.h"
#include "FileCallKillTest.h"
#include "FileLock.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class NewFolderTest : public testsupport::TempDirTest {
 protected:
  fs::path Target() const { return tempPath() / "ws" / "Copy"; }
  fs::path Hidden(const char* suffix) const { return tempPath() / "ws" / (std::string(".Copy") + suffix); }
  // Every entry of the workspace by relative path, a file with its bytes.
  std::map<std::string, std::string> Workspace() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(tempPath() / "ws"))
      entries[fs::relative(entry.path(), tempPath() / "ws").string()] =
          entry.is_directory() ? "/" : testsupport::TempDir::readFile(entry.path());
    return entries;
  }
};

TEST_F(NewFolderTest, TheFolderAppearsOnlyWhenFinishedAndNeverOverAnother) {
  temp().writeFile("ws/Other/keep", "other");
  {
    NewFolder folder(Target());
    ASSERT_TRUE(folder.Begin());
    temp().writeFile("ws/.Copy.part/oxuser.poi", "db");
    EXPECT_EQ(folder.Staging(), Hidden(".part"));
    EXPECT_FALSE(fs::exists(Target())) << "nothing under the new name before it is whole";
    ASSERT_TRUE(folder.Finish());
  }
  EXPECT_EQ(Workspace(),
            (std::map<std::string, std::string>{
                {"Copy", "/"}, {"Copy/oxuser.poi", "db"}, {"Other", "/"}, {"Other/keep", "other"}}));

  // A folder of the name is never replaced without being asked to, nor one that appears meanwhile.
  NewFolder again(Target());
  EXPECT_EQ(again.Begin().error, std::errc::file_exists);
  NewFolder late(tempPath() / "ws" / "Late");
  ASSERT_TRUE(late.Begin());
  temp().writeFile("ws/Late/mine", "someone else's");
  EXPECT_EQ(late.Finish().error, std::errc::file_exists);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws" / "Late" / "mine"), "someone else's");
}

TEST_F(NewFolderTest, AFolderNotFinishedLeavesNothing) {
  fs::create_directories(tempPath() / "ws");
  {
    NewFolder folder(Target());
    ASSERT_TRUE(folder.Begin());
    temp().writeFile("ws/.Copy.part/half", "half a project");
  }
  EXPECT_TRUE(Workspace().empty());
}

TEST_F(NewFolderTest, AReplacementTakesThePlaceOfTheOldFolderWhole) {
  temp().writeFile("ws/Copy/old.txt", "old");
  NewFolder folder(Target());
  ASSERT_TRUE(folder.Begin(true));
  temp().writeFile("ws/.Copy.part/new.txt", "new");
  ASSERT_TRUE(folder.Finish());
  EXPECT_EQ(Workspace(), (std::map<std::string, std::string>{{"Copy", "/"}, {"Copy/new.txt", "new"}}));
}

// What a kill leaves at each point of a replacement: the next build (or Recover) finds the old
// folder or the new one whole, and nothing beside it.
TEST_F(NewFolderTest, RecoverLeavesTheOldOrTheNewFolderAfterAKill) {
  struct Case {
    const char* point;
    std::map<std::string, std::string> left;
    std::map<std::string, std::string> recovered;
  };
  const Case cases[] = {
      {"while staging", {{"Copy/a", "old"}, {".Copy.part/a", "ne"}}, {{"Copy", "/"}, {"Copy/a", "old"}}},
      {"between the renames",
       {{".Copy.old/a", "old"}, {".Copy.part/a", "new"}},
       {{"Copy", "/"}, {"Copy/a", "old"}}},
      {"while the old one is removed",
       {{"Copy/a", "new"}, {".Copy.old/b", "old"}},
       {{"Copy", "/"}, {"Copy/a", "new"}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(tempPath() / "ws");
    for (const auto& [path, bytes] : c.left) temp().writeFile("ws/" + path, bytes);
    NewFolder::Recover(Target());
    EXPECT_EQ(Workspace(), c.recovered) << c.point;
  }
}

TEST_F(NewFolderTest, RecoverAllFinishesEveryBuildOfTheFolder) {
  temp().writeFile("ws/.Copy.old/a", "old");
  temp().writeFile("ws/.Copy.part/a", "new");
  temp().writeFile("ws/.Other.part/b", "half");
  temp().writeFile("ws/Kept/c", "kept");
  temp().writeFile("ws/.hidden", "a file");
  NewFolder::RecoverAll(tempPath() / "ws");
  EXPECT_EQ(Workspace(),
            (std::map<std::string, std::string>{
                {".hidden", "a file"}, {"Copy", "/"}, {"Copy/a", "old"}, {"Kept", "/"}, {"Kept/c", "kept"}}));
}

// Hidden entries that only look like a build's: "...old" and "....part" would name "." and ".." of
// the folder, and a link or a file is no build's folder. Nothing outside the folder is touched.
TEST_F(NewFolderTest, RecoverAllTakesOnlyPlainEntriesOfTheFolderAsBuilds) {
  temp().writeFile("ws/...old/a", "planted");
  temp().writeFile("ws/....part/b", "planted");
  temp().writeFile(".ws.part/outside", "beside the folder");
  temp().writeFile(".ws.old/outside", "beside the folder");
  temp().writeFile(".part/outside", "in the folder's parent");
  temp().writeFile("ws/.Kept.old", "a file, not a build's folder");
  temp().writeFile("elsewhere/x", "linked");
  fs::create_directory_symlink(tempPath() / "elsewhere", tempPath() / "ws" / ".Link.part");
  NewFolder::RecoverAll(tempPath() / "ws");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / ".ws.part" / "outside"), "beside the folder");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / ".ws.old" / "outside"), "beside the folder");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / ".part" / "outside"), "in the folder's parent");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "elsewhere" / "x"), "linked");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tempPath() / "ws" / ".Link.part")));
  fs::remove(tempPath() / "ws" / ".Link.part");
  EXPECT_EQ(Workspace(), (std::map<std::string, std::string>{{"....part", "/"},
                                                             {"....part/b", "planted"},
                                                             {"...old", "/"},
                                                             {"...old/a", "planted"},
                                                             {".Kept.old", "a file, not a build's folder"}}));
}

// An aside folder with no staging folder beside it is no old folder put aside by a build: it never
// becomes the folder, and a build of that name makes its own.
TEST_F(NewFolderTest, AnAsideFolderAloneNeverTakesTheFoldersPlace) {
  temp().writeFile("ws/.Copy.old/planted", "not a project");
  NewFolder folder(Target());
  ASSERT_TRUE(folder.Begin());
  temp().writeFile("ws/.Copy.part/new.txt", "new");
  ASSERT_TRUE(folder.Finish());
  EXPECT_EQ(Workspace(), (std::map<std::string, std::string>{{"Copy", "/"}, {"Copy/new.txt", "new"}}));
}

// A build holds its lock from Begin to its end: another process's Recover, RecoverAll or build of the
// same name leaves its staging folder alone; once it ended (a kill lets go of the lock), the start
// removes what it left, its lock file included.
TEST_F(NewFolderTest, ABuildStillRunningIsNeverTakenForALeftover) {
  fs::create_directories(tempPath() / "ws");
  platform::FileLock running;
  ASSERT_TRUE(running.tryLock(Hidden(".lock")));
  temp().writeFile("ws/.Copy.part/half", "being copied");
  NewFolder::RecoverAll(tempPath() / "ws");
  NewFolder::Recover(Target());
  NewFolder other(Target());
  EXPECT_EQ(other.Begin().error, std::errc::device_or_resource_busy);
  EXPECT_EQ(testsupport::TempDir::readFile(Hidden(".part") / "half"), "being copied");

  running.release();
  NewFolder::RecoverAll(tempPath() / "ws");
  EXPECT_TRUE(Workspace().empty());
}

// Once the finished folder is renamed into place the move has happened: a flush of the folder that
// holds it that fails then does not fail the build, and the old folder left for it goes at the next
// recovery.
TEST_F(NewFolderTest, AFailedFlushAfterTheRenameStillCountsAsMoved) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  namespace kill = testsupport::file_call_kill;
  const auto fresh = [&] {
    fs::remove_all(tempPath() / "ws");
    temp().writeFile("ws/Copy/old.txt", "old");
  };
  const auto build = [&](const std::function<void()>& arm) {
    NewFolder folder(Target());
    if (!folder.Begin(true)) return std::string("not begun");
    temp().writeFile("ws/.Copy.part/new.txt", "new");
    arm();
    return std::string(folder.Finish() ? "moved" : "failed");
  };
  fresh();
  const kill::Run first = kill::RunArmed(tempPath() / "ws", 0, build);
  ASSERT_EQ(first.note, "moved");
  const auto rename = std::find(first.calls.begin(), first.calls.end(), "rename .Copy.part -> Copy");
  ASSERT_NE(rename, first.calls.end());
  const auto flush = std::find(rename, first.calls.end(), "fsync .");
  ASSERT_NE(flush, first.calls.end()) << "the workspace is flushed after the rename";

  fresh();
  const kill::Run failed =
      kill::RunArmed(tempPath() / "ws", flush - first.calls.begin() + 1, build, kill::Fault::kFailedFlush);
  EXPECT_EQ(failed.note, "moved");
  EXPECT_EQ(testsupport::TempDir::readFile(Target() / "new.txt"), "new");
  NewFolder::RecoverAll(tempPath() / "ws");
  EXPECT_EQ(Workspace(), (std::map<std::string, std::string>{{"Copy", "/"}, {"Copy/new.txt", "new"}}));
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "FileCallKill.h"
#include "FileCallKillTest.h"
#include "SaveKillSweep.h"
#include "TempFolder.h"

// The kill tests of a program's own save (SaveKillSweep.h), instantiated by each program with its
// traits: Make(root), the program's save on a project in root, and StagedFolders(), the folders
// of photos, attachments and track files its save carries over. A short run kills at a few chosen
// points; the whole sweep runs with KILL_SWEEP=all (bench/kill-sweep.sh).
namespace save_kill_tests {

template <class Traits>
class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::file_call_kill::Loaded()) {
      ASSERT_EQ(sweep.Prepare(), "");
    }
  }
  // The call's place and text, for messages.
  std::string Call(int n) const { return std::to_string(n) + " " + sweep.SaveCalls().at(n - 1); }
  std::string RollCall(int m) const { return std::to_string(m) + " " + sweep.RollForwardCalls().at(m - 1); }

  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep{Traits::Make(folder / "run")};
};

// Kills a run at the chosen points among its calls, or with KILL_SWEEP=all at every call, printing
// then a row for the script's table; kill(n) gives the fault found after the kill at call n.
inline void KillAtPoints(const std::string& what, const std::vector<std::string>& calls, std::vector<int> points,
                         const std::function<std::string(int n)>& kill) {
  const int count = static_cast<int>(calls.size());
  const char* sweepAll = std::getenv("KILL_SWEEP");
  const bool all = sweepAll && std::string(sweepAll) == "all";
  if (all) {
    points.clear();
    for (int n = 1; n <= count; ++n) points.push_back(n);
  }
  std::vector<std::string> bad;
  for (int n : points) {
    const std::string fault = kill(n);
    EXPECT_EQ(fault, "") << what << ": " << n << " " << calls.at(n - 1);
    if (!fault.empty()) bad.push_back("kill " + std::to_string(n) + " " + calls.at(n - 1) + ": " + fault);
  }
  if (!all) return;
  // Lines for the script's table.
  std::printf("sweep-row|%s|%d|%d\n", what.c_str(), count, static_cast<int>(bad.size()));
  for (const std::string& fault : bad) std::printf("sweep-bad|%s|%s\n", what.c_str(), fault.c_str());
}

// The program's copy of its project into a new folder (SaveKillSweep::Copy), killed at chosen calls:
// the first, the middle one, the move of the staged folder into place and the call after it, and
// the last (KillAtPoints). `make` gives the copy once the project is prepared.
inline void KillCopyAtItsCalls(testsupport::SaveKillSweep& sweep, const std::string& what,
                               const std::function<testsupport::SaveKillSweep::Copy()>& make) {
  ASSERT_EQ(sweep.Prepare(), "");
  testsupport::SaveKillSweep::Copy copy = make();
  const std::string into = "/" + copy.target.filename().string();
  ASSERT_EQ(sweep.PrepareCopy(std::move(copy)), "");
  const std::vector<std::string>& calls = sweep.CopyCalls();
  const int count = static_cast<int>(calls.size());
  ASSERT_GT(count, 0);
  const auto moveOf = [&into](const std::vector<std::string>& made) {
    const auto moved = std::find_if(made.begin(), made.end(), [&](const std::string& call) {
      return call.starts_with("rename ") && call.find(" -> ") != std::string::npos && call.ends_with(into);
    });
    return moved == made.end() ? 0 : static_cast<int>(moved - made.begin()) + 1;
  };
  const int move = moveOf(calls);
  ASSERT_NE(move, 0) << "the copy moves its staged folder into place";
  KillAtPoints(what, calls, {1, (count + 1) / 2, move, std::min(move + 1, count), count},
               [&sweep](int n) { return sweep.KillCopy(n); });
  // A planted aside or staging folder of the target's name never becomes the copy; the copy is
  // killed at the calls of its own run beside the planted folder.
  for (const char* planted : {".old", ".part"}) {
    const std::vector<std::string> plantedCalls = sweep.PlantedCopyCalls(planted);
    ASSERT_FALSE(plantedCalls.empty()) << what << ": the copy beside a planted " << planted << " folder failed";
    const int plantedMove = moveOf(plantedCalls);
    ASSERT_NE(plantedMove, 0) << what << ": beside a planted " << planted << " folder";
    KillAtPoints(what + ", planted " + planted, plantedCalls, {1, plantedMove},
                 [&sweep, planted](int n) { return sweep.KillCopy(n, planted); });
  }
}

// Edit set 3 made while the save of edit set 2 runs, killed at chosen calls of the save, of the
// commit that follows it, of the second save and of the close (KillAtPoints): nothing the save
// stored or the commit kept is lost, and without a kill the stored project holds set 3's files and
// the next start has all three sets.
inline void KillEditDuringSaveAtItsCalls(testsupport::SaveKillSweep& sweep, const std::string& what) {
  ASSERT_EQ(sweep.PrepareEditDuringSave(), "");
  const std::vector<std::string>& calls = sweep.EditDuringSaveCalls();
  const int count = static_cast<int>(calls.size());
  ASSERT_GT(count, 0);
  KillAtPoints(what, calls, {1, (count + 1) / 2, count}, [&sweep](int n) { return sweep.KillEditDuringSave(n); });
}

TYPED_TEST_SUITE_P(SaveKillTest);

TYPED_TEST_P(SaveKillTest, TheSaveWritesSpilledEditsAndEveryPartOfTheProjectInOneTransaction) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  EXPECT_TRUE(this->sweep.Spilled()) << "the edits reached the working database before the save";
  EXPECT_NE(this->sweep.StoredRename(), 0) << "the database is renamed over the stored one";
  for (const std::string& staged : TypeParam::StagedFolders())
    EXPECT_NE(this->sweep.FirstCall({" " + this->sweep.StoredText() + "/" + staged + "/"}), 0) << staged;
  const int commit = this->sweep.CommitCall();
  ASSERT_NE(commit, 0) << "the save commits by renaming its pending record to the commit record";
  const int pending = this->sweep.FirstCall({testsupport::kPendingRecord});
  EXPECT_TRUE(pending != 0 && pending < this->sweep.FirstStagedCall())
      << "the pending record is written before anything is staged";
  EXPECT_GT(this->sweep.StoredRename(), commit) << "the stored database is replaced after the commit point";
}

TYPED_TEST_P(SaveKillTest, AKillAtAChosenPointLeavesTheOldOrTheNewProjectWithoutAQuestion) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const auto points = this->sweep.ChosenPoints(TypeParam::StagedFolders());
  const auto chosen = [&points](const std::string& name) {
    return std::any_of(points.begin(), points.end(), [&](const auto& point) { return point.name == name; });
  };
  EXPECT_TRUE(chosen("first page write of the working database"));
  EXPECT_TRUE(chosen("rename over the stored database"));
  EXPECT_TRUE(chosen("commit point"));
  for (const auto& point : points)
    for (bool yes : {true, false})
      EXPECT_EQ(this->sweep.KillAndStart(point.call, yes), "")
          << point.name << ": " << this->Call(point.call) << (yes ? ", Yes" : ", No");
}

TYPED_TEST_P(SaveKillTest, AnOfferDeclinedBeforeDoesNotUndoTwoLaterSaves) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const int rename = this->sweep.StoredRename();
  ASSERT_NE(rename, 0);
  EXPECT_EQ(this->sweep.KillDeclineSaveTwiceRecover(rename), "") << this->Call(rename);
}

TYPED_TEST_P(SaveKillTest, AFullDiskOrAFileSizeLimitDuringTheSaveStoresAllOrNothing) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const int commit = this->sweep.CommitCall();
  for (int n : {this->sweep.FirstCall({" " + this->sweep.StoredText() + "/"}),
                this->sweep.FirstCall({testsupport::kPendingRecord}), this->sweep.FirstStagedCall(),
                commit > 1 ? commit - 1 : 0}) {
    if (n) {
      EXPECT_EQ(this->sweep.FullDiskFrom(n), "") << "full from " << this->Call(n);
    }
  }
  EXPECT_EQ(this->sweep.FileSizeLimitOf(this->sweep.StoredDatabaseSize() / 2), "");
}

TYPED_TEST_P(SaveKillTest, AKillDuringTheRollForwardStillFinishesTheSaveSilently) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  ASSERT_EQ(this->sweep.PrepareRollForward(), "");
  const int count = static_cast<int>(this->sweep.RollForwardCalls().size());
  ASSERT_GT(count, 0) << "the start finishes the committed save";
  for (int m : {1, (count + 1) / 2, count})
    EXPECT_EQ(this->sweep.KillRollForward(m), "") << this->RollCall(m);
}

TYPED_TEST_P(SaveKillTest, AFullDiskOrAFileSizeLimitDuringTheRollForwardLeavesItToALaterStart) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  ASSERT_EQ(this->sweep.PrepareRollForward(), "");
  ASSERT_FALSE(this->sweep.RollForwardCalls().empty());
  EXPECT_EQ(this->sweep.RollForwardFullDiskFrom(1), "") << this->RollCall(1);
  EXPECT_EQ(this->sweep.RollForwardFileSizeLimitOf(512), "");
}

TYPED_TEST_P(SaveKillTest, EverySaveCall) {
  const char* sweep = std::getenv("KILL_SWEEP");
  if (!sweep || std::string(sweep) != "all")
    GTEST_SKIP() << "the whole sweep runs by hand: bench/kill-sweep.sh";
  if (!testsupport::RunsWithFileCallKiller()) return;
  const testsupport::SaveKillSweep::Row row = this->sweep.Sweep([](int done, int total) {
    if (done % 10 == 0 || done == total) std::fprintf(stderr, "  %d of %d kill points\n", done, total);
  });
  // Lines for the script's table.
  std::printf("sweep-row|%s|%d|%d\n", row.program.c_str(), row.points, static_cast<int>(row.bad.size()));
  for (const std::string& bad : row.bad) std::printf("sweep-bad|%s|%s\n", row.program.c_str(), bad.c_str());
  std::printf("%s", testsupport::SaveKillSweep::Table({row}).c_str());
  EXPECT_TRUE(row.bad.empty());
}

REGISTER_TYPED_TEST_SUITE_P(SaveKillTest, TheSaveWritesSpilledEditsAndEveryPartOfTheProjectInOneTransaction,
                            AKillAtAChosenPointLeavesTheOldOrTheNewProjectWithoutAQuestion,
                            AnOfferDeclinedBeforeDoesNotUndoTwoLaterSaves,
                            AFullDiskOrAFileSizeLimitDuringTheSaveStoresAllOrNothing,
                            AKillDuringTheRollForwardStillFinishesTheSaveSilently,
                            AFullDiskOrAFileSizeLimitDuringTheRollForwardLeavesItToALaterStart,
                            EverySaveCall);

}  // namespace save_kill_tests

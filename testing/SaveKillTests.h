#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FileCallKill.h"
#include "FileCallKillTest.h"
#include "SaveKillSweep.h"
#include "TempFolder.h"

// The kill tests of a program's own save (SaveKillSweep.h), instantiated by each program with its
// traits: Make(root), the program's save on a project in root, and StagedFolders(), the folders
// of photos and attachments its save carries over. A short run kills at a few chosen points; the
// whole sweep runs with KILL_SWEEP=all (bench/kill-sweep.sh).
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

  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep{Traits::Make(folder / "run")};
};

TYPED_TEST_SUITE_P(SaveKillTest);

TYPED_TEST_P(SaveKillTest, TheSaveWritesSpilledEditsAndEveryPartOfTheProject) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  EXPECT_TRUE(this->sweep.Spilled()) << "the edits reached the working database before the save";
  EXPECT_NE(this->sweep.StoredRename(), 0) << "the database is renamed over the stored one";
  for (const std::string& staged : TypeParam::StagedFolders())
    EXPECT_NE(this->sweep.FirstCall({" " + this->sweep.StoredText() + "/" + staged + "/"}), 0) << staged;
}

TYPED_TEST_P(SaveKillTest, YesAfterAKillStoresTheOldOrTheNewProjectWhole) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const auto points = this->sweep.ChosenPoints(TypeParam::StagedFolders());
  const auto chosen = [&points](const std::string& name) {
    return std::any_of(points.begin(), points.end(), [&](const auto& point) { return point.name == name; });
  };
  EXPECT_TRUE(chosen("first page write of the working database"));
  EXPECT_TRUE(chosen("rename over the stored database"));
  for (const auto& point : points)
    EXPECT_EQ(this->sweep.KillAndRecover(point.call), "") << point.name << ": " << this->Call(point.call);
}

TYPED_TEST_P(SaveKillTest, AnOfferDeclinedBeforeDoesNotUndoTwoLaterSaves) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const int rename = this->sweep.StoredRename();
  ASSERT_NE(rename, 0);
  EXPECT_EQ(this->sweep.KillDeclineSaveTwiceRecover(rename), "") << this->Call(rename);
}

TYPED_TEST_P(SaveKillTest, AKillAfterTheProjectIsStoredLeavesNothingToOfferAgain) {
  if (!testsupport::RunsWithFileCallKiller()) return;
  const int last = static_cast<int>(this->sweep.SaveCalls().size());
  ASSERT_GT(last, this->sweep.LastStoredCall()) << "the save ends on the working copy's mark";
  EXPECT_EQ(this->sweep.KillAfterStored(last), "") << this->Call(last);
}

TYPED_TEST_P(SaveKillTest, EverySaveCall) {
  const char* sweep = std::getenv("KILL_SWEEP");
  if (!sweep || std::string(sweep) != "all") GTEST_SKIP() << "the whole sweep runs by hand: bench/kill-sweep.sh";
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

REGISTER_TYPED_TEST_SUITE_P(SaveKillTest, TheSaveWritesSpilledEditsAndEveryPartOfTheProject,
                            YesAfterAKillStoresTheOldOrTheNewProjectWhole,
                            AnOfferDeclinedBeforeDoesNotUndoTwoLaterSaves,
                            AKillAfterTheProjectIsStoredLeavesNothingToOfferAgain, EverySaveCall);

}  // namespace save_kill_tests

/*
 * Drives the undo and redo stacks with short scripts and checks the order in which records run,
 * the size of both stacks and the journal. NoteUndo records write to one shared trail, which shows
 * the order. The stacks and the command manager are single instances that outlive a test, so the
 * fixture empties the one and restarts the other around each test. Further tests cover the
 * returned outcome and the broadcasts that empty the history.
 */
#include "UndoStacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CStdioFileEx.h"
#include "JournalLines.h"
#include "TempDir.h"
#include "WayfarnHubCodes.h"
#include "cmdMgr.h"
#include "utMsgHub.h"

namespace {

// Writes "undo X" or "redo X" into the shared trail.
class NoteUndo : public UndoObj_V {
 public:
  NoteUndo(std::string name, std::vector<std::string>& trail) : m_name(std::move(name)), m_trail(trail) {}
  void Undo() override { m_trail.push_back("undo " + m_name); }
  void Redo() override { m_trail.push_back("redo " + m_name); }

 private:
  std::string m_name;
  // Held by reference, so the trail must outlive each record still on a stack.
  std::vector<std::string>& m_trail;
};

class UndoStacksTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    journal_ = tempPath() / "journal.txt";
    cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
    stacks().ClearUndoStacks();
  }
  void TearDown() override {
    // The records refer to trail_, a member of this fixture, so none may stay on the stacks once
    // the fixture is gone.
    stacks().ClearUndoStacks();
    cmdMgr_C::Instance().Start(nullptr, nullptr);
  }
  static UndoStacks& stacks() { return UndoStacks::Instance(); }
  void Push(const std::string& name) { stacks().PushUndo(std::make_unique<NoteUndo>(name, trail_)); }
  // Runs a script of "A" (push A), "G2" (group of the last two), "u" (undo), "r" (redo).
  void Run(const std::vector<std::string>& steps) {
    // Whatever is not "u", "r" or a word starting with G is pushed as a record of that name, so a
    // record in a script cannot use those names.
    for (const std::string& step : steps) {
      if (step == "u") {
        stacks().UndoCmd();
      } else if (step == "r") {
        stacks().RedoCmd();
      } else if (step[0] == 'G') {
        stacks().PushGroup(std::stoi(step.substr(1)));
      } else {
        Push(step);
      }
    }
  }

  std::filesystem::path journal_;
  std::vector<std::string> trail_;
};

TEST_F(UndoStacksTest, StacksFollowTheEditHistory) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> trail;  // what the records did
    // A group adds one record to those it joins: A, B and G2 make 3, and a group of three undone
    // puts 4 on the redo stack. A group of one adds none.
    int undo;  // records on the stacks, a group's own record included
    int redo;
    std::vector<std::string> journal;
  };
  // An edit after an undo drops the older records too: A, B, undo, C leaves only C, not A and C.
  // The same holds when a redo has already emptied the redo stack, as in the second case. A group
  // undoes its members from last to first and redoes them from first to last. An undo or redo that
  // finds nothing writes no journal line, so A with two undos gives a single "undo();".
  const Case cases[] = {
      {"edit after undo drops the history", {"A", "B", "u", "C"}, {"undo B"}, 1, 0, {"undo();"}},
      {"edit after undo and redo still drops it", {"A", "u", "r", "B"}, {"undo A", "redo A"}, 1, 0,
       {"undo();", "redo();"}},
      {"second undo finds nothing", {"A", "u", "u"}, {"undo A"}, 0, 1, {"undo();"}},
      {"redo on an empty stack does nothing", {"A", "r"}, {}, 1, 0, {}},
      {"group of two undone and redone as one", {"A", "B", "G2", "u", "r"},
       {"undo B", "undo A", "redo A", "redo B"}, 3, 0, {"undo();", "redo();"}},
      {"group of three", {"A", "B", "C", "G3", "u"}, {"undo C", "undo B", "undo A"}, 0, 4, {"undo();"}},
      {"a group of one is the record itself", {"A", "G1", "u"}, {"undo A"}, 0, 1, {"undo();"}},
      {"group below a later edit", {"A", "B", "G2", "C", "u", "u"}, {"undo C", "undo B", "undo A"}, 0, 4,
       {"undo();", "undo();"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case, because the stacks and the journal would otherwise carry over from
    // the case before.
    SetUp();
    trail_.clear();
    Run(c.steps);
    EXPECT_EQ(trail_, c.trail);
    EXPECT_EQ(stacks().UndoCount(), c.undo);
    EXPECT_EQ(stacks().RedoCount(), c.redo);
    EXPECT_EQ(testsupport::JournalLines(journal_), c.journal);
  }
}

TEST_F(UndoStacksTest, OutcomeTellsWhetherARecordRan) {
  // Status 0 means there was nothing to run, 1 that a record ran.
  EXPECT_EQ(stacks().UndoCmd()->status, 0);
  EXPECT_EQ(stacks().RedoCmd()->status, 0);
  Push("A");
  const cmdResult_S* undone = stacks().UndoCmd();
  EXPECT_EQ(undone->status, 1);
  ASSERT_NE(undone->result.GetObject(), nullptr);
  EXPECT_EQ(testsupport::JsonText(undone->result), " { \"return\" : \"true\" } ");
  EXPECT_TRUE(stacks().CanRedo());
  EXPECT_FALSE(stacks().CanUndo());
}

TEST_F(UndoStacksTest, ClosingOrChangingTheTripEmptiesBothStacks) {
  for (const int32_t code : {kHubTripChanged, kPrjHubProjectClosed}) {
    SCOPED_TRACE(code);
    Push("A");
    Push("B");
    // Leaves A on the undo stack and B on the redo stack, so the broadcast has to empty both.
    stacks().UndoCmd();
    GetPrjMsgHub().Broadcast(0, code, nullptr);
    EXPECT_FALSE(stacks().CanUndo());
    EXPECT_FALSE(stacks().CanRedo());
  }
  // Other codes leave the history alone.
  Push("A");
  int32_t zero = 0;
  GetPrjMsgHub().Broadcast(0, kHubContentChanged, &zero);
  EXPECT_TRUE(stacks().CanUndo());
}

}  // namespace

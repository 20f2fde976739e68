/*
 * Checks the undo and redo stacks by watching what their records do. The tests push NamedUndo
 * records, which write into the fixture's log when they are undone, redone or deleted, step with
 * UndoCmd and RedoCmd, and compare that log, the stack sizes and the lines of the journal file.
 * The stacks and the command manager are shared by the whole program, so the fixture starts each
 * test with empty stacks and a new journal. Records refer to the log, so the stacks have to be
 * emptied while it still exists.
 */
#include "UndoStacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CStdioFileEx.h"
#include "TempDir.h"
#include "cmdMgr.h"
#include "utUtf8Text.h"
#include "utWString.h"

namespace {

// Records what was undone and redone, and when it was deleted.
struct UndoLog {
  std::vector<std::string> steps;
  // Filled by the destructors, so its order is the order in which the stacks let their records go.
  std::vector<std::string> deleted;
};

class NamedUndo : public UndoObj_V {
 public:
  NamedUndo(UndoLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  ~NamedUndo() override { m_log.deleted.push_back(m_name); }
  void Undo() override { m_log.steps.push_back("undo " + m_name); }
  void Redo() override { m_log.steps.push_back("redo " + m_name); }

 private:
  // A reference, so a record must not outlive the fixture's log.
  UndoLog& m_log;
  std::string m_name;
};

class UndoStacksTest : public testsupport::TempDirTest {
 protected:
  UndoStacksTest() : m_journal(tempPath() / "cmdLog.cmd") { StartJournal(); }
  // This body runs before the members are destroyed, so the records deleted here can still write
  // to log.
  ~UndoStacksTest() override {
    ClearUndoStacks();
    cmdMgr_C::Instance().Start(nullptr, nullptr);
  }

  // Empty stacks and a new journal.
  void StartJournal() {
    // Clearing comes first: deleting the old records adds their names to log.deleted, which the
    // next line wipes.
    ClearUndoStacks();
    log = {};
    cmdMgr_C::Instance().Start(m_journal.u16string().c_str(), nullptr);
  }
  void Push(const std::string& name) { PushUndo(std::make_unique<NamedUndo>(log, name)); }
  // Runs a script of "A" (push A), "G2" (one-line group of the last two), "u" (undo), "r" (redo).
  void Run(const std::vector<std::string>& steps) {
    // The script takes "u", "r" and a leading G for itself, so no record in a script can have such
    // a name; "G3" passes the count 3 to PushUndoGroup.
    for (const std::string& step : steps) {
      if (step == "u") {
        UndoCmd();
      } else if (step == "r") {
        RedoCmd();
      } else if (step[0] == 'G') {
        PushUndoGroup(std::stoi(step.substr(1)), GroupJournal::OneLine);
      } else {
        Push(step);
      }
    }
  }
  std::vector<std::string> JournalLines() const {
    std::vector<std::string> lines;
    CStdioFileEx file(m_journal.u16string().c_str(), CStdioFileEx::kModeRead | CStdioFileEx::kTypeText);
    utWString_C line;
    while (file.ReadString(line)) {
      // Empty lines are left out, so expected lists hold just the commands.
      if (!line.IsEmpty()) lines.push_back(utToUtf8(std::u16string_view(line.GetStr(), line.GetLength())));
    }
    return lines;
  }
  size_t JournalCount(const std::string& line) const {
    size_t count = 0;
    for (const std::string& written : JournalLines())
      if (written == line) ++count;
    return count;
  }

  UndoLog log;

 private:
  std::filesystem::path m_journal;
};

TEST_F(UndoStacksTest, AnEditAfterAnUndoDiscardsTheHistory) {
  struct Case {
    const char* name;
    bool redo;
    std::vector<std::string> deleted;  // undo stack from the top, then redo stack
  };
  // With the undo alone, A is on the undo stack and B on the redo stack, so A goes first. After
  // the redo both are on the undo stack with B on top, so B goes first.
  for (const Case& c : {Case{"undo, push", false, {"A", "B"}}, Case{"undo, redo, push", true, {"B", "A"}}}) {
    StartJournal();
    log = {};
    Push("A");
    Push("B");
    EXPECT_EQ(UndoCmd()->status, 1) << c.name;
    if (c.redo) {
      EXPECT_EQ(RedoCmd()->status, 1) << c.name;
    }
    Push("C");
    EXPECT_EQ(log.deleted, c.deleted) << c.name << ": both stacks emptied first";
    EXPECT_TRUE(CanUndo()) << c.name;
    EXPECT_FALSE(CanRedo()) << c.name;
    UndoCmd();
    EXPECT_FALSE(CanUndo()) << c.name << ": only C was on the stack";
    EXPECT_EQ(log.steps.back(), "undo C") << c.name;
  }
}

TEST_F(UndoStacksTest, PushWithoutUndoKeepsTheHistoryAndEmptiesRedo) {
  Push("A");
  Push("B");
  UndoCmd();
  EXPECT_TRUE(CanRedo());
  // Clearing deletes A and B and also forgets the undo, so pushing B2 leaves A2 in place.
  ClearUndoStacks();
  Push("A2");
  Push("B2");
  EXPECT_EQ(log.deleted, (std::vector<std::string>{"A", "B"}));
  UndoCmd();
  UndoCmd();
  EXPECT_EQ(log.steps, (std::vector<std::string>{"undo B", "undo B2", "undo A2"}));
}

TEST_F(UndoStacksTest, ABatchJournaledEachStepIsOneStepBothWays) {
  Push("A");
  Push("B");
  Push("C");
  // The batch record lies on top of the three it covers. One UndoCmd then journals four lines: its
  // own and one for each covered record.
  PushUndo(std::make_unique<MultiUndoObj_C>(3));
  const cmdResult_S* outcome = UndoCmd();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"undo C", "undo B", "undo A"}));
  EXPECT_FALSE(CanUndo());
  EXPECT_EQ(JournalCount("undo();"), 4u);
  log.steps.clear();
  EXPECT_EQ(RedoCmd()->status, 1);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"redo A", "redo B", "redo C"}));
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(JournalCount("redo();"), 4u);
  log.steps.clear();
  UndoCmd();
  EXPECT_EQ(log.steps.size(), 3u) << "the batch record is on top again";
}

TEST_F(UndoStacksTest, StacksFollowTheEditHistory) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> trail;  // what the records did
    int undo;  // records on the stacks, a group's own record included
    int redo;
    std::vector<std::string> journal;
  };
  // A group of two or more adds its own record: A, B and G2 make three, and undoing C and then
  // that group leaves four on the redo stack. G1 adds none. A one-line group journals a single
  // line however many records it steps through, and a step that finds nothing journals none.
  const Case cases[] = {
      {"edit after undo drops the history", {"A", "B", "u", "C"}, {"undo B"}, 1, 0, {"undo();"}},
      {"edit after undo and redo still drops it", {"A", "u", "r", "B"}, {"undo A", "redo A"}, 1, 0,
       {"undo();", "redo();"}},
      {"second undo finds nothing", {"A", "u", "u"}, {"undo A"}, 0, 1, {"undo();"}},
      {"redo on an empty stack does nothing", {"A", "r"}, {}, 1, 0, {}},
      {"one-line group of two undone and redone as one", {"A", "B", "G2", "u", "r"},
       {"undo B", "undo A", "redo A", "redo B"}, 3, 0, {"undo();", "redo();"}},
      {"one-line group of three", {"A", "B", "C", "G3", "u"}, {"undo C", "undo B", "undo A"}, 0, 4, {"undo();"}},
      {"a group of one is the record itself", {"A", "G1", "u"}, {"undo A"}, 0, 1, {"undo();"}},
      {"group below a later edit", {"A", "B", "G2", "C", "u", "u"}, {"undo C", "undo B", "undo A"}, 0, 4,
       {"undo();", "undo();"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartJournal();
    Run(c.steps);
    EXPECT_EQ(log.steps, c.trail);
    EXPECT_EQ(UndoCount(), c.undo);
    EXPECT_EQ(RedoCount(), c.redo);
    EXPECT_EQ(JournalLines(), c.journal);
  }
}

TEST_F(UndoStacksTest, AnEmptyStackDoesNothing) {
  // An empty stack gives the outcome Reset describes: status 0 and no result.
  for (cmdResult_S* (*step)() : {&UndoCmd, &RedoCmd}) {
    const cmdResult_S* outcome = step();
    EXPECT_EQ(outcome->status, 0);
    EXPECT_EQ(outcome->result.GetType(), utJsonValue_C::TypeNone);
  }
  EXPECT_TRUE(JournalLines().empty());
}

TEST_F(UndoStacksTest, StepsAnswerTrueAndTellTheBusyHook) {
  // Static, so the hook's lambda reaches it without a capture; cleared because it keeps its
  // content if the test runs again.
  static std::vector<bool> busy;
  busy.clear();
  SetUndoBusyHook([](bool on) { busy.push_back(on); });
  Push("A");
  const cmdResult_S* outcome = UndoCmd();
  // Taken off before the checks, so later tests do not call into this one.
  SetUndoBusyHook(nullptr);
  EXPECT_EQ(outcome->status, 1);
  const utWString_C text = outcome->result.ToText(u"", true);
  EXPECT_EQ(std::u16string(text.GetStr(), text.GetLength()), u" { \"return\" : \"true\" } ");
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(JournalLines(), (std::vector<std::string>{"undo();"}));
  EXPECT_TRUE(CanRedo());
  EXPECT_FALSE(CanUndo());
}

}  // namespace

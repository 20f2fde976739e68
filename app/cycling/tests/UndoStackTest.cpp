/*
 * Checks the undo and redo stacks through steps that log their name when they are undone, redone
 * or deleted. The stacks are shared by the whole process, so the fixture empties them before and
 * after each test, while a journal in the temporary folder shows which steps were recorded.
 */
#include "UndoStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandJournal.h"
#include "TempDir.h"

namespace {

// Records what was undone and redone, and when it was deleted.
struct UndoLog {
  std::vector<std::string> steps;
  std::vector<std::string> deleted;
};

class NamedUndo : public UndoObj_V {
 public:
  NamedUndo(UndoLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  ~NamedUndo() override { m_log.deleted.push_back(m_name); }
  void Undo() override { m_log.steps.push_back("undo " + m_name); }
  void Redo() override { m_log.steps.push_back("redo " + m_name); }

 private:
  // The log must outlive the step, since the destructor writes to it as well.
  UndoLog& m_log;
  std::string m_name;
};

class UndoStackTest : public testsupport::TempDirTest {
 protected:
  UndoStackTest() : journal(tempPath()) { ClearUndoStacks(); }
  // Runs before the members are destroyed, so steps still on the stacks write their deletion into
  // a live log.
  ~UndoStackTest() override { ClearUndoStacks(); }

  void Push(const std::string& name) { PushUndo(std::make_unique<NamedUndo>(log, name)); }

  UndoLog log;
  CommandJournal journal;
};

TEST_F(UndoStackTest, AnEditAfterAnUndoDiscardsTheHistory) {
  struct Case {
    const char* name;
    bool redo;
    std::vector<std::string> deleted;  // undo stack from the top, then redo stack
  };
  // Without a redo, A is left on the undo stack and B on the redo stack, so A goes first. With a
  // redo both are on the undo stack again and go from the top, B before A. The push of C discards
  // them either way.
  for (const Case& c : {Case{"undo, push", false, {"A", "B"}}, Case{"undo, redo, push", true, {"B", "A"}}}) {
    ClearUndoStacks();
    // Emptied after the stacks, because clearing them logs deletions too.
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

TEST_F(UndoStackTest, PushWithoutUndoKeepsTheHistoryAndEmptiesRedo) {
  Push("A");
  Push("B");
  UndoCmd();
  EXPECT_TRUE(CanRedo());
  ClearUndoStacks();
  Push("A2");
  Push("B2");
  // Both deletions come from the clearing, A from the undo stack and B from the redo stack; the
  // two pushes after it delete nothing.
  EXPECT_EQ(log.deleted, (std::vector<std::string>{"A", "B"}));
  UndoCmd();
  UndoCmd();
  EXPECT_EQ(log.steps, (std::vector<std::string>{"undo B", "undo B2", "undo A2"}));
}

TEST_F(UndoStackTest, ABatchIsOneStepBothWays) {
  Push("A");
  Push("B");
  Push("C");
  // The record covers the three steps below it, so one undo takes C, B and A back in that order.
  PushUndo(std::make_unique<MultiUndoObj_C>(3));
  const cmdResult_S* outcome = UndoCmd();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"undo C", "undo B", "undo A"}));
  EXPECT_FALSE(CanUndo());
  // Three steps and the batch record itself make 4.
  EXPECT_EQ(journal.Count("undo"), 4u);
  log.steps.clear();
  EXPECT_EQ(RedoCmd()->status, 1);
  EXPECT_EQ(log.steps, (std::vector<std::string>{"redo A", "redo B", "redo C"}));
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(journal.Count("redo"), 4u);
  log.steps.clear();
  UndoCmd();
  EXPECT_EQ(log.steps.size(), 3u) << "the batch record is on top again";
}

TEST_F(UndoStackTest, AnEmptyStackDoesNothing) {
  for (cmdResult_S* (*step)() : {&UndoCmd, &RedoCmd}) {
    const cmdResult_S* outcome = step();
    EXPECT_EQ(outcome->status, 0);
    EXPECT_EQ(outcome->result.GetType(), utJsonValue_C::TypeNone);
  }
  EXPECT_TRUE(journal.Lines().empty());
}

TEST_F(UndoStackTest, StepsAnswerTrueAndTellTheBusyHook) {
  // Static, so that the hook's lambda reaches it without a capture; it is emptied because it
  // outlives a run of the test.
  static std::vector<bool> busy;
  busy.clear();
  SetUndoBusyHook([](bool on) { busy.push_back(on); });
  Push("A");
  const cmdResult_S* outcome = UndoCmd();
  SetUndoBusyHook(nullptr);
  const utJsonValue_C::Object* object = outcome->result.GetObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(std::u16string(object->at(u"return").GetString()->GetStr()), u"true");
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(journal.Lines().size(), 1u);
}

}  // namespace

#pragma once

#include <cstdint>
#include <memory>

struct cmdResult_S;

// The program's undo and redo stacks of reversible edits and the named commands "undo" and
// "redo". A stack owns its records and destroys each one, snapshots included, when it drops it.
// After an undo step the next new record empties both stacks first (the reset flag), so an edit
// after undoing discards the whole history. User-interface thread only.

// One reversible edit.
class UndoObj_V {
 public:
  UndoObj_V() = default;
  virtual ~UndoObj_V() = default;
  UndoObj_V(const UndoObj_V&) = delete;
  UndoObj_V& operator=(const UndoObj_V&) = delete;

  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// How a group's nested steps are journaled: each as a full UndoCmd/RedoCmd with its own line, or
// only the group's one line, so that a replay undoes the group once.
enum class GroupJournal { EachStep, OneLine };

// Closes a batch: its one undo step undoes the count records pushed before it (newest first), its
// redo repeats them oldest first. It leaves its stack before its step runs, so it lands above the
// records it moved.
class MultiUndoObj_C : public UndoObj_V {
 public:
  explicit MultiUndoObj_C(int32_t count, GroupJournal journal = GroupJournal::EachStep)
      : m_count(count), m_journal(journal) {}
  int32_t GetCount() const { return m_count; }
  void Undo() override;
  void Redo() override;

 private:
  int32_t m_count;
  GroupJournal m_journal;
};

// One undo step, journaled "undo": the top record is undone and moved onto the redo stack. Status
// 1 "true"; status 0 with an empty result and no journal line when there is nothing to undo.
cmdResult_S* UndoCmd();
// One redo step, journaled "redo", the same way back. The reset flag is not touched.
cmdResult_S* RedoCmd();
// Puts a new record on the undo stack, which takes it, and empties the redo stack.
void PushUndo(std::unique_ptr<UndoObj_V> record);
// Pushes a MultiUndoObj_C over the count records pushed just before, when count is over 1.
void PushUndoGroup(int32_t count, GroupJournal journal);
void ClearUndoStacks();
void ClearRedoStack();
bool CanUndo();
bool CanRedo();
// Records on the stacks: a group's own record and each of its records.
int32_t UndoCount();
int32_t RedoCount();

// Told true before and false after an undo or redo step's work: the user interface shows its wait
// cursor meanwhile. Null for none.
using UndoBusyHook = void (*)(bool busy);
void SetUndoBusyHook(UndoBusyHook hook);

#pragma once

#include <cstdint>
#include <memory>

#include "UndoObj_V.h"
#include "cmdMgr.h"

// The program's undo and redo stacks, shared by every undoable edit. After an undo step the next
// new record empties both stacks first (the reset flag), so an edit after undoing discards the
// whole history. User-interface thread only.

// One undo step, journaled "undo": the top record is undone and moved onto the redo stack. Status
// 1 "true"; status 0 with an empty result and no journal line when there is nothing to undo.
cmdResult_S* UndoCmd();
// One redo step, journaled "redo", the same way back.
cmdResult_S* RedoCmd();
// Puts a new record on the undo stack, which takes it, and empties the redo stack.
void PushUndo(std::unique_ptr<UndoObj_V> record);
void ClearUndoStacks();
void ClearRedoStack();
bool CanUndo();
bool CanRedo();

// Told true before and false after an undo or redo step's work: the user interface shows its wait
// cursor meanwhile. Null for none.
using UndoBusyHook = void (*)(bool busy);
void SetUndoBusyHook(UndoBusyHook hook);

// Closes a batch: its one undo step undoes the count records pushed before it (newest first), its
// redo repeats them oldest first.
class MultiUndoObj_C : public UndoObj_V {
 public:
  explicit MultiUndoObj_C(int32_t count) : m_count(count) {}
  int32_t GetCount() const { return m_count; }
  void Undo() override;
  void Redo() override;

 private:
  int32_t m_count;
};

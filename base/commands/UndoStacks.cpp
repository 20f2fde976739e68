#include "UndoStacks.h"

#include <vector>

#include "cmdOutcome.h"

namespace {

using Stack = std::vector<std::unique_ptr<UndoObj_V>>;

struct UndoState {
  Stack undo;
  Stack redo;
  bool reset = false;
  UndoBusyHook busy = nullptr;
};

UndoState& State() {
  static UndoState state;
  return state;
}

// Newest first, as the records were made on top of each other.
void DeleteStack(Stack& stack) {
  while (!stack.empty()) stack.pop_back();
}

// The busy hook around one step.
class BusyScope {
 public:
  BusyScope() {
    if (State().busy) State().busy(true);
  }
  ~BusyScope() {
    if (State().busy) State().busy(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// Takes the top record of from, runs its undo or redo and puts it on top of to; false when from
// is empty. The record is put only after its own step returned, so a group lands above the
// records it moved.
bool Move(Stack& from, Stack& to, bool undo) {
  if (from.empty()) return false;
  std::unique_ptr<UndoObj_V> record = std::move(from.back());
  from.pop_back();
  if (undo) {
    record->Undo();
  } else {
    record->Redo();
  }
  to.push_back(std::move(record));
  return true;
}

// One journaled step: status 0 and no line on an empty stack.
cmdResult_S* Step(cmdResult_S& outcome, const char16_t* name, Stack& from, Stack& to, bool undo) {
  cmdOutcome::Reset(outcome);
  if (from.empty()) return &outcome;
  BusyScope busy;
  cmdOutcome::Journal(name);
  Move(from, to, undo);
  return cmdOutcome::Finish(outcome, 1, true);
}

}  // namespace

cmdResult_S* UndoCmd() {
  static cmdResult_S outcome;
  UndoState& state = State();
  cmdResult_S* result = Step(outcome, u"undo", state.undo, state.redo, true);
  if (result->status == 1) state.reset = true;
  return result;
}

cmdResult_S* RedoCmd() {
  static cmdResult_S outcome;
  UndoState& state = State();
  return Step(outcome, u"redo", state.redo, state.undo, false);
}

void MultiUndoObj_C::Undo() {
  UndoState& state = State();
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_journal == GroupJournal::EachStep) {
      UndoCmd();
    } else {
      Move(state.undo, state.redo, true);
    }
  }
}

void MultiUndoObj_C::Redo() {
  UndoState& state = State();
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_journal == GroupJournal::EachStep) {
      RedoCmd();
    } else {
      Move(state.redo, state.undo, false);
    }
  }
}

void PushUndo(std::unique_ptr<UndoObj_V> record) {
  if (!record) return;
  UndoState& state = State();
  if (state.reset) ClearUndoStacks();
  state.undo.push_back(std::move(record));
  ClearRedoStack();
  state.reset = false;
}

void PushUndoGroup(int32_t count, GroupJournal journal) {
  if (count > 1) PushUndo(std::make_unique<MultiUndoObj_C>(count, journal));
}

void ClearUndoStacks() {
  DeleteStack(State().undo);
  ClearRedoStack();
  State().reset = false;
}

void ClearRedoStack() { DeleteStack(State().redo); }

bool CanUndo() { return !State().undo.empty(); }
bool CanRedo() { return !State().redo.empty(); }
int32_t UndoCount() { return static_cast<int32_t>(State().undo.size()); }
int32_t RedoCount() { return static_cast<int32_t>(State().redo.size()); }

void SetUndoBusyHook(UndoBusyHook hook) { State().busy = hook; }

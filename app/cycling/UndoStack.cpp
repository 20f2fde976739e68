#include "UndoStack.h"

#include "CmdOutcome.h"

namespace {

struct UndoState {
  UndoObj_V* undoTop = nullptr;
  UndoObj_V* redoTop = nullptr;
  bool reset = false;
  UndoBusyHook busy = nullptr;
};

UndoState& State() {
  static UndoState state;
  return state;
}

void DeleteStack(UndoObj_V*& top) {
  while (top) {
    UndoObj_V* record = top;
    top = record->next;
    delete record;
  }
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

// Takes the top of one stack, runs the step on it and puts it on the other stack. The record is
// moved only after its own step returned, so a batch record lands above the records it moved.
template <typename Step>
cmdResult_S* MoveTop(cmdResult_S& outcome, const char16_t* name, UndoObj_V*& from, UndoObj_V*& to, Step step) {
  ResetOutcome(outcome);
  if (!from) return &outcome;
  BusyScope busy;
  JournalCall(name);
  UndoObj_V* record = from;
  from = record->next;
  record->next = nullptr;
  step(*record);
  record->next = to;
  to = record;
  return FinishOutcome(outcome, 1, true);
}

}  // namespace

cmdResult_S* UndoCmd() {
  static cmdResult_S outcome;
  UndoState& state = State();
  cmdResult_S* result = MoveTop(outcome, u"undo", state.undoTop, state.redoTop, [](UndoObj_V& r) { r.Undo(); });
  if (result->status == 1) state.reset = true;
  return result;
}

cmdResult_S* RedoCmd() {
  static cmdResult_S outcome;
  UndoState& state = State();
  return MoveTop(outcome, u"redo", state.redoTop, state.undoTop, [](UndoObj_V& r) { r.Redo(); });
}

void PushUndo(std::unique_ptr<UndoObj_V> record) {
  if (!record) return;
  UndoState& state = State();
  if (state.reset) ClearUndoStacks();
  UndoObj_V* added = record.release();
  added->next = state.undoTop;
  state.undoTop = added;
  ClearRedoStack();
  state.reset = false;
}

void ClearUndoStacks() {
  DeleteStack(State().undoTop);
  ClearRedoStack();
  State().reset = false;
}

void ClearRedoStack() { DeleteStack(State().redoTop); }

bool CanUndo() { return State().undoTop != nullptr; }
bool CanRedo() { return State().redoTop != nullptr; }

void SetUndoBusyHook(UndoBusyHook hook) { State().busy = hook; }

void MultiUndoObj_C::Undo() {
  for (int32_t i = 0; i < m_count; ++i) UndoCmd();
}

void MultiUndoObj_C::Redo() {
  for (int32_t i = 0; i < m_count; ++i) RedoCmd();
}

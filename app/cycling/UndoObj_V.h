#pragma once

// One undoable edit on the undo or redo stack (UndoStack.h), which owns it. A record names the
// objects it touches by record identifier, never by pointer, and owns everything it keeps.
class UndoObj_V {
 public:
  UndoObj_V() = default;
  virtual ~UndoObj_V() = default;
  UndoObj_V(const UndoObj_V&) = delete;
  UndoObj_V& operator=(const UndoObj_V&) = delete;

  virtual void Undo() = 0;
  virtual void Redo() = 0;

  // The record below this one on its stack; null at the bottom.
  UndoObj_V* next = nullptr;
};

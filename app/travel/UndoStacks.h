#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct cmdResult_S;

// A reversible map edit. Its stack owns it and destroys it, snapshots included, when it drops it.
class UndoObj_V {
 public:
  virtual ~UndoObj_V() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// The count records pushed just before it, run as one. It leaves its stack first, so its undo
// takes the records below it and its redo brings them back in the order they were made.
class MultiUndoObj_C : public UndoObj_V {
 public:
  explicit MultiUndoObj_C(int32_t count) : m_count(count) {}
  void Undo() override;
  void Redo() override;

 private:
  int32_t m_count;
};

// The program's undo and redo stacks of map edits and the named commands "undo" and "redo". Both
// stacks are emptied whenever a trip closes or another one opens, so no record reaches the objects
// of another trip. User-interface thread only.
class UndoStacks {
 public:
  static UndoStacks& Instance();

  UndoStacks(const UndoStacks&) = delete;
  UndoStacks& operator=(const UndoStacks&) = delete;

  // Puts the record on top of the undo stack and drops the redo stack; after an undo the first
  // new edit drops the whole history first.
  void PushUndo(std::unique_ptr<UndoObj_V> record);
  // Pushes a MultiUndoObj_C over the count records pushed just before, when count is over 1.
  void PushGroup(int32_t count);
  // Status 0 without a record, else 1 "true" after one journal line "undo" ("redo"), also for a
  // group.
  cmdResult_S* UndoCmd();
  cmdResult_S* RedoCmd();
  void ClearUndoStacks();
  void ClearRedoStack();
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  // Records on the stacks: a group's own record and each of its records.
  int32_t UndoCount() const { return static_cast<int32_t>(m_undo.size()); }
  int32_t RedoCount() const { return static_cast<int32_t>(m_redo.size()); }

 private:
  friend class MultiUndoObj_C;
  using Stack = std::vector<std::unique_ptr<UndoObj_V>>;

  UndoStacks();
  ~UndoStacks();
  static int32_t OnHub(int32_t sender, int32_t code, void* param, void* user);
  // Moves the top record of from onto to, running its undo or redo; false when from is empty.
  static bool Move(Stack& from, Stack& to, bool undo);

  Stack m_undo;
  Stack m_redo;
  bool m_undoneSincePush = false;
  int32_t m_listener = 0;
};

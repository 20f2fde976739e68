/*
 * Keeps map edits on two stacks and moves records between them, running each one's undo or redo on
 * the way. A group is a record of its own on top of its members, and running it calls back into
 * the same move for each of them. Hub messages about a changed or closed trip empty both stacks.
 */
#include "UndoStacks.h"

#include "WayfarnHubCodes.h"
#include "cmdOutcome.h"
#include "utMsgHub.h"

// The nested runs write no journal line: a replay of the group's one line undoes it once.
void MultiUndoObj_C::Undo() {
  UndoStacks& stacks = UndoStacks::Instance();
  for (int32_t i = 0; i < m_count; ++i) UndoStacks::Move(stacks.m_undo, stacks.m_redo, true);
}

void MultiUndoObj_C::Redo() {
  UndoStacks& stacks = UndoStacks::Instance();
  for (int32_t i = 0; i < m_count; ++i) UndoStacks::Move(stacks.m_redo, stacks.m_undo, false);
}

UndoStacks& UndoStacks::Instance() {
  static UndoStacks stacks;
  return stacks;
}

UndoStacks::UndoStacks() { m_listener = GetPrjMsgHub().Register(&UndoStacks::OnHub, this); }

UndoStacks::~UndoStacks() { GetPrjMsgHub().Unregister(m_listener); }

int32_t UndoStacks::OnHub(int32_t, int32_t code, void*, void* user) {
  if (code == kHubTripChanged || code == kPrjHubProjectClosed) static_cast<UndoStacks*>(user)->ClearUndoStacks();
  return 0;
}

bool UndoStacks::Move(Stack& from, Stack& to, bool undo) {
  if (from.empty()) return false;
  // The record leaves its stack before it runs, as a group needs its members on top. With a, b and
  // a group of 2, undo takes off the group, moves b and a to the redo stack and puts the group
  // above them; redo then restores a, b, group.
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

void UndoStacks::PushUndo(std::unique_ptr<UndoObj_V> record) {
  // The flag is set by an undo and survives a redo, so an edit after undo and redo also clears the
  // history.
  if (m_undoneSincePush) ClearUndoStacks();
  m_undo.push_back(std::move(record));
  ClearRedoStack();
  m_undoneSincePush = false;
}

void UndoStacks::PushGroup(int32_t count) {
  if (count > 1) PushUndo(std::make_unique<MultiUndoObj_C>(count));
}

cmdResult_S* UndoStacks::UndoCmd() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (m_undo.empty()) return &outcome;
  cmdOutcome::Journal(u"undo");
  Move(m_undo, m_redo, true);
  m_undoneSincePush = true;
  return cmdOutcome::Done(outcome, true);
}

cmdResult_S* UndoStacks::RedoCmd() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (m_redo.empty()) return &outcome;
  cmdOutcome::Journal(u"redo");
  Move(m_redo, m_undo, false);
  return cmdOutcome::Done(outcome, true);
}

void UndoStacks::ClearUndoStacks() {
  // Newest first, as the records were made on top of each other.
  while (!m_undo.empty()) m_undo.pop_back();
  ClearRedoStack();
  m_undoneSincePush = false;
}

void UndoStacks::ClearRedoStack() {
  while (!m_redo.empty()) m_redo.pop_back();
}

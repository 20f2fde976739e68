#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

#include "PendingEdits.h"
#include "utWString.h"

// Commits the open project into its working copy shortly after each confirmed edit, so that a kill
// or a power cut afterwards loses nothing the user confirmed, while the stored project waits for a
// save. Edits in quick succession share one commit. No commit runs while a save or a long command
// runs (Hold): it follows as soon as that has ended, unless a save's own commit took the edits along. A failed
// commit is told once, and again only after a commit went through. Lives on the interface thread,
// with the project's store; so does everything that calls it.
class EditCommitter {
 public:
  // Marks the working copy as unsaved work and commits the project into it; false, with the file
  // and SQLite's reason in failure, when the commit failed.
  using Commit = std::function<bool(utWString_C& failure)>;
  using Tell = std::function<void(const utWString_C& failure)>;

  // The time from an edit to its commit, while no further edit comes.
  static constexpr int kDelayMs = 400;

  explicit EditCommitter(Commit commit);
  EditCommitter(const EditCommitter&) = delete;
  EditCommitter& operator=(const EditCommitter&) = delete;

  // Where a failed commit is told (unset: nowhere).
  void SetTell(Tell tell) { m_tell = std::move(tell); }
  // An edit was confirmed: its commit runs after kDelayMs without a further edit.
  void Edited();
  // Follows a program's modified flag: set by a confirmed edit (Edited); cleared, there is nothing to
  // commit (a save took the edits, or they were given up or undone: Settled).
  void FollowModified(bool modified);
  // The edits so far are about to be committed (by a save, a quit), or were given up: none waits
  // any more.
  void Settled();
  // An edit waits for its commit: also one confirmed while a save ran, after the save's commit.
  bool Pending() const { return m_covered != m_edits; }

  // Held by a save, a copy or an export for as long as it runs (its progress window lets the timers
  // run), and by a command whose edits are committed only once it ended whole (an import); nested
  // holds count. Windows keep their pending edits meanwhile (PendingEdits).
  using Hold = PendingEdits::Freeze;
  static bool Held() { return PendingEdits::Frozen(); }

 private:
  void Run();
  // The last hold has ended: an edit that waits is committed at once.
  void Thawed();

  Commit m_commit;
  Tell m_tell;
  QTimer m_timer;
  uint64_t m_edits = 0;
  uint64_t m_covered = 0;
  bool m_told = false;
  PendingEdits::Member m_thaw;
};

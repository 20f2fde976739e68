#pragma once

#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "utWString.h"

// Commits the open project into its working copy shortly after each confirmed edit, so that a kill
// or a power cut afterwards loses nothing the user confirmed, while the stored project waits for a
// save. Edits in quick succession share one commit. No commit runs while a save or a long command
// runs (Hold): it follows once that has ended, unless a save's own commit took the edits along. A failed
// commit is told once, and again only after a commit went through. Lives on the interface thread,
// with the project's store.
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
  // any more. Any thread.
  void Settled();
  // An edit waits for its commit.
  bool Pending() const { return m_covered.load() != m_edits.load(); }

  // Held by a save for as long as it runs (its progress window lets the timer run), also on a
  // worker thread, and by a command whose edits are committed only once it ended whole (an
  // import); nested holds count. A hold taken while a commit runs waits for its end.
  class Hold {
   public:
    Hold() {
      const std::lock_guard<std::mutex> committing(s_commit);
      ++s_holds;
    }
    ~Hold() { --s_holds; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
  static bool Held() { return s_holds.load() > 0; }

 private:
  void Run();

  Commit m_commit;
  Tell m_tell;
  QTimer m_timer;
  std::atomic<uint64_t> m_edits{0};
  std::atomic<uint64_t> m_covered{0};
  bool m_told = false;
  static inline std::atomic<int> s_holds{0};
  // Held by a commit from its check of the holds to its end.
  static inline std::mutex s_commit;
};

/*
 * Counts edits and compares them with the count last covered; a single-shot timer, restarted by
 * each edit, leads to the commit.
 */
#include "EditCommitter.h"

EditCommitter::EditCommitter(Commit commit)
    : m_commit(std::move(commit)), m_thaw({}, [this] { Thawed(); }) {
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Run(); });
}

void EditCommitter::Edited() {
  ++m_edits;
  m_timer.start(kDelayMs);
}

void EditCommitter::Thawed() {
  if (Pending()) m_timer.start(0);
}

void EditCommitter::FollowModified(bool modified) {
  if (modified)
    Edited();
  else
    Settled();
}

void EditCommitter::Settled() {
  m_covered = m_edits;
  m_timer.stop();
}

void EditCommitter::Run() {
  if (!Pending()) return;
  // The end of the hold brings the commit (Thawed).
  if (Held()) return;
  // Before the commit, not after: an edit that arrives during it raises m_edits again and so stays
  // pending.
  Settled();
  utWString_C failure;
  const bool committed = m_commit(failure);
  if (committed) {
    m_told = false;
    return;
  }
  if (m_told) return;
  m_told = true;
  if (m_tell) m_tell(failure);
}

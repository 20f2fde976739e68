/*
 * Counts edits and lets a single-shot timer, restarted by each one, run the commit callback; an
 * edit is pending while the covered count differs from the edit count.
 */
#include "EditCommitter.h"

EditCommitter::EditCommitter(Commit commit) : m_commit(std::move(commit)) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Run(); });
}

void EditCommitter::Edited() {
  ++m_edits;
  m_timer.start();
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
  if (Held()) {
    m_timer.start();
    return;
  }
  // Taken before the commit, so an edit made while the callback runs still counts as pending.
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

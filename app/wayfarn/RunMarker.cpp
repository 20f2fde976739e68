/*
 * Tells a fresh start from a leftover marker by looking for the file before locking it.
 */
#include "wayfarn/RunMarker.h"

RunMarker::State RunMarker::Take(const std::filesystem::path& folder) {
  m_path = folder / "preRunningFile.tmp";
  std::error_code error;
  const bool existed = std::filesystem::exists(m_path, error);
  if (!m_lock.tryLock(m_path)) return State::kHeldByOther;
  return existed ? State::kStale : State::kFresh;
}

void RunMarker::Remove() {
  // An object that failed to take the lock must not delete the other holder's marker.
  if (!m_lock.isHeld()) return;
  m_lock.release();
  std::error_code error;
  std::filesystem::remove(m_path, error);
}

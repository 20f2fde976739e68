#pragma once

#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

// The page commands of a page window, in arrival order. A writer raises the busy counter before it
// takes the lock and lowers it after; the reader skips a whole pass while the counter is not 0, so
// a burst is taken off together after the writer has finished.
class CThreadCmdQueue {
 public:
  void Add(const QString& text);
  // The oldest command, or none while a writer is busy or nothing waits.
  std::optional<QString> Take();
  bool IsBusy() const { return m_busy.load() != 0; }
  bool IsEmpty() const;

 private:
  mutable std::mutex m_lock;
  std::deque<QString> m_commands;
  std::atomic<int32_t> m_busy{0};
};

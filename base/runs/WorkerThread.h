#pragma once

#include <atomic>
#include <functional>
#include <thread>

// One piece of work on a thread of its own, with the flag that asks it to stop. The thread that
// starts the run owns it (starts, stops, joins, destroys it); the work reads only its flag, and
// hands what it has for the owner over (HandOverQueue). The destructor asks the work to stop and
// waits for it; the owner must not hold a lock the work takes meanwhile.
class WorkerThread {
 public:
  // stop is set once the work should end.
  using Work_F = std::function<void(const std::atomic<bool>& stop)>;

  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Waits for the work before, then starts this one with its flag cleared.
  void Start(Work_F work);
  // Any thread: asks the work to stop; it ends at its next look at the flag.
  void Stop() { m_stop = true; }
  bool Stopping() const { return m_stop; }
  // Any thread: no work was started, or the last one returned; what it wrote is then visible.
  bool Ended() const { return m_ended; }
  // Waits for the work; nothing without one.
  void Join();

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_ended{true};
};

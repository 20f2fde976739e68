#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs a store's row writes on a thread of its own, one after the other in the order they were
// handed over. The thread is started by Start and ends with the writer. While a write runs, the
// writer's owner leaves what the write uses alone: it waits (Wait) before it uses it itself.
class vrkRowWriter_C {
 public:
  using Write_F = std::function<void()>;

  vrkRowWriter_C() = default;
  // Waits for the writes handed over and ends the thread.
  ~vrkRowWriter_C();
  vrkRowWriter_C(const vrkRowWriter_C&) = delete;
  vrkRowWriter_C& operator=(const vrkRowWriter_C&) = delete;

  // Starts the thread unless it runs; false when no thread could be had.
  bool Start();
  // Queues a write for the started thread, first waiting while kQueued writes wait.
  void Hand(Write_F write);
  // Returns once every write handed over has run.
  void Wait();
  // How many writes have run since the writer was made.
  size_t Ran();

 private:
  // Writes that wait at most; the one that runs is not counted.
  static constexpr size_t kQueued = 4;

  void Serve();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Write_F> m_waiting;
  bool m_running = false;
  bool m_stop = false;
  size_t m_ran = 0;
  std::thread m_thread;
};

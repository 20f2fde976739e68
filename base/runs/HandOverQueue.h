#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// Blocks that worker threads hand to the thread that owns what the blocks change (the interface
// thread), which runs them between its events in the order handed over. Handing over never waits
// for that thread.
class HandOverQueue {
 public:
  // Any thread.
  void Hand(std::function<void()> block);
  // The owning thread: runs the oldest block; false when there was none.
  bool RunNext();
  // The owning thread: every block handed over so far, oldest first, for the caller to run.
  std::vector<std::function<void()>> TakeAll();

 private:
  std::mutex m_lock;
  std::deque<std::function<void()>> m_blocks;
};

/*
 * A first-in, first-out queue under one mutex, which is held while the queue changes but not while
 * RunNext runs a block.
 */
#include "HandOverQueue.h"

#include <iterator>
#include <utility>

void HandOverQueue::Hand(std::function<void()> block) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_blocks.push_back(std::move(block));
}

bool HandOverQueue::RunNext() {
  std::function<void()> block;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_blocks.empty()) return false;
    block = std::move(m_blocks.front());
    m_blocks.pop_front();
  }
  // Outside the lock: the block may hand over more.
  block();
  return true;
}

// Blocks handed over while the caller runs these go into the emptied queue and need another call.
std::vector<std::function<void()>> HandOverQueue::TakeAll() {
  std::lock_guard<std::mutex> hold(m_lock);
  std::vector<std::function<void()>> blocks(std::make_move_iterator(m_blocks.begin()),
                                            std::make_move_iterator(m_blocks.end()));
  m_blocks.clear();
  return blocks;
}

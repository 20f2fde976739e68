#include "vrkRowWriter.h"

#include <system_error>
#include <utility>

vrkRowWriter_C::~vrkRowWriter_C() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

bool vrkRowWriter_C::Start() {
  if (m_thread.joinable()) return true;
  try {
    m_thread = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void vrkRowWriter_C::Hand(Write_F write) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_waiting.size() < kQueued; });
  m_waiting.push_back(std::move(write));
  lock.unlock();
  m_changed.notify_all();
}

void vrkRowWriter_C::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_waiting.empty() && !m_running; });
}

size_t vrkRowWriter_C::Ran() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ran;
}

void vrkRowWriter_C::Serve() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
    // The writes handed over run before the thread ends.
    if (m_waiting.empty()) return;
    Write_F write = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    lock.unlock();
    m_changed.notify_all();
    write();
    lock.lock();
    m_running = false;
    ++m_ran;
    m_changed.notify_all();
  }
}

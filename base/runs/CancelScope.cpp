/*
 * Keeps one flag pointer per thread. A scope puts its own in place and restores the former one at
 * its end, so the scopes of a thread must end in reverse order.
 */
#include "CancelScope.h"

#include <algorithm>
#include <thread>

namespace {

thread_local const std::atomic<bool>* t_cancel = nullptr;

// How often a pause looks at the flag.
constexpr std::chrono::milliseconds kPauseStep{20};

}  // namespace

CancelScope::CancelScope(const std::atomic<bool>* cancel) : m_previous(t_cancel) { t_cancel = cancel; }

CancelScope::~CancelScope() { t_cancel = m_previous; }

const std::atomic<bool>* CancelScope::Current() { return t_cancel; }

bool CancelScope::Cancelled() { return t_cancel != nullptr && t_cancel->load(); }

bool CancelScope::Pause(std::chrono::milliseconds span) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + span;
  for (;;) {
    // Looked at before the time, so a set flag gives false even for a zero span. A span of 50 ms
    // sleeps about 20, 20 and 10 ms.
    if (Cancelled()) return false;
    const Clock::time_point now = Clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<Clock::duration>(kPauseStep, end - now));
  }
}

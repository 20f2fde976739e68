#include "utClock.h"

#include <chrono>

namespace {

std::atomic<const utFixedClock_C*> g_fixed{nullptr};

}  // namespace

int64_t utClockNow() {
  if (const utFixedClock_C* fixed = g_fixed.load()) return fixed->Get();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

utFixedClock_C::utFixedClock_C(int64_t unixSeconds) : m_replaced(g_fixed.load()), m_seconds(unixSeconds) {
  g_fixed = this;
}

utFixedClock_C::~utFixedClock_C() { g_fixed = m_replaced; }

#pragma once

#include <atomic>
#include <cstdint>

// The wall clock that every "now" and "today" of the programs reads, in Unix seconds. It is the
// system clock unless a utFixedClock_C is in place.
int64_t utClockNow();

// Test hook: while it lives, utClockNow gives its time instead of the system clock's. Clocks nest;
// each puts back the clock it replaced.
class utFixedClock_C {
 public:
  explicit utFixedClock_C(int64_t unixSeconds);
  ~utFixedClock_C();
  utFixedClock_C(const utFixedClock_C&) = delete;
  utFixedClock_C& operator=(const utFixedClock_C&) = delete;

  void Set(int64_t unixSeconds) { m_seconds = unixSeconds; }
  int64_t Get() const { return m_seconds; }

 private:
  const utFixedClock_C* m_replaced;
  std::atomic<int64_t> m_seconds;
};

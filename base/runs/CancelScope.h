#pragma once

#include <atomic>
#include <chrono>

// While a scope lives, the long steps its thread takes (requests, programs it starts and waits
// for, pauses, file walks) end as soon as the flag is set, and none starts after. Scopes nest; the
// innermost counts.
class CancelScope {
 public:
  explicit CancelScope(const std::atomic<bool>* cancel);
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

  // The flag of the calling thread's innermost scope; null outside every scope.
  static const std::atomic<bool>* Current();
  // True once the flag of the calling thread's innermost scope is set.
  static bool Cancelled();
  // Waits for the span, or less once the flag is set; false then.
  static bool Pause(std::chrono::milliseconds span);

 private:
  const std::atomic<bool>* m_previous;
};

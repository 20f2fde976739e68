#pragma once

#include <atomic>

// While a scope lives, the requests its thread executes end as soon as the flag is set (an
// exchange that did not complete), and none starts after. Scopes nest; the innermost counts.
class HttpCancelScope {
 public:
  explicit HttpCancelScope(const std::atomic<bool>* cancel);
  ~HttpCancelScope();
  HttpCancelScope(const HttpCancelScope&) = delete;
  HttpCancelScope& operator=(const HttpCancelScope&) = delete;

  // The flag of the calling thread's innermost scope; null outside every scope.
  static const std::atomic<bool>* Current();

 private:
  const std::atomic<bool>* m_previous;
};

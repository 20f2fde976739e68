#pragma once

#include "TempDir.h"

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <source_location>
#include <string>
#include <thread>

namespace testsupport {

// A wait under way on this thread, while it lives: where the test waits and when its time is up.
// A ModalGuard fails the test when the thread is still held inside the wait's step well past that.
class PendingWait {
 public:
  PendingWait(std::source_location where, int timeoutMs);
  ~PendingWait();
  PendingWait(const PendingWait&) = delete;
  PendingWait& operator=(const PendingWait&) = delete;

  // The innermost wait of the calling thread; null outside every wait.
  static const PendingWait* Innermost();
  // What the innermost wait of that thread waits for (What), from any thread; empty outside waits.
  static std::string InnermostOf(std::thread::id thread);
  // "the wait at <file>:<line>".
  std::string What() const;
  // The event-loop level of the thread when the wait began.
  int LoopLevel() const { return m_loopLevel; }
  // True once the wait's time is up by more than `graceMs`.
  bool OverdueBy(int graceMs) const;

 private:
  std::source_location m_where;
  std::chrono::steady_clock::time_point m_deadline;
  int m_loopLevel;
  const PendingWait* m_outer;
};

// Saves a picture of the widget as a PNG file (a path in the test's temporary folder); true when
// written.
bool saveScreenshot(QWidget& widget, const std::filesystem::path& file);

// Asks pred() once a round and lets step(10) run the event loop for 10 ms between rounds, until
// pred() holds or the time-out passes; true when pred() held. A predicate that runs the event loop
// itself may change its answer between two calls, so its answer of the round is the one kept.
// `where` names the wait when a ModalGuard finds the thread held in it.
template <typename Pred, typename Step>
bool waitUntil(Pred pred, int timeoutMs, Step step,
               std::source_location where = std::source_location::current()) {
  const PendingWait pending(where, timeoutMs);
  for (int waited = 0;; waited += 10) {
    if (pred()) return true;
    if (waited >= timeoutMs) return false;
    step(10);
  }
}

// Fixture for widget tests: one QApplication for the whole test executable, made on first use
// (tests run with QT_QPA_PLATFORM=offscreen), plus a temporary folder per test.
class QtAppTest : public TempDirTest {
 protected:
  QtAppTest();

  static QApplication& app();
  // Runs the event loop until pred() is true or the time-out passes (waitUntil).
  template <typename Pred>
  static bool waitFor(Pred pred, int timeoutMs = 5000,
                      std::source_location where = std::source_location::current()) {
    return waitUntil(pred, timeoutMs, &processEvents, where);
  }

 private:
  static void processEvents(int ms);
};

}  // namespace testsupport

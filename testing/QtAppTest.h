#pragma once

#include "TempDir.h"

#include <QApplication>
#include <filesystem>

namespace testsupport {

// Saves a picture of the widget as a PNG file (a path in the test's temporary folder); true when
// written.
bool saveScreenshot(QWidget& widget, const std::filesystem::path& file);

// Asks pred() once a round and lets step(10) run the event loop for 10 ms between rounds, until
// pred() holds or the time-out passes; true when pred() held. A predicate that runs the event loop
// itself may change its answer between two calls, so its answer of the round is the one kept.
template <typename Pred, typename Step>
bool waitUntil(Pred pred, int timeoutMs, Step step) {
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
  static bool waitFor(Pred pred, int timeoutMs = 5000) {
    return waitUntil(pred, timeoutMs, &processEvents);
  }

 private:
  static void processEvents(int ms);
};

}  // namespace testsupport

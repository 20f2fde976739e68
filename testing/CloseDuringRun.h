#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "CPDlgThread.h"

namespace testsupport {

// What a close of a window asked for during a progress run left: whether the run ended by its
// Cancel, and whether the window was open after the close was asked and once the run had returned.
struct CloseDuringRun_S {
  bool cancelled = false;
  bool openAfterTheClose = false;
  bool openAfterTheRun = false;
};

// Runs a work that goes on until its Cancel, on a worker or on this thread between its blocks, and
// closes the window from the event loop once the run has begun.
inline CloseDuringRun_S CloseDuringRun(QWidget& window, bool onThisThread = false) {
  CloseDuringRun_S seen;
  {
    CPDlgThread progress;
    QTimer::singleShot(0, &window, [&window, &seen] {
      window.close();
      seen.openAfterTheClose = window.isVisible();
    });
    const auto work = [&progress, &seen] {
      while (!progress.IsCancelled()) {
        progress.BetweenBlocks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      seen.cancelled = true;
    };
    if (onThisThread)
      progress.RunHere(work);
    else
      progress.Run(work);
  }
  seen.openAfterTheRun = window.isVisible();
  return seen;
}

}  // namespace testsupport

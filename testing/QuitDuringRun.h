#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

namespace testsupport {

// Runs the application's own loop as a program's main does, starts the command in it (as a menu
// action would) and, once `quitWhen` holds (asked every 10 ms), asks the program to quit with
// `quit` (by default QCoreApplication::exit(0), which is what the signal handler does). Returns how
// long the loop went on after the quit was asked; the loop ends at the latest 30 s after it.
// A program's main window stays shown while its loop runs; without one, the close of the last
// other window (the progress window of an earlier run, lingering) would end the loop on its own.
inline std::chrono::milliseconds QuitDuringRun(const std::function<void()>& command,
                                               const std::function<bool()>& quitWhen,
                                               const std::function<void()>& quit = [] { QCoreApplication::exit(0); }) {
  using Clock = std::chrono::steady_clock;
  QWidget mainWindow;
  mainWindow.show();
  Clock::time_point asked{};
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!quitWhen()) return;
    watch.stop();
    asked = Clock::now();
    quit();
  });
  QTimer::singleShot(0, QCoreApplication::instance(), [&] {
    watch.start(10);
    command();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  limit.start(30000);
  QCoreApplication::exec();
  if (asked == Clock::time_point{}) return std::chrono::milliseconds::max();
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
}

}  // namespace testsupport

#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::exit(0), which ends every running event
// loop (a modal dialog's too), so a program asked to stop by the session or a test ends through
// its usual exit path. The signal handler only
// writes to a pipe; the quit runs on the GUI thread. One instance per process.
class QuitOnSignal : public QObject {
  Q_OBJECT
 public:
  explicit QuitOnSignal(QObject* parent = nullptr);
  ~QuitOnSignal() override;

  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;

  // False when the pipe or the handlers could not be installed.
  bool isActive() const { return notifier_ != nullptr; }
  // True once a signal asked the program to quit since the watch was made, so that the exit path
  // knows that nobody may be there to answer a box.
  static bool quitBySignal();

 private:
  void onSignal();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform

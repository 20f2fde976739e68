#pragma once

#include <QWidget>

#include "BlockedCloseWatch.h"

// A close of a main window asked for while a progress run (CPDlgThread) is under way ends the run
// as its Cancel does, and the window closes once the command that ran it has returned to the event
// loop, so the close is neither lost nor cuts the command short. The close box, which Qt drops
// while the run's progress window blocks the main window, counts as such a close. GUI thread only;
// the guard belongs to the window.
class RunCloseGuard {
 public:
  explicit RunCloseGuard(QWidget* window);
  RunCloseGuard(const RunCloseGuard&) = delete;
  RunCloseGuard& operator=(const RunCloseGuard&) = delete;

  // First in the window's closeEvent: true when a run is under way and the close is put off until
  // after it (the event is then to be ignored).
  bool PutOff();
  // Closes the window now when a close was put off; for a command that ends its run itself.
  void CloseAfterRun();

 private:
  QWidget* m_window;
  bool m_closeAfterRun = false;
  platform::BlockedCloseWatch m_closeBox;
};

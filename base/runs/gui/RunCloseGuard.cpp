#include "RunCloseGuard.h"

#include <QTimer>
#include <utility>

#include "CPDlg.h"
#include "CPDlgThread.h"

RunCloseGuard::RunCloseGuard(QWidget* window) : m_window(window), m_closeBox(window, [this] { PutOff(); }) {}

bool RunCloseGuard::PutOff() {
  CPDlgThread* run = CPDlgThread::Running();
  if (!run) return false;
  run->Dialog()->reject();
  if (!std::exchange(m_closeAfterRun, true)) {
    // A command that knows where its run ends calls CloseAfterRun there; for the others the close
    // comes once the command has returned to the event loop.
    run->AfterWork([this] { QTimer::singleShot(0, m_window, [this] { CloseAfterRun(); }); });
  }
  return true;
}

void RunCloseGuard::CloseAfterRun() {
  if (std::exchange(m_closeAfterRun, false)) m_window->close();
}

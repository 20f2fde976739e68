#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>

#include "CPDlg.h"
#include "CPDlgThread.h"
#include "FileLock.h"

namespace testsupport {

// Watches, from the interface thread's timer, a save that waits behind its progress window for a
// lock another program holds: every 10 ms of a run under way it counts a tick and notes the
// window's second line; once that line says something (or after 500 ticks) the other program lets
// the lock go.
class LockWaitWatch {
 public:
  explicit LockWaitWatch(platform::FileLock& otherProgram) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, &otherProgram] {
      if (CPDlgThread::Running() == nullptr) return;
      if (CPDlg* dialog = CPDlgThread::Running()->Dialog()) m_shown = dialog->textLine2()->text();
      ++m_ticks;
      if (!m_shown.isEmpty() || m_ticks == 500) otherProgram.release();
    });
    m_timer.start(10);
  }

  // Ticks of the interface thread during the run.
  int Ticks() const { return m_ticks; }
  // What the window said about the wait.
  const QString& Shown() const { return m_shown; }

 private:
  QTimer m_timer;
  int m_ticks = 0;
  QString m_shown;
};

}  // namespace testsupport

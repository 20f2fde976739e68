/*
 * Calls directly on the GUI thread, where a blocking queued call would deadlock.
 */
#include "GuiHandOver.h"

#include <QApplication>
#include <QThread>

void RunOnGuiThread(const std::function<void()>& work) {
  if (QThread::currentThread() == qApp->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
}

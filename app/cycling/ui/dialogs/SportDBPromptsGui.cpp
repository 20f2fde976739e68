#include "SportDBPromptsGui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <memory>

#include "CPDlgModeless.h"
#include "XMessageBox.h"

SportDBPrompts_S MakeSportDBPrompts(QWidget* owner) {
  auto progress = std::make_shared<std::unique_ptr<CPDlgModeless>>();
  SportDBPrompts_S prompts;
  prompts.showProgress = [progress](const char16_t* title, int32_t range) {
    *progress = std::make_unique<CPDlgModeless>();
    (*progress)->SetTitle(title);
    (*progress)->SetPosRange(0, range);
    (*progress)->Show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  prompts.setProgress = [progress](int32_t position) {
    if (*progress) (*progress)->SetPos(position);
  };
  prompts.setProgressRange = [progress](int32_t range) {
    if (*progress) (*progress)->SetPosRange(0, range);
  };
  // Work between the texts runs without the event loop: the new text is painted here.
  prompts.setProgressText = [progress](const char16_t* text) {
    if (!*progress) return;
    (*progress)->SetText(1, text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  prompts.closeProgress = [progress] { progress->reset(); };
  prompts.showMessage = [owner](const char16_t* text) {
    XMessageBox(owner, text, u"Velorit", XMB::kOk | XMB::kIconStop);
  };
  prompts.quit = [](int32_t exitCode) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
  };
  prompts.sleep = [](int32_t milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
    }
  };
  return prompts;
}

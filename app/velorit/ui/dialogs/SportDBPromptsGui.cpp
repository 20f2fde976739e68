#include "velorit/ui/dialogs/SportDBPromptsGui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "CPDlgThread.h"
#include "XMessageBox.h"

namespace {

// How long the lock wait sleeps between two rounds of the window's events.
constexpr qint64 kSleepSliceMs = 10;

struct Steps {
  // The runner of the step under way; null between steps.
  CPDlgThread* run = nullptr;
  // The exit code of a quit posted here that a step's events took in.
  std::optional<int> quitTaken;
};

// Posted, so that the quit holds also when the event loop has not started yet.
void PostQuit(const std::shared_ptr<Steps>& steps, int exitCode) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [steps, exitCode] {
        if (steps->run) steps->quitTaken = exitCode;
        QCoreApplication::exit(exitCode);
      },
      Qt::QueuedConnection);
}

}  // namespace

SportDBPrompts_S MakeSportDBPrompts(QWidget* owner) {
  auto steps = std::make_shared<Steps>();
  // During a step user input reaches only the progress window, and a quit posted then would be
  // taken by the events handled between the step's blocks: the box and the quit wait for its end.
  const auto afterTheStep = [steps](std::function<void()> task) {
    if (steps->run)
      steps->run->AfterWork(std::move(task));
    else
      task();
  };
  SportDBPrompts_S prompts;
  // The steps build what the GUI thread owns (the sport objects, the project), so they run on it.
  prompts.runStep = [steps](const std::function<void()>& work) {
    CPDlgThread run;
    run.HideCancel();
    CPDlgThread* outer = std::exchange(steps->run, &run);
    {
      const auto restore = qScopeGuard([&steps, outer] { steps->run = outer; });
      run.RunHere(work);
    }
    // A quit posted before the step and taken in by its events ends the program's loop only when
    // that loop ran already; else it is posted again, for the loop to come.
    const std::optional<int> taken = std::exchange(steps->quitTaken, std::nullopt);
    if (taken && QThread::currentThread()->loopLevel() == 0) PostQuit(steps, *taken);
  };
  prompts.showProgress = [steps](const char16_t* title, int32_t range) {
    if (!steps->run) return;
    steps->run->SetTitle(title);
    steps->run->SetPosRange(0, range);
  };
  prompts.setProgress = [steps](int32_t position) {
    if (!steps->run) return;
    steps->run->SetPos(position);
    steps->run->BetweenBlocks();
  };
  prompts.setProgressRange = [steps](int32_t range) {
    if (steps->run) steps->run->SetPosRange(0, range);
  };
  prompts.setProgressText = [steps](const char16_t* text) {
    if (!steps->run) return;
    steps->run->SetText(1, text);
    steps->run->BetweenBlocks();
  };
  prompts.closeProgress = [steps] {
    if (steps->run) steps->run->Close();
  };
  prompts.showMessage = [owner, afterTheStep](const char16_t* text) {
    afterTheStep([owner, text = utWString_C(text)] {
      XMessageBox(owner, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    });
  };
  prompts.quit = [steps, afterTheStep](int32_t exitCode) {
    afterTheStep([steps, exitCode] { PostQuit(steps, exitCode); });
  };
  // The GUI thread waits for another program's lock: a program started again (a restart) finds
  // it still held by the one that is ending. The window paints between short sleeps; a quit of
  // the program ends the wait.
  prompts.sleep = [steps](int32_t milliseconds) {
    CPDlgThread* run = steps->run;
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && !(run && run->IsCancelled())) {
      if (run) run->BetweenBlocks();
      QThread::msleep(
          static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, kSleepSliceMs)));
    }
  };
  prompts.runFileWork = [](const char16_t* title, const std::function<void()>& work) {
    CPDlgThread::RunToItsEnd(title, work);
  };
  return prompts;
}

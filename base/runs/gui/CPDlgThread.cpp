#include "CPDlgThread.h"

#include "CancelScope.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <string>
#include <thread>
#include <utility>

namespace {

// Shows the dialog of a run that still wants it, modal, with its texts up to date.
void ShowRunDialog(CPDlg* dialog) {
  if (!dialog->showWanted.load() || !dialog->running.load() || dialog->isVisible()) return;
  dialog->Refresh();
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

// While the work runs, user input reaches only the progress dialog, as with a modal dialog; a key
// or click refused is told there, the dialog shown at once for it.
class InputGuard : public QObject {
 public:
  explicit InputGuard(CPDlg* dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
  ~InputGuard() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    // The window system's input reaches the dialog's window first, then its widgets.
    if (auto* window = qobject_cast<QWindow*>(watched)) return window != m_dialog->windowHandle();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == m_dialog) return false;
    if (widget && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
      m_dialog->TellInputRefused();
      ShowRunDialog(m_dialog);
    }
    return true;
  }

 private:
  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }

  CPDlg* m_dialog;
};

CPDlgThread* g_running = nullptr;

// A window the dialog owns: a box asked over it while it was the active window, which lives on its
// caller's stack and goes with its owner.
QWidget* OwnedWindow(const QWidget* dialog) {
  for (QObject* child : dialog->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isWindow()) return widget;
  return nullptr;
}

// Deletes the closed dialog once it owns no window: each owned window's end looks again, after the
// window has left the dialog's children.
void DeleteWhenUnowned(QWidget* dialog) {
  QWidget* owned = OwnedWindow(dialog);
  if (!owned) {
    dialog->deleteLater();
    return;
  }
  QObject::connect(owned, &QObject::destroyed, dialog,
                   [dialog] { QTimer::singleShot(0, dialog, [dialog] { DeleteWhenUnowned(dialog); }); });
}

}  // namespace

CPDlgThread::CPDlgThread() : m_dialog(new CPDlg) {}

CPDlgThread::~CPDlgThread() {
  m_dialog->showWanted.store(false);
  if (!m_dialog->isVisible()) {
    Close();
    delete m_dialog;
    return;
  }
  // Lets the user read the last state for a second; the dialog then closes, and deletes itself once
  // no window it owns is left.
  CPDlg* dialog = m_dialog;
  QTimer::singleShot(kLingerMs, dialog, [dialog] {
    dialog->showWanted.store(false);
    dialog->done(QDialog::Accepted);
    DeleteWhenUnowned(dialog);
  });
}

void CPDlgThread::SetTitle(const char16_t* text) {
  m_dialog->Store([text = utWString_C(text)](CPDlg::Texts& texts) { texts.title = text; });
}

void CPDlgThread::SetCancelText(const char16_t* text) {
  m_dialog->Store([text = utWString_C(text)](CPDlg::Texts& texts) { texts.cancelText = text; });
}

void CPDlgThread::SetText(int line, const char16_t* text) {
  if (line != 1 && line != 2) return;
  m_dialog->Store([line, text = utWString_C(text)](CPDlg::Texts& texts) {
    (line == 1 ? texts.line1 : texts.line2) = text;
  });
}

void CPDlgThread::SetPosRange(int position, int range) {
  m_dialog->range.store(std::clamp(range, 0, 0xFFFF));
  m_dialog->position.store(position);
  m_dialog->Store([](CPDlg::Texts&) {});
}

void CPDlgThread::SetPos(int position) { SetPosRange(position, m_dialog->range.load()); }

void CPDlgThread::HideCancel() {
  m_dialog->hideCancel.store(true);
  m_dialog->Store([](CPDlg::Texts&) {});
}

bool CPDlgThread::IsCancelled() const { return m_dialog->cancelPressed.load(); }

std::function<bool(int32_t, const char16_t*)> CPDlgThread::TextProgress() {
  return [this](int32_t percent, const char16_t* text) {
    if (IsCancelled()) return false;
    SetText(2, text);
    SetPos(percent);
    return true;
  };
}

void CPDlgThread::Collapse() {
  m_dialog->showWanted.store(false);
  if (QThread::currentThread() == m_dialog->thread())
    m_dialog->hide();
  else
    m_dialog->AskHide();
}

void CPDlgThread::Close() {
  m_dialog->showWanted.store(false);
  m_dialog->done(QDialog::Accepted);
}

void CPDlgThread::StartRun() {
  CPDlg* dialog = m_dialog;
  dialog->cancelPressed.store(false);
  dialog->showWanted.store(true);
  dialog->running.store(true);
  m_quit = false;
  m_outerRun = std::exchange(g_running, this);
  if (m_showDelayMs == 0)
    ShowRunDialog(dialog);
  else
    QTimer::singleShot(m_showDelayMs, dialog, [dialog] { ShowRunDialog(dialog); });
}

void CPDlgThread::EndRun() {
  m_dialog->running.store(false);
  g_running = m_outerRun;
}

CPDlgThread* CPDlgThread::Running() { return g_running; }

void CPDlgThread::RunOnThisThread(const std::function<void()>& work) {
  StartRun();
  {
    InputGuard guard(m_dialog);
    work();
  }
  EndRun();
  RunAfterWork();
}

void CPDlgThread::BetweenBlocks() {
  if (QThread::currentThread() != m_dialog->thread()) return;
  // One round of the events come meanwhile; a loop that ends before its round, or does not start,
  // was ended by the program's quit, which the work is told of as of a Cancel.
  QEventLoop round;
  bool ended = false;
  QTimer::singleShot(0, &round, [&round, &ended] {
    ended = true;
    round.quit();
  });
  round.exec();
  if (!ended) {
    m_quit = true;
    m_dialog->cancelPressed.store(true);
  }
}

void CPDlgThread::RunOnWorker(const std::function<void()>& work) {
  CPDlg* dialog = m_dialog;
  StartRun();
  std::atomic<bool> workEnded{false};
  std::thread worker([&work, &workEnded, dialog] {
    {
      const CancelScope scope(&dialog->cancelPressed);
      work();
    }
    workEnded.store(true);
  });

  bool ended = false;
  {
    QEventLoop loop;
    InputGuard guard(dialog);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &workEnded, &loop, &poll, &ended] {
      // One block a round, so that the events between blocks are handled.
      if (m_handedOver.RunNext()) {
        poll.setInterval(0);
        return;
      }
      poll.setInterval(kHandOverPollMs);
      // The run lasts until the work ended and the blocks it handed over ran.
      if (workEnded.load()) {
        ended = true;
        loop.quit();
      }
    });
    poll.start(kHandOverPollMs);
    const int exitCode = loop.exec();
    if (!ended) {
      // The program is quitting: the work stops as on Cancel. A step of it that does not look at
      // the flag goes on to its end; meanwhile the events are handled here, as no event loop
      // starts after the quit, and the poll ends the wait.
      m_quit = true;
      dialog->cancelPressed.store(true);
      while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // A quit taken before the program's loop runs (a run of its start) would not end that loop:
      // it is asked again, for the loop to come.
      if (QThread::currentThread()->loopLevel() == 0)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    }
  }
  dialog->running.store(false);
  // The work has ended: what it handed over is settled.
  worker.join();
  while (m_handedOver.RunNext()) {
  }
  EndRun();
  // The user answers the handed-over boxes, so they come after the input guard.
  RunAfterWork();
}

void CPDlgThread::HandOver(std::function<void()> block) { m_handedOver.Hand(std::move(block)); }

void CPDlgThread::AfterWork(std::function<void()> task) { m_afterWork.Hand(std::move(task)); }

void CPDlgThread::RunAfterWork() {
  for (std::vector<std::function<void()>> tasks = m_afterWork.TakeAll(); !tasks.empty();
       tasks = m_afterWork.TakeAll()) {
    Collapse();
    for (const std::function<void()>& task : tasks) task();
  }
}

void CPDlgThread::RunToItsEnd(const char16_t* text, const std::function<void()>& work) {
  RunToItsEnd(text, [&work](CPDlgThread&) { work(); });
}

void CPDlgThread::ShowToItsEnd(const char16_t* text) {
  SetTitle(text);
  SetText(1, text);
  // Work without steps of its own shows the busy bar.
  SetPosRange(0, 0);
  HideCancel();
}

void CPDlgThread::RunToItsEnd(const char16_t* text, const std::function<void(CPDlgThread& run)>& work) {
  CPDlgThread runner;
  runner.ShowToItsEnd(text);
  runner.Run([&] { work(runner); });
}

void CPDlgThread::RunHereToItsEnd(const char16_t* text, const HereWork_F& work, int showDelayMs) {
  CPDlgThread runner;
  runner.ShowToItsEnd(text);
  runner.m_showDelayMs = showDelayMs;
  runner.RunHere([&] { work([&runner] { runner.BetweenBlocks(); }); });
}

HereRun_F CPDlgThread::HereRun(const char16_t* text, int showDelayMs) {
  return [text = std::u16string(text), showDelayMs](const HereWork_F& work) {
    RunHereToItsEnd(text.c_str(), work, showDelayMs);
  };
}

void CPDlgThread::RunToItsEnd(const char16_t* text, const char16_t* waitText,
                              const std::function<void(const std::function<void()>& waiting)>& work) {
  const std::u16string wait(waitText);
  RunToItsEnd(text, [&](CPDlgThread& run) { work([&run, &wait] { run.SetText(2, wait.c_str()); }); });
}

StoreRun_F CPDlgThread::StoreRun(const char16_t* text, const char16_t* waitText) {
  return [text = std::u16string(text), wait = std::u16string(waitText ? waitText : u"")](const Store_F& store) {
    if (wait.empty())
      RunToItsEnd(text.c_str(), [&store] { store({}); });
    else
      RunToItsEnd(text.c_str(), wait.c_str(), store);
  };
}

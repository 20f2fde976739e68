/*
 * Watches the test's thread from two sides. A 10 ms timer on that thread runs Check, which first
 * measures how long the thread has sat in a nested event loop, then lets the registered answerers
 * claim the active modal window and fails and closes one that nobody claims. A blocked thread
 * cannot run its own timer, so a second thread reads the time of the last tick, shared under a
 * mutex, and ends the program when the ticks stop.
 */
#include "ModalGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "QtAppTest.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::string Seconds(Clock::duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 1000.0) + " s";
}

}  // namespace

// The list keeps this object's bare address, so the object must stay where it was built until its
// destructor takes it out.
ModalGuard::Answerer::Answerer(std::function<bool(QWidget*)> takes) : m_takes(std::move(takes)) {
  ModalGuard::Answerers().push_back(this);
}

ModalGuard::Answerer::~Answerer() { std::erase(ModalGuard::Answerers(), this); }

// No lock guards the list: answerers must come and go on the thread that runs Check.
std::vector<ModalGuard::Answerer*>& ModalGuard::Answerers() {
  static std::vector<Answerer*> answerers;
  return answerers;
}

ModalGuard::Bounds ModalGuard::DefaultBounds() {
  Bounds bounds;
#if defined(__SANITIZE_THREAD__)
  // From the values in the header this makes 150 s past a wait and 300 s for the other two.
  bounds.pastWait *= 5;
  bounds.held *= 5;
  bounds.frozen *= 5;
#endif
  return bounds;
}

ModalGuard::ModalGuard(std::function<bool(QWidget*)> leftToRun, Bounds bounds)
    : m_bounds(bounds),
      m_loopLevel(QThread::currentThread()->loopLevel()),
      m_leftToRun(leftToRun ? std::move(leftToRun) : [](QWidget*) { return false; }),
      m_lastTick(Clock::now()) {
  QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
  m_timer.start(10);
  // Started last, when the members the thread reads are set.
  m_watchdog = std::thread([this] { WatchFrozen(); });
}

ModalGuard::~ModalGuard() {
  {
    // Setting the flag under the lock keeps the watchdog from missing it between its test and its
    // sleep.
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = true;
  }
  m_stopped.notify_all();
  m_watchdog.join();
}

QString ModalGuard::Describe(const QWidget& window) {
  QString text = QString::fromLatin1(window.metaObject()->className());
  if (!window.windowTitle().isEmpty()) text += QStringLiteral(" \"%1\"").arg(window.windowTitle());
  if (!window.objectName().isEmpty()) text += QStringLiteral(" (%1)").arg(window.objectName());
  return text;
}

void ModalGuard::Check() {
  QWidget* modal = QApplication::activeModalWidget();
  CheckHeld(modal);
  // CheckHeld may have closed the window, so the active one is looked up again.
  modal = QApplication::activeModalWidget();
  if (!modal) return;
  // A copy: an answerer may go while it is asked.
  const std::vector<Answerer*> answerers = Answerers();
  if (std::any_of(answerers.begin(), answerers.end(), [modal](Answerer* a) { return a->m_takes(modal); })) return;
  ADD_FAILURE() << "a modal window opened that the test does not answer: " << Describe(*modal).toStdString();
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}

void ModalGuard::CheckHeld(QWidget* modal) {
  const Clock::time_point now = Clock::now();
  const PendingWait* wait = PendingWait::Innermost();
  const std::string what = wait ? wait->What() : std::string("no wait of the test");
  const std::string holder =
      modal ? "the window " + Describe(*modal).toStdString() : std::string("an event loop with no window");
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_lastTick = now;
    m_holder = holder;
  }
  const int level = QThread::currentThread()->loopLevel();
  // A wait begun at loop level 0 whose step runs a dialog's exec is at level 1, hence nested.
  const bool nested = level > (wait ? wait->LoopLevel() : m_loopLevel);
  if (!nested) {
    m_heldSince.reset();
    m_closedAt.reset();
    return;
  }
  if (!wait && !m_heldSince) m_heldSince = now;
  if (m_closedAt) {
    if (now - *m_closedAt > m_bounds.held)
      EndProgram("still held " + Seconds(now - *m_closedAt) + " after its window was closed: " + what +
                 ", in " + holder);
    return;
  }
  const bool overdue = wait ? wait->OverdueBy(static_cast<int>(m_bounds.pastWait.count()))
                            : now - *m_heldSince > m_bounds.held;
  if (!overdue) return;
  const std::string failure = "the test's thread is held past its bound: " + what + ", in " + holder;
  // EndProgram does not return, so modal is not null below.
  if (!modal) EndProgram(failure);
  ADD_FAILURE() << failure;
  m_closedAt = now;
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}

void ModalGuard::WatchFrozen() {
  std::unique_lock<std::mutex> hold(m_lock);
  // The lock is free during the sleep and held in the body, so the tick and its holder are read
  // together.
  while (!m_stopped.wait_for(hold, std::chrono::milliseconds(100), [this] { return m_stopping; })) {
    const Clock::duration silent = Clock::now() - m_lastTick;
    if (silent <= m_bounds.frozen) continue;
    const std::string wait = PendingWait::InnermostOf(m_thread);
    EndProgram("the test's thread answered no event for " + Seconds(silent) + ": " +
               (wait.empty() ? std::string("no wait of the test") : wait) +
               (m_holder.empty() ? std::string() : ", last in " + m_holder));
  }
}

void ModalGuard::EndProgram(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "\nFailure: %s\n", why.c_str());
  std::fflush(stderr);
  // No destructors run here, since one could block on the stuck thread.
  std::_Exit(1);
}

}  // namespace testsupport

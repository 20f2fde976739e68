/*
 * Tracks which wait each thread is in, so that a guard can name it, and supplies the application
 * and timed event rounds for widget tests. Nested PendingWait objects form a chain through their
 * outer pointers, with the innermost at its head; its text is also published under a mutex for
 * other threads.
 */
#include "QtAppTest.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <map>
#include <mutex>

namespace testsupport {

namespace {

thread_local const PendingWait* g_innermostWait = nullptr;

// The innermost wait's text of each thread in a wait, for other threads.
std::mutex g_waitsLock;
std::map<std::thread::id, std::string>& WaitTexts() {
  static std::map<std::thread::id, std::string> texts;
  return texts;
}

void PublishInnermost(const PendingWait* wait) {
  const std::lock_guard<std::mutex> hold(g_waitsLock);
  // The text is stored and not the pointer, because the wait may be gone by the time another
  // thread asks.
  if (wait)
    WaitTexts()[std::this_thread::get_id()] = wait->What();
  else
    WaitTexts().erase(std::this_thread::get_id());
}

}  // namespace

PendingWait::PendingWait(std::source_location where, int timeoutMs)
    : m_where(where),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)),
      m_loopLevel(QThread::currentThread()->loopLevel()),
      m_outer(g_innermostWait) {
  g_innermostWait = this;
  PublishInnermost(this);
}

PendingWait::~PendingWait() {
  // Restoring the outer wait is right only if waits end in the reverse order of their making, as
  // locals do.
  g_innermostWait = m_outer;
  PublishInnermost(m_outer);
}

const PendingWait* PendingWait::Innermost() { return g_innermostWait; }

std::string PendingWait::InnermostOf(std::thread::id thread) {
  const std::lock_guard<std::mutex> hold(g_waitsLock);
  const auto it = WaitTexts().find(thread);
  return it == WaitTexts().end() ? std::string() : it->second;
}

std::string PendingWait::What() const {
  return "the wait at " + std::filesystem::path(m_where.file_name()).filename().string() + ":" +
         std::to_string(m_where.line());
}

bool PendingWait::OverdueBy(int graceMs) const {
  return std::chrono::steady_clock::now() > m_deadline + std::chrono::milliseconds(graceMs);
}

bool saveScreenshot(QWidget& widget, const std::filesystem::path& file) {
  return widget.grab().save(QString::fromStdString(file.string()), "PNG");
}

QtAppTest::QtAppTest() { app(); }

QApplication& QtAppTest::app() {
  static int argc = 1;
  static char name[] = "suite-tests";
  static char* argv[] = {name, nullptr};
  // Never deleted; argc and argv are static because QApplication keeps referring to them.
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

void QtAppTest::processEvents(int ms) {
  QElapsedTimer timer;
  timer.start();
  QApplication::processEvents(QEventLoop::AllEvents, ms);
  // Processing returns early once no event is left; sleeping the rest keeps waitUntil's count of
  // 10 ms a round honest.
  if (timer.elapsed() < ms) QThread::msleep(static_cast<unsigned long>(ms - timer.elapsed()));
}

}  // namespace testsupport

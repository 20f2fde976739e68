#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Fails the test at once, naming the window, when a modal window opens that nothing of the test
// answers, and closes it: no test waits on a window that nobody closes. What answers modal windows
// says so with an Answerer; `leftToRun` takes the windows that close by themselves (progress
// windows).
// No test hangs until the run's time-out either: the guard fails the test, naming the wait
// (PendingWait) and the window or event loop that holds the thread, when the thread is held in a
// nested event loop well past the time-out of the wait it came from, or outside every wait for
// longer than `held`; it then closes the modal window that holds it (a progress window's Cancel),
// and where there is none or that did not free the thread, ends the test program with that failure.
// A thread that answers no event at all for `frozen` (a join, a call that never returns) ends the
// program the same way, from the guard's own thread.
class ModalGuard {
 public:
  // While alive, the modal windows that `takes` accepts are left to its owner.
  class Answerer {
   public:
    explicit Answerer(std::function<bool(QWidget* modal)> takes);
    ~Answerer();
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

   private:
    friend class ModalGuard;
    std::function<bool(QWidget*)> m_takes;
  };

  // How long the thread may be held.
  struct Bounds {
    // In a nested loop past the time-out of the wait it came from.
    std::chrono::milliseconds pastWait{30000};
    // In a nested loop outside every wait; also after the guard closed the window that held it.
    std::chrono::milliseconds held{60000};
    // Without answering any event.
    std::chrono::milliseconds frozen{60000};
  };

  explicit ModalGuard(std::function<bool(QWidget* modal)> leftToRun = nullptr,
                      Bounds bounds = DefaultBounds());
  ~ModalGuard();
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;

  // The window as a failure names it: its class, title and object name.
  static QString Describe(const QWidget& window);
  // The bounds above; several times longer in the thread-checking build, which runs slower.
  static Bounds DefaultBounds();

 private:
  static std::vector<Answerer*>& Answerers();
  void Check();
  // Fails the test when the thread is held past its bound; see the class comment.
  void CheckHeld(QWidget* modal);
  // The guard's own thread: ends the program once the test's thread stopped answering events.
  void WatchFrozen();
  [[noreturn]] static void EndProgram(const std::string& why);

  Bounds m_bounds;
  int m_loopLevel;
  QTimer m_timer;
  Answerer m_leftToRun;
  // Since when the thread is in a nested loop outside every wait.
  std::optional<std::chrono::steady_clock::time_point> m_heldSince;
  // When the guard closed the window that held the thread.
  std::optional<std::chrono::steady_clock::time_point> m_closedAt;
  std::mutex m_lock;
  std::condition_variable m_stopped;
  bool m_stopping = false;
  std::chrono::steady_clock::time_point m_lastTick;
  // What held the thread at the last tick, for the guard's own thread.
  std::string m_holder;
  const std::thread::id m_thread = std::this_thread::get_id();
  std::thread m_watchdog;
};

}  // namespace testsupport

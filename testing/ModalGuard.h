#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace testsupport {

// Fails the test at once, naming the window, when a modal window opens that nothing of the test
// answers, and closes it: no test waits on a window that nobody closes. What answers modal windows
// says so with an Answerer; `leftToRun` takes the windows that close by themselves (progress
// windows).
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

  explicit ModalGuard(std::function<bool(QWidget* modal)> leftToRun = nullptr);

  // The window as a failure names it: its class, title and object name.
  static QString Describe(const QWidget& window);

 private:
  static std::vector<Answerer*>& Answerers();
  void Check();

  QTimer m_timer;
  Answerer m_leftToRun;
};

}  // namespace testsupport

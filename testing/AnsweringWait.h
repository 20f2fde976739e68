#pragma once

#include <QTimer>
#include <functional>

namespace testsupport {

// Tells that a wait goes on while this thread keeps answering its events: a timer ticks on the
// thread every 10 ms from construction, and Held is true once `arrived` held and the timer has
// ticked ten times since. A thread frozen in the wait never sees Held true.
class AnsweringWait {
 public:
  static constexpr int kTicks = 10;

  explicit AnsweringWait(std::function<bool()> arrived) : m_arrived(std::move(arrived)) {
    QObject::connect(&m_beat, &QTimer::timeout, [this] { ++m_ticks; });
    m_beat.start(10);
  }

  bool Held() {
    if (m_ticksAtArrival < 0) {
      if (!m_arrived()) return false;
      m_ticksAtArrival = m_ticks;
    }
    return m_ticks >= m_ticksAtArrival + kTicks;
  }

 private:
  std::function<bool()> m_arrived;
  QTimer m_beat;
  int m_ticks = 0;
  int m_ticksAtArrival = -1;
};

}  // namespace testsupport

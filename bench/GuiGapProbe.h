#pragma once

#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>

// How long the GUI thread goes without a turn of its event loop while the probe runs: a timer of
// the GUI thread that fires every few milliseconds whenever the loop (or one nested in it) handles
// its events notes the time since it fired last. The longest of those gaps is the longest time the
// windows could not paint; a loop that answers gives gaps of about the timer's interval. Create
// and read on the GUI thread.
class GuiGapProbe {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kIntervalMs = 5;

  GuiGapProbe() : m_start(Clock::now()), m_last(m_start) {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Note(); });
    m_timer.start(kIntervalMs);
  }
  GuiGapProbe(const GuiGapProbe&) = delete;
  GuiGapProbe& operator=(const GuiGapProbe&) = delete;

  // Ends the probe; the gap since the last turn counts, as it would at the next one.
  void Stop() {
    if (!m_timer.isActive()) return;
    Note();
    m_timer.stop();
  }

  double LongestMs() const { return Ms(m_longest); }
  // When the longest gap ended, from the probe's start.
  double LongestEndMs() const { return Ms(m_longestEnd - m_start); }
  // The gaps of more than the limit.
  int GapsOver(double limitMs) const {
    return static_cast<int>(std::count_if(m_gaps.begin(), m_gaps.begin() + m_count,
                                          [limitMs](Clock::duration gap) { return Ms(gap) > limitMs; }));
  }
  int Turns() const { return m_turns; }

 private:
  static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

  void Note() {
    const Clock::time_point now = Clock::now();
    const Clock::duration gap = now - m_last;
    m_last = now;
    ++m_turns;
    if (gap > m_longest) {
      m_longest = gap;
      m_longestEnd = now;
    }
    // Only the long gaps are kept; the ordinary ones are about the interval.
    if (Ms(gap) > 4 * kIntervalMs && m_count < m_gaps.size()) m_gaps[m_count++] = gap;
  }

  QTimer m_timer;
  Clock::time_point m_start;
  Clock::time_point m_last;
  Clock::duration m_longest{};
  Clock::time_point m_longestEnd{};
  int m_turns = 0;
  std::array<Clock::duration, 4096> m_gaps{};
  size_t m_count = 0;
};

/*
 * Picks the pairs in one pass: Offer hands the first drawable waypoint to Start, then holds each
 * later one against the pending pair, either moving on to it or writing that pair at the waypoint
 * before it. Finish fills the pairs the walk did not reach and adds the end. A full result has 100
 * pairs: the first, pairs 2 to 99, and the end.
 */
#include "vrkPlayPointSampler.h"

#include <cmath>

#include "duChinaOffset.h"
#include "utFileTime.h"
#include "vrkLineOps.h"
#include "vrkPageTexts.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int32_t kSampleCount = 100;

// Milliseconds are dropped, so log times compare in whole seconds.
bool UnixSeconds(uint32_t high, uint32_t low, int64_t& seconds) {
  utFileTime_C time;
  time.high = high;
  time.low = low;
  int32_t ms = 0;
  return time.ToUnix(seconds, ms);
}

bool LogSeconds(const vrkGPSLog_C* log, int64_t& seconds) {
  return log && UnixSeconds(log->timeHigh, log->timeLow, seconds);
}

bool HasPosition(const vrkWayPoint_C* w) { return vrkPageText::IsDrawable(vrkWayPoint::GetCoordinate(w)); }

}  // namespace

vrkPlayPointSampler_C::vrkPlayPointSampler_C(vrkLine_C* line, bool chinaOffset)
    : m_line(line), m_chinaOffset(chinaOffset), m_layoutCount(vrkLine::CountLayoutPoints(line)) {}

void vrkPlayPointSampler_C::Offer(const vrkWayPoint_C* w, const vrkGPSLog_C* log) {
  if (m_layoutCount < 2 || !HasPosition(w)) return;
  // Kept apart from m_current, which stands still once pair 99 is written, while Finish may need
  // the last drawable waypoint.
  m_last = w;
  if (!m_current) {
    Start(w, log);
    return;
  }
  // One waypoint may settle several pairs: after a long gap in log time, each pair due within the
  // gap repeats m_current.
  while (m_pair < kSampleCount) {
    if (Advances(log)) {
      m_current = w;
      ++m_index;
      return;
    }
    TakePair();
  }
}

bool vrkPlayPointSampler_C::Finish(std::u16string& out) {
  if (m_layoutCount < 2 || !m_current) return false;
  while (m_pair < kSampleCount) TakePair();
  // The line's own last waypoint closes the replay; without a drawable position, the last drawable
  // one offered stands in.
  const vrkWayPoint_C* end = vrkLine::GetLastWayPoint(m_line);
  m_text += u',';
  AppendWayPoint(end && HasPosition(end) ? end : m_last);
  out += m_text;
  return true;
}

void vrkPlayPointSampler_C::Start(const vrkWayPoint_C* w, const vrkGPSLog_C* log) {
  m_step = static_cast<double>(m_layoutCount) / kSampleCount;
  uint32_t sh = 0, sl = 0, eh = 0, el = 0;
  int64_t start = 0, end = 0;
  if (vrkLine::GetStartTime(m_line, sh, sl) && vrkLine::GetEndTime(m_line, eh, el) &&
      UnixSeconds(sh, sl, start) && UnixSeconds(eh, el, end) && end > start) {
    m_byTime = true;
    // A line of 1000 s gives a step of 10 s.
    m_step = static_cast<double>(end - start) / kSampleCount;
  }
  m_current = w;
  AppendWayPoint(w);
  int64_t first = start;
  if (m_byTime) LogSeconds(log, first);
  m_time = static_cast<double>(first);
  m_pair = 1;
  NextPair();
}

bool vrkPlayPointSampler_C::Advances(const vrkGPSLog_C* log) const {
  // With 200 layout points the step is 2, so pair 2 is taken at index 2 and pair 99 at 196; with
  // 50 it is 0.5, and waypoints repeat.
  if (!m_byTime) return static_cast<double>(m_index) < m_whole && m_index < m_layoutCount;
  // A waypoint without a log time is passed over.
  int64_t seconds = 0;
  return !LogSeconds(log, seconds) || static_cast<double>(seconds) < m_time;
}

void vrkPlayPointSampler_C::TakePair() {
  m_text += u',';
  AppendWayPoint(m_current);
  NextPair();
}

void vrkPlayPointSampler_C::NextPair() {
  // Start calls this with m_pair at 1, so the first pending pair is 2, one step after the first
  // waypoint.
  if (++m_pair >= kSampleCount) return;
  if (m_byTime) {
    m_time += m_step;
  } else {
    m_position += m_step;
    m_whole = std::floor(m_position);
  }
}

void vrkPlayPointSampler_C::AppendWayPoint(const vrkWayPoint_C* w) {
  const duCoordinate_C c = vrkWayPoint::GetCoordinate(w);
  // The shift is applied just here; the drawable test sees the unshifted position.
  vrkPageText::AppendPair(m_text, m_chinaOffset ? ApplyChinaOffset(c) : c);
}

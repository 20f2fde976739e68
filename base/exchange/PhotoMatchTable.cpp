/*
 * Collects track points in time order and finds the one that fits a photo time, by a forward scan
 * that relies on the order Append enforces.
 */
#include "PhotoMatchTable.h"

namespace {

// The larger minus the smaller, since an unsigned difference would wrap below zero.
uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

bool PhotoMatchTable_C::Append(vrkWayPoint_C* point, uint64_t time) {
  if (!m_entries.empty() && time <= m_entries.back().time) return false;
  m_entries.push_back({point, time});
  return true;
}

ptrdiff_t PhotoMatchTable_C::Match(uint64_t time, uint64_t tolerance, size_t& cursor) const {
  if (m_entries.empty()) return -1;
  if (cursor > m_entries.size()) cursor = m_entries.size();
  while (cursor < m_entries.size() && m_entries[cursor].time < time) ++cursor;
  // A point logged at the shot time itself is the photo's place, not the point before it.
  if (cursor < m_entries.size() && m_entries[cursor].time == time) return static_cast<ptrdiff_t>(cursor);
  const size_t first = cursor == 0 ? 0 : cursor - 1;
  // Past the last entry only the one before remains, so first equals last.
  const size_t last = cursor == m_entries.size() ? cursor - 1 : cursor;
  for (size_t i = first; i <= last; ++i) {
    // The earlier entry wins even when the later is nearer: entries at 100 and 200, time 190 and
    // tolerance 90 give entry 0.
    if (Distance(m_entries[i].time, time) <= tolerance) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}

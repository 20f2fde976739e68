#pragma once

#include <cstdint>

#include "LogPoint.h"

// The points of one download or import, in order, in one buffer that grows by 8192 points. With
// the filter on, points without fix, off the globe or outside the time window (after 2000-01-01
// local time, before ten days from now) are dropped.
class LogPointList {
 public:
  static constexpr int32_t kGrowth = 8192;

  explicit LogPointList(bool filter);
  ~LogPointList();
  LogPointList(const LogPointList&) = delete;
  LogPointList& operator=(const LogPointList&) = delete;

  // Appends a copy; false when the filter dropped it or the buffer could not grow.
  bool Add(const LogPoint& point);
  // Kind 2 when marker, else kind 1 when flagged (else kept); track start 1 when startsTrack; then
  // Add. The caller's point is changed.
  bool AddMarked(LogPoint& point, bool flagged, bool marker, bool startsTrack);
  // Appends copies of every point of the other list (without filtering them again); false when the
  // buffer could not grow.
  bool Append(const LogPointList& other);

  // The point in place, valid until the next Add; an index out of range gives the first point, and
  // an empty list gives null.
  LogPoint* GetAt(int32_t index);
  const LogPoint* GetAt(int32_t index) const;
  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  void Clear() { m_count = 0; }

  bool IsFiltered() const { return m_filter; }
  // The time window of the filter as it stands now: 2000-01-01 local time to ten days from now.
  static void FilterWindow(int64_t& start, int64_t& end);
  int64_t GetWindowStart() const { return m_windowStart; }
  int64_t GetWindowEnd() const { return m_windowEnd; }

 private:
  bool Reserve(int32_t wanted);

  bool m_filter;
  int32_t m_count = 0;
  int32_t m_capacity = 0;
  int64_t m_windowStart;
  int64_t m_windowEnd;
  LogPoint* m_points = nullptr;
};

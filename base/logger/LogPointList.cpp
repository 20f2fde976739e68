#include "LogPointList.h"

#include <ctime>
#include <limits>

#include "utClock.h"
#include "utMem.h"

namespace {

constexpr int64_t kFutureAllowance = 864000;  // ten days

int64_t LocalStartOf2000() {
  std::tm parts{};
  parts.tm_year = 100;
  parts.tm_mday = 1;
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

}  // namespace

void LogPointList::FilterWindow(int64_t& start, int64_t& end) {
  start = LocalStartOf2000();
  end = utClockNow() + kFutureAllowance;
}

LogPointList::LogPointList(bool filter)
    : m_filter(filter),
      m_windowStart(LocalStartOf2000()),
      m_windowEnd(filter ? utClockNow() + kFutureAllowance : 0) {
  // A list whose first buffer cannot be had starts empty and tries again on the first Add.
  Reserve(kGrowth);
}

LogPointList::~LogPointList() { utFree(m_points); }

bool LogPointList::Reserve(int32_t wanted) {
  if (wanted <= m_capacity) return true;
  int64_t capacity = m_capacity;
  while (capacity < wanted) capacity += kGrowth;
  if (capacity > std::numeric_limits<int32_t>::max()) return false;
  void* grown = utRealloc(m_points, static_cast<size_t>(capacity) * sizeof(LogPoint), false);
  if (!grown) return false;
  m_points = static_cast<LogPoint*>(grown);
  m_capacity = static_cast<int32_t>(capacity);
  return true;
}

bool LogPointList::Add(const LogPoint& point) {
  if (m_filter && !point.IsAcceptable(m_windowStart, m_windowEnd)) return false;
  if (m_count == std::numeric_limits<int32_t>::max() || !Reserve(m_count + 1)) return false;
  m_points[m_count++] = point;
  return true;
}

bool LogPointList::AddMarked(LogPoint& point, bool flagged, bool marker, bool startsTrack) {
  if (marker) {
    point.kind = LogPoint::kMarkerOnly;
  } else if (flagged) {
    point.kind = LogPoint::kFlaggedPoint;
  }
  if (startsTrack) point.trackStart = 1;
  return Add(point);
}

bool LogPointList::Append(const LogPointList& other) {
  if (other.m_count == 0) return true;
  if (static_cast<int64_t>(m_count) + other.m_count > std::numeric_limits<int32_t>::max() ||
      !Reserve(m_count + other.m_count)) {
    return false;
  }
  utMemCopy(m_points + m_count, other.m_points, static_cast<size_t>(other.m_count) * sizeof(LogPoint));
  m_count += other.m_count;
  return true;
}

LogPoint* LogPointList::GetAt(int32_t index) {
  if (m_count == 0) return nullptr;
  return &m_points[(index < 0 || index >= m_count) ? 0 : index];
}

const LogPoint* LogPointList::GetAt(int32_t index) const {
  return const_cast<LogPointList*>(this)->GetAt(index);
}

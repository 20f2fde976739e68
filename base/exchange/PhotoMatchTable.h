#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vrkObj.h"

// The timed track points of a binding run in strictly increasing time, and the choice of the
// point for each photo time. Times are file times (100 ns units).
class PhotoMatchTable_C {
 public:
  struct Entry_S {
    vrkWayPoint_C* point;
    uint64_t time;
  };

  void Reserve(size_t count) { m_entries.reserve(count); }
  // Appends the point when its time is later than the last one taken; false when skipped.
  bool Append(vrkWayPoint_C* point, uint64_t time);
  size_t Size() const { return m_entries.size(); }
  const Entry_S& At(size_t index) const { return m_entries[index]; }

  // The entry logged at time itself; else the last entry before time when it is within tolerance,
  // else the first one after it when that is (either way, exactly the tolerance counts); -1 when
  // neither is. Times asked in ascending order share one cursor, which moves forward only.
  ptrdiff_t Match(uint64_t time, uint64_t tolerance, size_t& cursor) const;

 private:
  std::vector<Entry_S> m_entries;
};

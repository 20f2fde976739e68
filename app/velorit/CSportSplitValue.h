#pragma once

#include <cstddef>
#include <cstdint>

#include "velorit/CSportObj.h"

class CSportLapValue;
struct vrkWayPoint_C;

// One split of a lap: from the previous split (or the lap's start) to its row, where a split
// lap point was passed; the last split of a lap ends at the lap's end.
class CSportSplitValue : public CSportObj {
 public:
  CSportSplitValue(CSportLapValue* lap, const CSportSplitValue* previous, size_t row, int32_t marker);
  int GetObjType() const override { return kSplitValue; }

  CSportLapValue* GetLap() const { return m_lap; }
  const CSportSplitValue* GetPrevious() const { return m_previous; }
  size_t GetRow() const { return m_row; }
  vrkWayPoint_C* GetWayPoint() const;
  int32_t GetMarker() const { return m_marker; }

  void GetTimeRange(uint64_t& start, uint64_t& end) const;
  void GetTimeFromLapStart(uint64_t& start, uint64_t& end) const;
  // The logged speed at the split's row; 0 without log record.
  double GetSpeed() const;

 private:
  void Range(size_t fromRow, int32_t fromMarker, uint64_t& start, uint64_t& end) const;

  CSportLapValue* m_lap;
  const CSportSplitValue* m_previous;
  size_t m_row;
  int32_t m_marker;
};

/*
 * Works out the times and speed of one split from its row and lap point, leaving the time
 * calculation to the analysis behind its lap. It keeps plain pointers to the lap and the previous
 * split, so both must outlive it.
 */
#include "velorit/CSportSplitValue.h"

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"

CSportSplitValue::CSportSplitValue(CSportLapValue* lap, const CSportSplitValue* previous, size_t row,
                                   int32_t marker)
    : m_lap(lap), m_previous(previous), m_row(row), m_marker(marker) {}

vrkWayPoint_C* CSportSplitValue::GetWayPoint() const { return m_lap->GetAnalysis()->GetPoints()[m_row].waypoint; }

void CSportSplitValue::Range(size_t fromRow, int32_t fromMarker, uint64_t& start, uint64_t& end) const {
  m_lap->GetAnalysis()->TimeRange(fromRow, fromMarker, m_row, m_marker, start, end);
}

void CSportSplitValue::GetTimeRange(uint64_t& start, uint64_t& end) const {
  if (m_previous) {
    Range(m_previous->m_row, m_previous->m_marker, start, end);
  } else {
    Range(m_lap->GetStartRow(), m_lap->GetStartMarker(), start, end);
  }
}

void CSportSplitValue::GetTimeFromLapStart(uint64_t& start, uint64_t& end) const {
  // The previous split is left out on purpose: in a lap from row 10 with splits at rows 40 and 90,
  // the second runs from 10 to 90 here but from 40 to 90 in GetTimeRange.
  Range(m_lap->GetStartRow(), m_lap->GetStartMarker(), start, end);
}

double CSportSplitValue::GetSpeed() const {
  const SportTrackPoint_S& p = m_lap->GetAnalysis()->GetPoints()[m_row];
  return p.hasLog ? p.speed : 0.0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "velorit/CSportObj.h"

class CSportLapAnalysis;
class CSportSplitValue;
struct SportLapMarker_S;
struct vrkWayPoint_C;

// One lap of an analysis: its first and last row of the analysis' points, trimmed of the
// standing time around it, with the lap points at its ends (lap-point mode) and its splits.
class CSportLapValue : public CSportObj {
 public:
  // Rows and lap-point indexes of the analysis; a marker index below 0 is none.
  CSportLapValue(CSportLapAnalysis* analysis, size_t start, size_t end, int32_t startMarker, int32_t endMarker);
  ~CSportLapValue() override;
  int GetObjType() const override { return kLapValue; }

  CSportLapAnalysis* GetAnalysis() const { return m_analysis; }
  size_t GetStartRow() const { return m_start; }
  size_t GetEndRow() const { return m_end; }
  vrkWayPoint_C* GetStart() const;
  vrkWayPoint_C* GetEnd() const;
  const SportLapMarker_S* GetStartLapPoint() const;
  const SportLapMarker_S* GetEndLapPoint() const;
  int32_t GetStartMarker() const { return m_startMarker; }
  const std::vector<std::unique_ptr<CSportSplitValue>>& GetSplits() const { return m_splits; }

  // Passing times of both lap points when the lap has both, else the log times of its ends.
  void GetTimeRange(uint64_t& start, uint64_t& end) const;
  int64_t GetDuration() const;
  // Km along the track from start to end; computed once.
  double GetDistance();
  // Km/h from the logged speeds of the lap's points over their times: the time-weighted average,
  // the greatest and the least; all 0 for a lap on one point, without time or without two logged
  // points in a row.
  void GetSpeedValues(double& average, double& maximum, double& minimum);
  void CompareTimeToRef(int64_t& difference, bool& faster) const;
  double GetDistanceToRef();
  // 0 for an ignored lap, else the number less the ignored laps before it in its group.
  int32_t GetLapCounter() const { return m_ignored ? 0 : m_number - m_ignoredBefore; }
  void SetIgnored(bool ignored);

  bool IsIgnored() const { return m_ignored; }
  bool IsBest() const { return m_best; }
  int32_t GetNumber() const { return m_number; }
  int32_t GetGroup() const { return m_group; }
  int32_t GetIgnoredBefore() const { return m_ignoredBefore; }

 private:
  friend class CSportLapAnalysis;
  void ComputeSplits();

  CSportLapAnalysis* m_analysis;
  size_t m_start;
  size_t m_end;
  int32_t m_startMarker;
  int32_t m_endMarker;
  std::vector<std::unique_ptr<CSportSplitValue>> m_splits;
  bool m_best = false;
  double m_distance = -1.0;
  int32_t m_number = 0;
  int32_t m_group = 1;
  bool m_ignored = false;
  int32_t m_ignoredBefore = 0;
};

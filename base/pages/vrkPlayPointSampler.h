#pragma once

#include <cstdint>
#include <string>

#include "vrkObj.h"

// The replay pairs of a line (vrkLine_C::WriteSampledPoints) picked while its chain is walked once:
// the waypoints are offered in chain order with their log records and each pair is taken as the
// walk passes it. The pairs are spread by log time from the line's start to its end time, or by
// count when the line lacks either time. One sampler serves one walk.
class vrkPlayPointSampler_C {
 public:
  vrkPlayPointSampler_C(vrkLine_C* line, bool chinaOffset);

  // The next waypoint of the chain; one without a drawable position is passed over.
  void Offer(const vrkWayPoint_C* w, const vrkGPSLog_C* log);
  // Appends the pairs after the walk; false, with out unchanged, when the layout counts fewer
  // than 2 points or no waypoint had a drawable position.
  bool Finish(std::u16string& out);

 private:
  void Start(const vrkWayPoint_C* w, const vrkGPSLog_C* log);
  // Whether the walk moves on to the offered waypoint for the pending pair.
  bool Advances(const vrkGPSLog_C* log) const;
  // Writes the pending pair at the current waypoint and sets up the next one.
  void TakePair();
  void NextPair();
  void AppendWayPoint(const vrkWayPoint_C* w);

  vrkLine_C* m_line;
  bool m_chinaOffset;
  int32_t m_layoutCount;
  bool m_byTime = false;
  double m_step = 0.0;
  // The pending pair (2 to 99; 100 when all middle pairs are written) and its time or position.
  int32_t m_pair = 0;
  double m_time = 0.0;
  double m_position = 0.0;
  double m_whole = 0.0;
  // The waypoint the walk stands on, its index among the drawable ones, and the last drawable one.
  const vrkWayPoint_C* m_current = nullptr;
  int64_t m_index = 0;
  const vrkWayPoint_C* m_last = nullptr;
  std::u16string m_text;
};

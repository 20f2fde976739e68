#include "velorit/CSportLapValue.h"

#include <algorithm>
#include <unordered_map>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportSplitValue.h"

namespace {

constexpr double kStoppedKmh = 0.1;

}  // namespace

CSportLapValue::CSportLapValue(CSportLapAnalysis* analysis, size_t start, size_t end, int32_t startMarker,
                               int32_t endMarker)
    : m_analysis(analysis), m_start(start), m_end(end), m_startMarker(startMarker), m_endMarker(endMarker) {
  // Standing at the lap's ends is cut off: the start moves to the last stop of the stops the lap
  // begins with, the end back to the first stop of the stops it ends with. Points without log
  // record count as neither.
  const std::vector<SportTrackPoint_S>& points = analysis->GetPoints();
  const auto stopped = [&points](size_t i) { return points[i].hasLog && points[i].speed <= kStoppedKmh; };
  const auto moving = [&points](size_t i) { return points[i].hasLog && points[i].speed > kStoppedKmh; };
  for (size_t i = start; i <= end && !moving(i); ++i) {
    if (stopped(i)) m_start = i;
  }
  for (size_t i = end + 1; i > m_start && !moving(i - 1); --i) {
    if (stopped(i - 1)) m_end = i - 1;
  }
}

CSportLapValue::~CSportLapValue() = default;

vrkWayPoint_C* CSportLapValue::GetStart() const { return m_analysis->GetPoints()[m_start].waypoint; }
vrkWayPoint_C* CSportLapValue::GetEnd() const { return m_analysis->GetPoints()[m_end].waypoint; }

const SportLapMarker_S* CSportLapValue::GetStartLapPoint() const {
  return m_startMarker < 0 ? nullptr : &m_analysis->GetLapPoints()[static_cast<size_t>(m_startMarker)];
}

const SportLapMarker_S* CSportLapValue::GetEndLapPoint() const {
  return m_endMarker < 0 ? nullptr : &m_analysis->GetLapPoints()[static_cast<size_t>(m_endMarker)];
}

void CSportLapValue::GetTimeRange(uint64_t& start, uint64_t& end) const {
  m_analysis->TimeRange(m_start, m_startMarker, m_end, m_endMarker, start, end);
}

int64_t CSportLapValue::GetDuration() const {
  uint64_t start = 0, end = 0;
  GetTimeRange(start, end);
  return static_cast<int64_t>(end - start);
}

double CSportLapValue::GetDistance() {
  if (m_distance < 0.0) {
    const SportPointTable& rows = m_analysis->GetRows();
    m_distance = rows[m_end].distance - rows[m_start].distance;
  }
  return m_distance;
}

void CSportLapValue::GetSpeedValues(double& average, double& maximum, double& minimum) {
  average = maximum = minimum = 0.0;
  if (m_start == m_end || GetDuration() / kTicksPerSecond <= 0) return;
  // All three come from the logged speeds of the lap's points and their times: the average weighs
  // each step between two logged points by its time, so it lies between the least and the greatest
  // speed logged. Positions are not used: their wander while standing, and a jump over a stretch
  // without log, make way the logger never measured.
  const std::vector<SportTrackPoint_S>& points = m_analysis->GetPoints();
  const SportPointTable& rows = m_analysis->GetRows();
  bool logged = false;
  double weighted = 0.0;
  int64_t ticks = 0;
  for (size_t i = m_start; i <= m_end; ++i) {
    if (!points[i].hasLog) continue;
    maximum = logged ? std::max(maximum, points[i].speed) : points[i].speed;
    minimum = logged ? std::min(minimum, points[i].speed) : points[i].speed;
    logged = true;
    // A step onto a merged piece takes no time here.
    const int64_t step = i < m_end && points[i + 1].hasLog ? rows[i + 1].elapsed - rows[i].elapsed : 0;
    if (step <= 0) continue;
    weighted += static_cast<double>(step) * (points[i].speed + points[i + 1].speed) / 2.0;
    ticks += step;
  }
  if (ticks > 0) {
    average = weighted / static_cast<double>(ticks);
  } else {
    average = maximum = minimum = 0.0;
  }
}

void CSportLapValue::CompareTimeToRef(int64_t& difference, bool& faster) const {
  difference = 0;
  faster = false;
  const CSportLapValue* ref = m_analysis->GetRefLap();
  if (!ref) return;
  const int64_t mine = GetDuration(), theirs = ref->GetDuration();
  faster = mine < theirs;
  difference = faster ? theirs - mine : mine - theirs;
}

double CSportLapValue::GetDistanceToRef() {
  CSportLapValue* ref = m_analysis->GetRefLap();
  return ref ? GetDistance() - ref->GetDistance() : 0.0;
}

void CSportLapValue::SetIgnored(bool ignored) {
  m_ignored = ignored;
  m_analysis->RenumberIgnored();
}

void CSportLapValue::ComputeSplits() {
  m_splits.clear();
  const std::vector<SportLapMarker_S>& lapPoints = m_analysis->CollectLapPoints();
  // The nearest pass of each split point inside the lap, and the split point of each such row.
  std::unordered_map<size_t, int32_t> splitAt;
  for (size_t i = 0; i < lapPoints.size(); ++i) {
    if (lapPoints[i].type != SportLapMarker_S::kSplit) continue;
    bool found = false;
    size_t bestRow = 0;
    double best = 0.0;
    m_analysis->FindPasses(lapPoints[i], m_start, m_end, [&](size_t row, double km) {
      if (!found || km < best) {
        found = true;
        best = km;
        bestRow = row;
      }
    });
    if (found) splitAt[bestRow] = static_cast<int32_t>(i);
  }
  const CSportSplitValue* previous = nullptr;
  for (size_t row = m_start; row < m_end; ++row) {
    const auto it = splitAt.find(row);
    if (it == splitAt.end()) continue;
    m_splits.push_back(std::make_unique<CSportSplitValue>(this, previous, row, it->second));
    previous = m_splits.back().get();
  }
  m_splits.push_back(std::make_unique<CSportSplitValue>(this, previous, m_end, m_endMarker));
}

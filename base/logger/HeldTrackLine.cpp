#include "HeldTrackLine.h"

#include <numeric>
#include <utility>

#include "LoggerTrackBuilding.h"
#include "vrkLineLayout.h"

bool HeldTrackLine::Add(double longitude, double latitude, double altitude, const utFileTime_C& time,
                        double speed, const TrackPointValues_S& values) {
  const duCoordinate_C coordinate(longitude, latitude, altitude);
  if (!coordinate.IsValid()) return false;
  m_positions.push_back(coordinate);
  m_rest.push_back({time, speed, values});
  return true;
}

bool HeldTrackLine::Store(vrkProject_C& project, vrkLine_C* line, std::vector<vrkWayPoint_C*>* made) {
  const std::vector<int32_t> levels = AppendedLineDisplayLevels(m_positions, 0);
  std::vector<size_t> chosen(m_positions.size());
  if (m_choice)
    chosen = m_choice(m_positions, levels);
  else
    std::iota(chosen.begin(), chosen.end(), size_t{0});
  if (made) made->assign(m_positions.size(), nullptr);
  std::vector<std::pair<vrkWayPoint_C*, int32_t>> stored;
  bool ok = line != nullptr;
  for (size_t k = 0; ok && k < chosen.size(); ++k) {
    const size_t i = chosen[k];
    // Indices out of order or out of range are no choice.
    if (i >= m_positions.size() || (k > 0 && i <= chosen[k - 1])) continue;
    const duCoordinate_C& at = m_positions[i];
    vrkWayPoint_C* point = AppendTrackPoint(project, line, at.GetLon(), at.GetLat(), at.GetAlt(),
                                            m_rest[i].time, m_rest[i].speed, m_rest[i].values);
    ok = point != nullptr;
    if (point) {
      stored.emplace_back(point, levels[i]);
      if (made) (*made)[i] = point;
    }
  }
  if (ok) {
    vrkLine::ComputeDisplayLevels(line, 0);
    for (const auto& [point, level] : stored) SetDisplayLevel(point, level);
  }
  Clear();
  return ok;
}

void HeldTrackLine::Clear() {
  m_positions.clear();
  m_rest.clear();
}

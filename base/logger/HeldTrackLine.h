#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "TrackPointValues.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "vrkObj.h"

class vrkProject_C;

// The points of the track line being built, held instead of stored, so that once the line is
// complete only the points a choice keeps become its waypoints: the points left out never become
// records. The stored points keep the display levels they have in the whole line.
class HeldTrackLine {
 public:
  // The points of a complete line that are stored, as ascending indices into its positions, of the
  // positions and of the display levels the whole line has (AppendedLineDisplayLevels). Without a
  // choice every point is stored.
  using Choice_F = std::function<std::vector<size_t>(const std::vector<duCoordinate_C>& positions,
                                                     const std::vector<int32_t>& levels)>;

  explicit HeldTrackLine(Choice_F choice) : m_choice(std::move(choice)) {}

  // Holds a point as AppendTrackPoint takes it; false, and nothing is held, for a position off the
  // globe, which AppendTrackPoint refuses.
  bool Add(double longitude, double latitude, double altitude, const utFileTime_C& time, double speed,
           const TrackPointValues_S& values = TrackPointValues_S());
  size_t GetCount() const { return m_positions.size(); }
  // Appends the chosen points to the end of the line, computes its levels and gives the stored
  // points their levels in the whole line; the hold is empty afterwards. made, when given, receives
  // one entry per held point: its waypoint, or null when it was not chosen. False when a waypoint
  // could not be made.
  bool Store(vrkProject_C& project, vrkLine_C* line, std::vector<vrkWayPoint_C*>* made = nullptr);
  void Clear();

 private:
  struct Rest {
    utFileTime_C time;
    double speed;
    TrackPointValues_S values;
  };

  Choice_F m_choice;
  std::vector<duCoordinate_C> m_positions;
  std::vector<Rest> m_rest;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HeldTrackLine.h"
#include "duGeometry.h"

// The points a route's line keeps when the route joins a plan: as many as the logger holds of a route.
inline constexpr int32_t kPlanKeptPoints = 99;

// The points of a route's line that the plan keeps, as indices in line order, of the points'
// positions and display levels, one a point. A line within kPlanKeptPoints keeps every point; a
// longer one first loses the points it does not show (no level), then those of the highest levels,
// 15 down to 2, until it is within; of what levels 0 and 1 leave above kPlanKeptPoints, the points
// that hold the shape stay (RouteShapePoints).
std::vector<size_t> PlanKeptPoints(const std::vector<duCoordinate_C>& positions,
                                   const std::vector<int32_t>& levels);
// The choice of a line's held points (HeldTrackLine) for a route an import builds: PlanKeptPoints
// of the whole line, so that the points thinned away never become records. Appends each line's
// count of points to `counts`, line after line; the vector must outlive the choice.
HeldTrackLine::Choice_F PlanLineChoice(std::vector<int32_t>& counts);

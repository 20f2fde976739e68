/*
 * Thins a line to at most kPlanKeptPoints points: whole display levels are dropped one after
 * another, and RouteShapePoints decides only when that is not enough. The work is done on indices
 * into the line. PlanLineChoice wraps the same rule as a callback.
 */
#include "carvello/PlanKeptPoints.h"

#include <algorithm>
#include <numeric>

#include "carvello/RouteShapePoints.h"

namespace {

// Drops the kept points whose level passes the test.
template <typename Test>
void DropLevels(std::vector<size_t>& kept, const std::vector<int32_t>& levels, Test test) {
  std::erase_if(kept, [&](size_t i) { return test(levels[i]); });
}

}  // namespace

std::vector<size_t> PlanKeptPoints(const std::vector<duCoordinate_C>& positions,
                                   const std::vector<int32_t>& levels) {
  // The shorter vector sets the count, so each index is valid in both.
  std::vector<size_t> kept(std::min(positions.size(), levels.size()));
  std::iota(kept.begin(), kept.end(), size_t{0});
  const auto over = [&kept] { return kept.size() > static_cast<size_t>(kPlanKeptPoints); };
  if (over()) DropLevels(kept, levels, [](int32_t level) { return level < 0; });
  // With 60 points of level 3, 50 of level 2 and 40 of level 1, threshold 3 leaves 90 and the loop
  // stops.
  for (int32_t threshold = 15; threshold >= 2 && over(); --threshold)
    DropLevels(kept, levels, [threshold](int32_t level) { return level >= threshold; });
  if (over()) {
    std::vector<duCoordinate_C> left;
    left.reserve(kept.size());
    for (const size_t i : kept) left.push_back(positions[i]);
    std::vector<size_t> shape = RouteShapePoints(left, static_cast<size_t>(kPlanKeptPoints));
    // The answer indexes `left`, so it is mapped back to indices of the line.
    for (size_t& k : shape) k = kept[k];
    kept = std::move(shape);
  }
  return kept;
}

HeldTrackLine::Choice_F PlanLineChoice(std::vector<int32_t>& counts) {
  return [&counts](const std::vector<duCoordinate_C>& positions, const std::vector<int32_t>& levels) {
    counts.push_back(static_cast<int32_t>(positions.size()));
    return PlanKeptPoints(positions, levels);
  };
}

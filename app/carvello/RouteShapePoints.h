#pragma once

#include <cstddef>
#include <vector>

#include "duGeometry.h"

// The `keep` points that hold most of a line's shape, as indices in line order: the two ends, then,
// piece by piece, the point farthest from its piece's chord (Douglas-Peucker), the piece with the
// farthest point first; a piece with no point off its chord is split in its middle, the longest such
// piece first, so that a straight run keeps evenly spread points. Every index when there are no
// more than `keep` points.
std::vector<size_t> RouteShapePoints(const std::vector<duCoordinate_C>& points, size_t keep);

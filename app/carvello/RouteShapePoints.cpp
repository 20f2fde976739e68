/*
 * Thins a line to a set number of points with a greedy queue: each step keeps the split point of
 * the piece that bends most and queues the two halves. A piece's split and distance are worked out
 * once, when it is made. Indices gather out of line order and are sorted at the end.
 */
#include "carvello/RouteShapePoints.h"

#include <algorithm>
#include <queue>

#include "vrkLineLayout.h"

namespace {

// A piece of the line between two kept points and the point that would split it.
struct Piece {
  size_t first;
  size_t last;
  size_t split;
  double distance;
};

// The queue's top is the greatest element, so "less" here means split later.
bool SplitsLater(const Piece& a, const Piece& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.last - a.first < b.last - b.first;
}

Piece MakePiece(const std::vector<duCoordinate_C>& points, size_t first, size_t last) {
  // The middle stands unless a point lies off the chord: 0 to 10 without a bend splits at 5.
  Piece piece{first, last, (first + last) / 2, 0.0};
  const duCoordinate_C& a = points[first];
  const duCoordinate_C& b = points[last];
  const double q = PointDistanceSq(a, b);
  for (size_t k = first + 1; k < last; ++k) {
    const double distance = PointSegmentDistance(points[k], a, b, q);
    if (distance > piece.distance) {
      piece.distance = distance;
      piece.split = k;
    }
  }
  return piece;
}

}  // namespace

std::vector<size_t> RouteShapePoints(const std::vector<duCoordinate_C>& points, size_t keep) {
  std::vector<size_t> kept;
  if (points.size() <= keep) {
    for (size_t i = 0; i < points.size(); ++i) kept.push_back(i);
    return kept;
  }
  if (keep == 0) return kept;
  kept.push_back(0);
  if (keep == 1) return kept;
  kept.push_back(points.size() - 1);
  std::priority_queue<Piece, std::vector<Piece>, decltype(&SplitsLater)> pieces(&SplitsLater);
  pieces.push(MakePiece(points, 0, points.size() - 1));
  while (kept.size() < keep && !pieces.empty()) {
    const Piece piece = pieces.top();
    pieces.pop();
    // Neighbours have nothing between them: 4 and 5 would split at 4, an index already kept.
    if (piece.last - piece.first < 2) continue;
    kept.push_back(piece.split);
    pieces.push(MakePiece(points, piece.first, piece.split));
    pieces.push(MakePiece(points, piece.split, piece.last));
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

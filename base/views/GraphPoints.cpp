#include "GraphPoints.h"

#include <cstdlib>
#include <limits>

#include <algorithm>

#include "duTruncate.h"

namespace {

constexpr size_t kThinFrom = 100;
constexpr int32_t kHitRadius = 5;
constexpr int64_t kCursorFarthest = 10000;

}  // namespace

int64_t ScaleX(int64_t x, int64_t plotWidth, int64_t viewSpan) {
  return viewSpan == 0 ? 0 : x * plotWidth / viewSpan;
}

int64_t ScaleY(int64_t value, int64_t minimum, int64_t step, int64_t plotHeight) {
  const double range = static_cast<double>(step) * 5.0;
  return TruncToInt64(static_cast<double>(plotHeight) * static_cast<double>(value - minimum) / range);
}

void ThinPoints(std::vector<GraphRecord_S>& records) {
  if (records.size() < kThinFrom) return;
  const GraphRecord_S last = records.back();
  size_t out = 0;
  size_t i = 0;
  // Written in place: a run never writes more records than it holds.
  while (i < records.size()) {
    size_t end = i + 1;
    while (end < records.size() && records[end].x == records[i].x) ++end;
    const GraphRecord_S first = records[i];
    const GraphRecord_S runLast = records[end - 1];
    GraphRecord_S low = first;
    GraphRecord_S high = first;
    for (size_t k = i + 1; k < end; ++k) {
      if (records[k].y < low.y) low = records[k];
      if (records[k].y > high.y) high = records[k];
    }
    records[out++] = first;
    if (low.y < first.y && low.y < runLast.y) records[out++] = low;
    if (high.y > first.y && high.y > runLast.y) records[out++] = high;
    if (runLast.y != records[out - 1].y) records[out++] = runLast;
    i = end;
  }
  records.resize(out);
  if (records.back().row != last.row) records.push_back(last);
}

GraphVisibleRange_S VisibleRange(std::span<const GraphRecord_S> records, int64_t left, int64_t right) {
  GraphVisibleRange_S range;
  if (records.empty()) return range;
  const size_t n = records.size();
  const auto byX = [](const GraphRecord_S& r, int64_t x) { return r.x < x; };
  const size_t atLeft = static_cast<size_t>(std::lower_bound(records.begin(), records.end(), left, byX) - records.begin());
  if (atLeft < n && records[atLeft].x == left) {
    range.first = atLeft;
  } else {
    // atLeft is the first record beyond left (or the end).
    range.first = atLeft == 0 ? 0 : atLeft - 1;
  }
  const auto beyond = [](int64_t x, const GraphRecord_S& r) { return x < r.x; };
  const size_t afterRight =
      static_cast<size_t>(std::upper_bound(records.begin(), records.end(), right, beyond) - records.begin());
  if (afterRight == n) {
    range.last = n - 1;
  } else if (afterRight > 0 && records[afterRight - 1].x == right) {
    range.last = afterRight - 1;
  } else {
    range.last = afterRight;
  }
  if (range.last < range.first) range.last = range.first;
  return range;
}

void BuildScreenPoints(std::span<const GraphRecord_S> records, const GraphRect_S& plot, int64_t left,
                       std::vector<GraphScreenPoint_S>& points) {
  points.clear();
  points.reserve(records.size());
  for (const GraphRecord_S& r : records) {
    const int64_t y = std::clamp<int64_t>(plot.bottom - r.y, plot.top, plot.bottom);
    const int64_t x = std::clamp<int64_t>(plot.left + r.x - left, INT32_MIN, INT32_MAX);
    points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  }
}

int32_t FindPointWithin(std::span<const GraphScreenPoint_S> points, int32_t mouseX, int32_t mouseY, int64_t& best) {
  int32_t found = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    const GraphScreenPoint_S& p = points[i];
    if (p.x < mouseX - kHitRadius || p.x >= mouseX + kHitRadius || p.y < mouseY - kHitRadius ||
        p.y >= mouseY + kHitRadius)
      continue;
    const int64_t dx = p.x - mouseX;
    const int64_t dy = p.y - mouseY;
    const int64_t d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      found = static_cast<int32_t>(i);
    }
  }
  return found;
}

GraphHit_S FindNearestPoint(std::span<const std::span<const GraphScreenPoint_S>> series, int32_t mouseX,
                            int32_t mouseY) {
  GraphHit_S hit;
  int64_t best = kCursorFarthest;
  for (size_t s = 0; s < series.size(); ++s) {
    const int32_t index = FindPointWithin(series[s], mouseX, mouseY, best);
    if (index >= 0) hit = {static_cast<int32_t>(s), index};
  }
  return hit;
}

GraphHit_S FindNearestPointInX(std::span<const std::span<const GraphScreenPoint_S>> series, int32_t mouseX) {
  GraphHit_S hit;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (size_t s = 0; s < series.size(); ++s) {
    for (size_t i = 0; i < series[s].size(); ++i) {
      const int64_t d = std::abs(static_cast<int64_t>(series[s][i].x) - mouseX);
      if (d < best) {
        best = d;
        hit = {static_cast<int32_t>(s), static_cast<int32_t>(i)};
      }
    }
  }
  return hit;
}

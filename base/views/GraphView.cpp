#include "GraphView.h"

#include <algorithm>

namespace {

constexpr int64_t kMinSpan = 5;
constexpr int32_t kLastPosition = 999;

}  // namespace

void GraphView_S::Reset(int64_t newTotal) {
  total = newTotal;
  start = 0;
  span = newTotal;
}

void GraphView_S::ZoomIn() {
  start += span / 4;
  span /= 2;
  if (span < kMinSpan) span = kMinSpan;
}

void GraphView_S::ZoomOut() {
  start = std::max<int64_t>(0, start - span / 2);
  span *= 2;
  if (start + span > total) span = total - start;
}

void GraphView_S::ZoomToPixels(int64_t a, int64_t b, int64_t w) {
  if (w <= 0) return;
  if (a > b) std::swap(a, b);
  a = std::max<int64_t>(a, 0);
  b = std::clamp<int64_t>(b, 0, w);
  const int64_t oldSpan = span;
  start += oldSpan * a / w;
  span = oldSpan * (b - a) / w;
  if (span < kMinSpan) span = kMinSpan;
}

int64_t GraphView_S::XAtPixel(int64_t dx, int64_t w) const {
  if (w <= 0) return start;
  return start + span * std::clamp<int64_t>(dx, 0, w) / w;
}

int64_t GraphView_S::ScrollPage() const { return total > 0 ? span * 1000 / total : 0; }

int64_t GraphView_S::ScrollPosition() const { return total > 0 ? start * 1000 / total : 0; }

bool GraphView_S::Scroll(int32_t code, int32_t current, int32_t position, int64_t& newStart,
                         int32_t& newPosition) const {
  int64_t p = 0;
  switch (code) {
    case 0:
      p = current - 10;
      break;
    case 1:
      p = current + 10;
      break;
    case 2:
      p = current - 100;
      break;
    case 3:
      p = current + 100;
      break;
    case 4:
    case 5:
      p = position;
      break;
    case 6:
      p = 0;
      break;
    case 7:
      p = kLastPosition;
      break;
    default:
      return false;
  }
  if (total == 0) return false;
  const int64_t page = ScrollPage();
  if (p + page >= 1000) p = kLastPosition - page;
  // A page of the whole range would put the start before 0.
  if (p < 0) p = 0;
  newStart = p * total / 1000;
  if (newStart == start) return false;
  newPosition = static_cast<int32_t>(p);
  return true;
}

#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A client rectangle with exclusive right and bottom edges.
struct GraphRect_S {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// One point of a series in plot units (x from the X range start, y up from the plot bottom) and
// the row it came from.
struct GraphRecord_S {
  int64_t x = 0;
  int64_t y = 0;
  int32_t row = 0;
};

struct GraphScreenPoint_S {
  int32_t x = 0;
  int32_t y = 0;
};

// X in plot units: x * plotWidth / viewSpan in 64-bit integers (0 for a span of 0).
int64_t ScaleX(int64_t x, int64_t plotWidth, int64_t viewSpan);
// Y in plot units: plotHeight x (value - minimum) / (step x 5), cut toward zero and saturated.
int64_t ScaleY(int64_t value, int64_t minimum, int64_t step, int64_t plotHeight);

// Reduces each run of records at one x to its first record, its lowest and highest y when they
// lie outside the run's ends, and its last record when that differs in y from the record kept
// before it; the input's last record ends the output once. Fewer than 100 records stay as they
// are. The records come in ascending x.
void ThinPoints(std::vector<GraphRecord_S>& records);

// The records drawn for the view from left to right (plot units): from the one at left, else the
// one before the first beyond left, to the first beyond right, else the one at right, else the
// last. first > last for no records.
struct GraphVisibleRange_S {
  size_t first = 1;
  size_t last = 0;
};
GraphVisibleRange_S VisibleRange(std::span<const GraphRecord_S> records, int64_t left, int64_t right);

// The drawn records as client points: x shifted by the plot's left edge and the view's left, y
// measured up from the plot bottom and held inside the plot.
void BuildScreenPoints(std::span<const GraphRecord_S> records, const GraphRect_S& plot, int64_t left,
                       std::vector<GraphScreenPoint_S>& points);

// The point nearest the mouse within 5 pixels in x and y (squared distance below 10000) over the
// shown series; the later series wins only with a strictly nearer point. index -1 for none.
struct GraphHit_S {
  int32_t series = -1;
  int32_t index = -1;
};
GraphHit_S FindNearestPoint(std::span<const std::span<const GraphScreenPoint_S>> series, int32_t mouseX,
                            int32_t mouseY);
// The point nearest the mouse along x alone over the shown series (the earlier series on a tie);
// index -1 when no series has a point.
GraphHit_S FindNearestPointInX(std::span<const std::span<const GraphScreenPoint_S>> series, int32_t mouseX);
// The nearest point within the same box at a squared distance below best, which is lowered to it;
// -1 for none.
int32_t FindPointWithin(std::span<const GraphScreenPoint_S> points, int32_t mouseX, int32_t mouseY, int64_t& best);

#pragma once

#include <cstdint>

// The visible X range of a chart over a total length (milliseconds or thousandths of the display
// unit). Zooming keeps the span at 5 or more; scrolling goes through a position of 0 .. 999.
struct GraphView_S {
  int64_t total = 0;
  int64_t start = 0;
  int64_t span = 1;

  void Reset(int64_t newTotal);
  // Halves the span around the middle.
  void ZoomIn();
  // Doubles the span around the middle, not before 0 and not past the total.
  void ZoomOut();
  // Zooms to the pixels a .. b of a plot w pixels wide (nothing for w <= 0).
  void ZoomToPixels(int64_t a, int64_t b, int64_t w);
  // The X under a pixel dx of a plot w pixels wide, dx held inside the plot.
  int64_t XAtPixel(int64_t dx, int64_t w) const;
  // The view start of a scroll request (code 0 line left, 1 line right, 2 page left, 3 page
  // right, 4 and 5 thumb at position, 6 left end, 7 right end) from the bar's current position;
  // false when nothing is to change. newPosition is the bar's new position.
  bool Scroll(int32_t code, int32_t current, int32_t position, int64_t& newStart, int32_t& newPosition) const;
  // The scroll bar's page and position in 0 .. 1000 (0 for a total of 0).
  int64_t ScrollPage() const;
  int64_t ScrollPosition() const;
  bool CanZoomIn(bool hasLine) const { return hasLine && span * 1000 >= total; }
  bool CanZoomOut(bool hasLine) const { return hasLine && span != total; }
  // The pixel of X in a plot w pixels wide, counted from its left edge.
  int64_t PixelOf(int64_t x, int64_t w) const { return span == 0 ? 0 : w * (x - start) / span; }
  bool Shows(int64_t x) const { return x >= start && x <= start + span; }
};

#pragma once

// The slot under the mouse of a chart of count slots across the plot (left to right): -1 outside
// it, for a plot of 10 px or less, and whenever the current index lies outside -1..count - 1.
inline int HoverIndexAt(int current, int count, int mouseX, int plotLeft, int plotRight) {
  if (current < -1 || current >= count) return -1;
  const int width = plotRight - plotLeft;
  if (mouseX <= plotLeft || mouseX >= plotRight || count <= 0 || width <= 10) return -1;
  return (mouseX - plotLeft) * count / width;
}

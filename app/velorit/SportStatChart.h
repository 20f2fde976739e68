#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "utWString.h"

struct SportStatTrack_S;

// The arithmetic of the statistics bar chart: what a bar shows for each show kind, its value texts,
// the scale step, the layout of the plot in a client rectangle and which period labels fit.

// Show kinds of the chart (the "Show:" list's item data).
enum StatShowKind_E : int32_t {
  kShowDistance = 0,
  kShowTotalTime = 1,
  kShowMovingTime = 2,
  kShowCalories = 3,
  kShowAscent = 4,
  kShowAverageSpeed = 5,
  kShowMaxSpeed = 6,
  kShowActivityCount = 7,
};

// Time kinds count seconds and scale by the time steps.
bool IsStatTimeKind(int32_t showKind);
// The statistic kind whose unit text is the chart's title.
int32_t StatTitleKind(int32_t showKind);
// A bar's value over the figures of its period's tracks, in display units (seconds for the time
// kinds); 0 for an empty list and unknown kinds.
double StatChartValue(int32_t showKind, std::span<const SportStatTrack_S> tracks);
// The text of a value over a bar and of the average: "%.1f %s", "%.2dhr:%.2dmin", "%d %s" or
// "#(%d)" with the title as unit.
utWString_C FormatStatChartValue(int32_t showKind, double value, const utWString_C& title);
// A scale value beside the axes: "%d", or "%.2d:%.2d" hours and minutes for the time kinds.
utWString_C FormatStatScaleValue(int32_t showKind, double value);
// The first step of the kind's table whose tenfold reaches the maximum, else the table's last.
double ChooseStatScaleStep(double maximum, bool timeKind);

// Where the chart's parts go in a client rectangle (right and bottom exclusive) for a number of
// bars: the plot 50 pixels in from the sides and top and 20 up from the bottom, ten bands of scale.
struct StatChartLayout_S {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t band = 0;  // height of one of the ten scale bands
  int32_t slot = 0;  // horizontal pixels per bar
  int32_t gap = 0;   // 1 between bars of slots of 5 pixels or more
  int32_t count = 0;

  // Left edge of bar i.
  int32_t BarX(int32_t i) const;
  // Top of a bar of the value on a step, scaled by the share of its height grown (1 when done).
  int32_t BarTop(double value, double step, double grown = 1.0) const;
  // Start of the period label of bar i.
  int32_t LabelX(int32_t i) const;
  // The bar under a client x, -1 for none.
  int32_t BarAt(int32_t x) const;
};
StatChartLayout_S LayoutStatChart(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t count);

// One period label to draw under the axis: its bar, rectangle (x, width) and whether it is
// centred in it (narrower than half a slot) or left-aligned.
struct StatLabelPlace_S {
  int32_t bar = 0;
  int32_t x = 0;
  int32_t width = 0;
  bool centred = false;
};
// The labels that start beyond the last drawn one's start, text width and 2 pixels, given every
// label's text width.
std::vector<StatLabelPlace_S> PlaceStatLabels(const StatChartLayout_S& layout, const std::vector<int32_t>& widths);

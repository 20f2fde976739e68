#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "utWString.h"

// The Y axis of one series: five steps above the minimum, six labels.
struct GraphAxisScale_S {
  int64_t step = 10;
  int64_t minimum = 0;
};

// The first candidate whose five steps above the largest multiple of it not above dataMin reach
// dataMax; when none does, the last candidate with the minimum two steps below 0; without
// candidates step 10 and minimum 0.
GraphAxisScale_S ChooseAxisScale(std::span<const int64_t> candidates, int64_t dataMin, int64_t dataMax);

// One data range over both series, the smaller minimum and the larger maximum, when both show an
// altitude-like kind; otherwise the ranges stay as they are.
void ShareAltitudeRange(int32_t type0, int64_t& min0, int64_t& max0, int32_t type1, int64_t& min1, int64_t& max1);

// The six labels of a series from the bottom up: step x i + minimum divided by the kind's factor;
// time as "hh:mm" of milliseconds.
void BuildAxisLabels(int32_t type, const GraphAxisScale_S& scale, utWString_C (&labels)[6]);

// The X distance between vertical grid lines: the first candidate above the X length of 100
// pixels; previous when none is (or the width is not positive).
int64_t ChooseXGridStep(bool timeAxis, int64_t viewSpan, int64_t plotWidth, int64_t previous);

// X values of the vertical grid lines in the view: the multiples of step after the view start and
// before its end, at most 200.
std::vector<int64_t> VerticalGridValues(int64_t gridStep, int64_t viewStart, int64_t viewSpan);

// The tick label of a grid line: "hh:mm:ss" of milliseconds on a time axis, else X / 1000 with one
// decimal.
void XTickLabel(bool timeAxis, int64_t x, utWString_C& text);

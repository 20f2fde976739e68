#pragma once

#include <string>

#include "velorit/ui/lapanalysis/LapTexts.h"

// The look of a lap pane's page: its background picture (a path under the install folder) and
// its table rule.
struct LapPageLook_S {
  const char16_t* background;
  const char16_t* tableRule;
  static const LapPageLook_S kCycling;
  static const LapPageLook_S kSkiing;
};

// The lap tables page of the lap panes: the compared tracks' names, then by the shown analysis'
// kind one table (by distance, by time) or four (by lap points: speeds, sectors, splits, point
// speeds), rows interleaved over the tracks. Without analysis or with kind 0 the body is empty;
// without laps it holds text 611 alone. The install folder's picture goes in as an encoded file
// address, names as escaped text.
std::u16string BuildLapInfoPage(const LapTrackSet_S& set, const LapPageLook_S& look, const utWString_C& installFolder);

#pragma once

#include <array>

#include "velorit/CSportDate.h"

// The stages of a track query: one day, a range of dates (both ends included) and sport types
// 0..8; a query runs the stages that are on in that order.
struct CSportTrackFilter {
  static constexpr int kTypeCount = 9;
  // SetSportType with this value selects every type.
  static constexpr int kAllTypes = 9;

  bool byDay = false;
  CSportDate day;
  bool byRange = false;
  CSportDateSpan range;
  bool byType = false;
  std::array<bool, kTypeCount> typeFlags{};

  // All stages off, day and range empty; the type flags stay.
  void Clear();
  void SetDay(int32_t year, int32_t month, int32_t dayOfMonth);
  void SetSportType(int type);
  void SetSportTypes(const std::array<bool, kTypeCount>& flags);
};

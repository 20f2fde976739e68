/*
 * Each setter stores its value together with the flag that makes a query look at it, so a stage is
 * never on with a stale value.
 */
#include "velorit/CSportTrackFilter.h"

void CSportTrackFilter::Clear() {
  byDay = false;
  day = CSportDate();
  byRange = false;
  range = CSportDateSpan();
  byType = false;
}

void CSportTrackFilter::SetDay(int32_t year, int32_t month, int32_t dayOfMonth) {
  day = CSportDate(year, month, dayOfMonth);
  byDay = true;
}

void CSportTrackFilter::SetSportType(int type) {
  byType = true;
  // Type 3 leaves only flag 3 set, 9 sets all nine, and -1 clears them all.
  for (int i = 0; i < kTypeCount; ++i) typeFlags[i] = type == kAllTypes || i == type;
}

void CSportTrackFilter::SetSportTypes(const std::array<bool, kTypeCount>& flags) {
  byType = true;
  typeFlags = flags;
}

#pragma once

#include <cstdint>
#include <span>

#include "utWString.h"

// Value kinds a chart series can show. A value is held as a signed integer equal to the quantity
// times the kind's factor (speed in hundredths, distance in thousandths of the display unit, time
// in milliseconds, acceleration in hundredths of m/s²).
enum GraphSeriesType_E : int32_t {
  kGraphNone = 0,
  kGraphSpeed = 1,
  kGraphAltitude = 2,
  kGraphDistance = 3,
  kGraphTime = 4,
  kGraphAcceleration = 5,
  kGraphGrade = 6,
  kGraphTotalAscent = 7,
  kGraphCadence = 8,
  kGraphHeartRate = 9,
  kGraphEarthElevation = 10,
  kGraphTypeCount = 11,
};

// 1 for kinds outside the table.
int64_t GraphTypeFactor(int32_t type);
// The Y steps a series of that kind tries, smallest first; empty for none and unknown kinds.
std::span<const int64_t> GraphStepCandidates(int32_t type);
// Altitude and ground elevation share one unit and one scale.
bool IsAltitudeLike(int32_t type);

// Process-wide names and unit words of the series kinds, the unit words per distance system
// (0 metric, 1 imperial, 2 nautical). They start as the English texts; a chart's owner replaces
// the translatable ones in the display language.
class GraphTypeTexts {
 public:
  static GraphTypeTexts& Instance();

  // Empty for kinds and systems outside the table.
  const utWString_C& Name(int32_t type) const;
  const utWString_C& UnitWord(int32_t type, int64_t distanceSystem) const;
  void SetName(int32_t type, const utWString_C& name);
  void SetUnitWord(int32_t type, int64_t distanceSystem, const utWString_C& word);

 private:
  GraphTypeTexts();

  utWString_C m_names[kGraphTypeCount];
  utWString_C m_units[kGraphTypeCount][3];
  utWString_C m_empty;
};

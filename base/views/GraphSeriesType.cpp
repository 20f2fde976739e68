#include "GraphSeriesType.h"

namespace {

constexpr int64_t kSpeedSteps[] = {100,  200,  300,  400,   500,   1000,  1500,  2000,   2500,  3000,
                                   3500, 4000, 5000, 10000, 20000, 25000, 50000, 100000, 200000};
constexpr int64_t kAltitudeSteps[] = {10,  20,  25,  30,  40,   50,   100,  200,  250,   300,   350,   500,
                                      600, 700, 800, 900, 1000, 1500, 2000, 2500, 5000, 10000, 20000, 50000};
constexpr int64_t kDistanceSteps[] = {1,    2,    5,     10,    15,    20,     25,     30,
                                      50,   100,  200,   500,   1000,  2000,   2500,   5000,
                                      10000, 15000, 20000, 50000, 100000, 200000, 500000, 1000000};
constexpr int64_t kTimeSteps[] = {60000, 120000, 300000, 600000, 3600000, 7200000, 10800000, 18000000};
constexpr int64_t kAccelerationSteps[] = {1, 2, 3, 4, 5, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 5000, 10000};
constexpr int64_t kGradeSteps[] = {1, 5, 10};
constexpr int64_t kAscentSteps[] = {10,   50,   100,  150,   200,   250,   300,    350,    500,    1000,
                                    2000, 2500, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
constexpr int64_t kCadenceSteps[] = {1, 2, 5, 10, 15, 20, 50, 100, 200, 250, 500, 1000};
constexpr int64_t kHeartRateSteps[] = {10, 15, 20, 25, 30, 50, 100};

bool KnownType(int32_t type) { return type >= 0 && type < kGraphTypeCount; }

}  // namespace

int64_t GraphTypeFactor(int32_t type) {
  switch (type) {
    case kGraphSpeed:
    case kGraphAcceleration:
      return 100;
    case kGraphDistance:
      return 1000;
    default:
      return 1;
  }
}

std::span<const int64_t> GraphStepCandidates(int32_t type) {
  switch (type) {
    case kGraphSpeed:
      return kSpeedSteps;
    case kGraphAltitude:
    case kGraphEarthElevation:
      return kAltitudeSteps;
    case kGraphDistance:
      return kDistanceSteps;
    case kGraphTime:
      return kTimeSteps;
    case kGraphAcceleration:
      return kAccelerationSteps;
    case kGraphGrade:
      return kGradeSteps;
    case kGraphTotalAscent:
      return kAscentSteps;
    case kGraphCadence:
      return kCadenceSteps;
    case kGraphHeartRate:
      return kHeartRateSteps;
    default:
      return {};
  }
}

bool IsAltitudeLike(int32_t type) { return type == kGraphAltitude || type == kGraphEarthElevation; }

GraphTypeTexts& GraphTypeTexts::Instance() {
  static GraphTypeTexts texts;
  return texts;
}

GraphTypeTexts::GraphTypeTexts() {
  const char16_t* names[kGraphTypeCount] = {u"none",         u"Speed", u"Altitude",   u"Distance",
                                            u"Time",         u"",      u"Grade",      u"Total Ascent",
                                            u"Cadence",      u"Heart Rate", u"Earth Elevation"};
  const char16_t* units[kGraphTypeCount][3] = {
      {u"none", u"none", u"none"},
      {u"km/h", u"mi/h", u"knot"},
      {u"m", u"ft", u"ft"},
      {u"km", u"mi", u"NM"},
      {u"hr:min:sec", u"hr:min:sec", u"hr:min:sec"},
      {u"m/sec*sec", u"m/sec*sec", u"m/sec*sec"},
      {u"%", u"%", u"%"},
      {u"m", u"ft", u"ft"},
      {u"/min", u"/min", u"/min"},
      {u"/min", u"/min", u"/min"},
      {u"m", u"ft", u"ft"},
  };
  for (int32_t type = 0; type < kGraphTypeCount; ++type) {
    m_names[type].Assign(names[type]);
    for (int32_t system = 0; system < 3; ++system) m_units[type][system].Assign(units[type][system]);
  }
}

const utWString_C& GraphTypeTexts::Name(int32_t type) const { return KnownType(type) ? m_names[type] : m_empty; }

const utWString_C& GraphTypeTexts::UnitWord(int32_t type, int64_t distanceSystem) const {
  if (!KnownType(type) || distanceSystem < 0 || distanceSystem > 2) return m_empty;
  return m_units[type][distanceSystem];
}

void GraphTypeTexts::SetName(int32_t type, const utWString_C& name) {
  if (KnownType(type)) m_names[type] = name;
}

void GraphTypeTexts::SetUnitWord(int32_t type, int64_t distanceSystem, const utWString_C& word) {
  if (KnownType(type) && distanceSystem >= 0 && distanceSystem <= 2) m_units[type][distanceSystem] = word;
}

/*
 * Maps sport type numbers to their stored names and back through one table, with "Others" as the
 * fallback in both directions.
 */
#include "velorit/CSportObj.h"

#include "utText.h"

namespace {

// The index is the eSportType value, so the order must follow the enum.
constexpr const char16_t* kSportTypeNames[] = {u"Cycling",      u"Running",    u"Hiking",
                                               u"MotorCycling", u"Rowing",     u"Skiing",
                                               u"MultiSport",   u"Car Racing", u"Others"};

}  // namespace

CSportObj::eSportType CSportObj::SportTypeFromName(const char16_t* name) {
  for (int32_t type = kCycling; type < kOthers; ++type)
    if (utWcsEqual(name, kSportTypeNames[type], false)) return static_cast<eSportType>(type);
  return kOthers;
}

const char16_t* CSportObj::GetSportTypeName(int32_t type) {
  return type >= kCycling && type < kOthers ? kSportTypeNames[type] : kSportTypeNames[kOthers];
}

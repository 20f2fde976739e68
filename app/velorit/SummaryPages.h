#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velorit/CSportDate.h"
#include "utWString.h"

class CSportTrack;
class duUnits_C;

// What the activity summary pages show of one activity, read from it each time a page is built.
struct SummaryActivity_S {
  utWString_C name, weather, attendees, startPlace, endPlace, note;
  int32_t sportType = 0;
  SportTime start = 0, end = 0;
  bool hasTimeZone = false;
  int32_t bias = 0;
  bool daylight = false;
  utWString_C timeZoneName;
  SportDuration totalTime = 0, movingTime = 0, stoppedTime = 0, ascentTime = 0, descentTime = 0, flatTime = 0;
  SportDuration pace = 0, movingPace = 0, ascentPace = 0, descentPace = 0, flatPace = 0;
  double distance = 0, ascentDistance = 0, descentDistance = 0, flatDistance = 0;
  double averageSpeed = 0, movingSpeed = 0, maxSpeed = 0, ascentSpeed = 0, descentSpeed = 0, flatSpeed = 0;
  double totalAscent = 0, totalDescent = 0;
  double averageAscentVerticalSpeed = 0, maxAscentVerticalSpeed = 0;
  double averageDescentVerticalSpeed = 0, maxDescentVerticalSpeed = 0;
  double overallGrade = 0, averageAscentGrade = 0, maxAscentGrade = 0, averageDescentGrade = 0,
         maxDescentGrade = 0;
  double startElevation = 0, endElevation = 0, minElevation = 0, maxElevation = 0;
  double calories = 0;
  std::vector<utWString_C> equipment;
};

SummaryActivity_S ReadSummaryActivity(CSportTrack& track);

// The display name of a sport type number; "Other" for any number outside 0..7.
utWString_C SportTypeDisplayName(int32_t sportType);

// The five pages as whole texts; without an activity every value shows its placeholder. Texts of
// the activity are HTML-escaped; numbers follow the units' distance system.
namespace SummaryPages {
// A pace per kilometre, whatever the distance system, as "mm:ss", or "h:mm:ss" from an hour on.
std::u16string PaceNumber(SportDuration spanPerKm);
std::u16string BuildSummaryPage(const SummaryActivity_S* activity, const duUnits_C& units,
                                const std::u16string& imageFolder);
std::u16string BuildTimePage(const SummaryActivity_S* activity, const std::u16string& imageFolder);
std::u16string BuildDistancePage(const SummaryActivity_S* activity, const duUnits_C& units,
                                 const std::u16string& imageFolder);
std::u16string BuildSpeedPage(const SummaryActivity_S* activity, const duUnits_C& units,
                              const std::u16string& imageFolder);
std::u16string BuildElevationPage(const SummaryActivity_S* activity, const duUnits_C& units,
                                  const std::u16string& imageFolder);
}  // namespace SummaryPages

#pragma once

#include <cstdint>

class CPlaceMark;
class CPlanRoute;

// One stretch of a route: from the start (or a placemark) to a placemark (or the end). Times are
// minutes after midnight of the route's start day and may run over several days.
class CPlanSection {
 public:
  // Sets the arrival from a clock time, on the first day on or after the departure, and stores it.
  void SetArriveClock(int32_t hour, int32_t minute);

  CPlaceMark* m_pStart = nullptr;
  CPlaceMark* m_pEnd = nullptr;
  int32_t m_nStartMin = 0;
  int32_t m_nArriveMin = 0;
  double m_dDistance = 0.0;
  double m_dStartDistance = 0.0;
  int32_t m_nTravelMin = 0;
  int32_t m_nRestMin = 0;
  int32_t m_nClimb = 0;
  int32_t m_nIndex = 0;
  CPlanRoute* m_pRoute = nullptr;
  int32_t m_nVisit = 0;
  CPlanSection* m_pNext = nullptr;

  // The fixed arrival (0 = none) of the section's end, in minutes after the route's start.
  int32_t GetFixedArrival() const;
  // Stores an arrival, minutes after the route's start, for the section's end.
  void StoreArrival(int32_t minutes) const;
  double EndDistance() const { return m_dStartDistance + m_dDistance; }
};

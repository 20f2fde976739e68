/*
 * Finds and stores a section's arrival at whatever ends it: the placemark for this visit or,
 * without one, the route itself.
 */
#include "carvello/CPlanSection.h"

#include <algorithm>
#include <limits>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanRoute.h"

int32_t CPlanSection::GetFixedArrival() const {
  if (m_pEnd) return m_pEnd->GetArriveTime(m_nVisit);
  return m_pRoute ? m_pRoute->GetArriveTime() : 0;
}

void CPlanSection::StoreArrival(int32_t minutes) const {
  if (m_pEnd)
    m_pEnd->SetArriveTime(m_nVisit, minutes);
  else if (m_pRoute)
    m_pRoute->SetArriveTime(minutes);
}

void CPlanSection::SetArriveClock(int32_t hour, int32_t minute) {
  constexpr int64_t kDay = 1440;
  int64_t arrive = static_cast<int64_t>(hour) * 60 + minute;
  // Rounds the gap up to whole days: departure 1500 with clock 00:30 starts at 30, lacks 1470, so
  // two days are added, giving 2910.
  if (arrive < m_nStartMin) arrive += (m_nStartMin - arrive + kDay - 1) / kDay * kDay;
  m_nArriveMin = static_cast<int32_t>(std::min<int64_t>(arrive, std::numeric_limits<int32_t>::max()));
  if (m_pRoute) StoreArrival(m_nArriveMin - m_pRoute->GetStartMinute());
}

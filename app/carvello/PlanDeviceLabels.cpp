/*
 * Turns the logger slots and numbers kept on placemarks and routes into short labels, after the
 * owning project has brought its numbering up to date.
 */
#include "carvello/PlanDeviceLabels.h"

#include "carvello/CPlanProject.h"

utWString_C GetPlaceMarkDeviceLabel(CPlaceMark* placeMark, bool parenthesised) {
  utWString_C label;
  if (!placeMark) return label;
  if (placeMark->m_pProject) placeMark->m_pProject->NumberDevicePoints();
  const int32_t slot = placeMark->m_nDeviceSlot;
  if (slot >= CPlaceMark::kSlotA && slot <= CPlaceMark::kSlotD) {
    // The letter is the distance from kSlotA, so kSlotA + 2 gives "C".
    const char16_t letter[2] = {static_cast<char16_t>(u'A' + slot - CPlaceMark::kSlotA), 0};
    Format(label, parenthesised ? u"(%s)" : u"%s", letter);
  } else if (slot == CPlaceMark::kNumberedSlot) {
    Format(label, parenthesised ? u"(%d)" : u"%d", placeMark->m_nDeviceNo);
  }
  // Still empty for a placemark that has neither a lettered nor the numbered slot.
  return label;
}

utWString_C GetRouteDeviceLabel(CPlanRoute* route) {
  utWString_C label;
  if (!route) return label;
  if (route->m_pProject) route->m_pProject->NumberDevicePoints();
  Format(label, u"(%d - %d)", route->m_nFirstDeviceNo, route->m_nLastDeviceNo);
  return label;
}

#pragma once

#include <string>

#include "velorit/InfoPanePage.h"

class duUnits_C;
struct MarkerInfo_S;

// The activity map's "Markers Info" page: the points at a chart's two marks and the stretch
// between them.
namespace MarkersInfoPane {

// The page with labels in the display language and placeholders.
std::u16string BuildPage();

// The 28 cell updates for a marker record (null: placeholders); the two times are local times of
// the computer's zone.
InfoPanePage::Members Values(const MarkerInfo_S* markers, const duUnits_C& units);

}  // namespace MarkersInfoPane

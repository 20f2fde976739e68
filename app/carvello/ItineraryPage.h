#pragma once

#include <string>

#include "utWString.h"

class CPlaceMark;
class CPlanRoute;

// Texts of the itinerary page: the page file, its file names and the table contents it is filled
// with.

// The whole page file for the program's product path (forward slashes, trailing "/").
std::u16string ItineraryPageText(const utWString_C& productPath);
// "ItineraryTemp%d.htm" with the next of the numbers 0 to 4, in turn, process-wide.
utWString_C NextItineraryPageFileName();
// The "appAddItineraryContents" argument of the route's sections (rebuilt here); "selNodeIdx"
// only when selected is one of the route's placemarks. Distances, climbs and speeds are in the
// units of the process-wide unit system.
utWString_C ItineraryContentsJson(CPlanRoute& route, CPlaceMark* selected);

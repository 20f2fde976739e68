#pragma once

#include "utWString.h"

class CPlaceMark;
class CPlanRoute;

// Where a placemark or a route lands on the logger, as the tree and the map page show it: a slot
// letter or point number for a placemark, a range of point numbers for a route. The owning
// project is renumbered first when its numbering is stale.
utWString_C GetPlaceMarkDeviceLabel(CPlaceMark* placeMark, bool parenthesised);
utWString_C GetRouteDeviceLabel(CPlanRoute* route);

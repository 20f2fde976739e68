#pragma once

#include <cstdint>
#include <functional>

#include "utWString.h"

class CPlaceMark;
class CPlanProject;
class CPlanRoute;

// Item texts of the project tree: a route's name with its logger point range, "Route(4 - 13)",
// and a placemark's name with its slot label, "Home(A)" (nothing after a placemark without room).
utWString_C RouteItemText(CPlanRoute* route);
utWString_C PlaceMarkItemText(CPlaceMark* placeMark);

// Marks the project's numbering stale once and gives the new text of each of its routes, then of
// each of its placemarks, in list order (the object is the CPlanRoute or the CPlaceMark), so that a
// change renumbers the project once, not once per item. A placemark added before another one's
// slot moves the letters of both.
void RelabelProjectItems(CPlanProject& project, const std::function<void(const void* object, const utWString_C&)>& label);

// The name of a new project: "New Project" while no listed project bears it, else "New Project"
// followed by the lowest number from 2 on that no listed project bears (eight plans give at most
// "New Project9", however many were made and removed before).
utWString_C NewProjectName(const std::function<bool(const utWString_C&)>& taken);

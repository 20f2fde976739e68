/*
 * Composes the project tree's item texts by appending the device label to the name, and finds a
 * free name for a new project.
 */
#include "carvello/PlanTreeTexts.h"

#include "carvello/CPlanProject.h"
#include "carvello/PlanDeviceLabels.h"

namespace {

utWString_C Joined(const utWString_C& name, const utWString_C& label) {
  utWString_C text(name);
  text.Append(label);
  return text;
}

}  // namespace

utWString_C RouteItemText(CPlanRoute* route) { return Joined(route->GetName(), GetRouteDeviceLabel(route)); }

utWString_C PlaceMarkItemText(CPlaceMark* placeMark) {
  return Joined(placeMark->GetName(), GetPlaceMarkDeviceLabel(placeMark, true));
}

void RelabelProjectItems(CPlanProject& project, const std::function<void(const void* object, const utWString_C&)>& label) {
  // Must come before the first label is asked for, or the texts would still show the old
  // numbering. The callback runs inside loops over the project's own lists, so it must not add or
  // remove items.
  project.m_bRenumber = true;
  for (const auto& route : project.m_routes) label(route.get(), RouteItemText(route.get()));
  for (const auto& placeMark : project.m_placeMarks) label(placeMark.get(), PlaceMarkItemText(placeMark.get()));
}

utWString_C NewProjectName(const std::function<bool(const utWString_C&)>& taken) {
  const utWString_C base(u"New Project");
  utWString_C name(base);
  // Formats from base, not from the last try, so numbers do not pile up: with "New Project" and
  // "New Project2" taken, the next try is "New Project3". The loop ends only when taken returns
  // false.
  for (int32_t number = 2; taken(name); ++number) Format(name, u"%s%d", base.GetStr(), number);
  return name;
}

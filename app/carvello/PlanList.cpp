/*
 * Keeps the plan records of the open workspace project: loads them from its stored POIs and lines,
 * finds the record of a stored object, and drops everything when the project closes. Loading goes
 * from projects to routes to placemarks, because the later records are attached to the earlier
 * ones by stored identifiers. The list and the two unowned vectors own records, while the lookup
 * maps hold bare pointers.
 */
#include "carvello/PlanList.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "carvello/PlanFields.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "vrkObj.h"
#include "vrkProject.h"

PlanProjectList g_planProjects;
CPlanProject* g_pCurrentPlanProject = nullptr;

namespace {

// Neither side of an entry is owned, so an entry has to go before its record or its stored object
// does.
std::unordered_map<const vrkLine_C*, CPlanRoute*> g_routeOfLine;
std::unordered_map<const vrkPOI_C*, CPlaceMark*> g_placeMarkOfPOI;
// Loaded records that match no project.
std::vector<std::unique_ptr<CPlanRoute>> g_unownedRoutes;
std::vector<std::unique_ptr<CPlaceMark>> g_unownedPlaceMarks;

// The objects of one type, in list order; a null type gives none.
template <typename R>
std::vector<R*> ObjectsOfType(utListBase_C& all, const vrkType_C* type) {
  std::vector<R*> out;
  if (!type) return out;
  // The cast is unchecked: the list passed in must have been filled with R pointers.
  auto& list = static_cast<utList_C<R*>&>(all);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    R* record = utList_C<R*>::GetNext(pos);
    if (record->typeId == type->GetID()) out.push_back(record);
  }
  return out;
}

void Clear(PlanProjectList& list) {
  // Only the process-wide list resets the current project, but the unowned records and the maps
  // are emptied whichever list is given.
  if (&list == &g_planProjects) g_pCurrentPlanProject = nullptr;
  list.clear();
  g_unownedRoutes.clear();
  g_unownedPlaceMarks.clear();
  // The maps go last, which leaves no entry behind whether or not a record removes its own.
  g_routeOfLine.clear();
  g_placeMarkOfPOI.clear();
}

// The records point into the open project: they go while it is still there, before it closes,
// and nothing shown meanwhile reaches the closed one.
int32_t FollowProjectClose(int32_t, int32_t code, utHubParam_C, void*) {
  if (code == kPrjHubProjectClosed) Clear(g_planProjects);
  return 0;
}

// Registered while the program's static objects are set up, so no start-up code has to call for
// it.
const int32_t g_closeListener = GetPrjMsgHub().Register(&FollowProjectClose, nullptr);

}  // namespace

CPlanRoute* FindPlanRoute(const vrkLine_C* line) {
  const auto found = g_routeOfLine.find(line);
  return found == g_routeOfLine.end() ? nullptr : found->second;
}

CPlaceMark* FindPlaceMark(const vrkPOI_C* poi) {
  const auto found = g_placeMarkOfPOI.find(poi);
  return found == g_placeMarkOfPOI.end() ? nullptr : found->second;
}

void RegisterRoute(CPlanRoute* route) {
  // A route without a line gets no entry, and a second route on the same line takes the place of
  // the first.
  if (route->m_pLine) g_routeOfLine[route->m_pLine] = route;
}

void ForgetRoute(const CPlanRoute* route) {
  // Searches by record and not by line, so the entry goes even when the route's line has changed
  // or is null since it was registered.
  std::erase_if(g_routeOfLine, [route](const auto& entry) { return entry.second == route; });
}

void RegisterPlaceMark(CPlaceMark* placeMark) {
  if (placeMark->m_pPOI) g_placeMarkOfPOI[placeMark->m_pPOI] = placeMark;
}

void ForgetPlaceMark(const CPlaceMark* placeMark) {
  // Looks up by POI, so m_pPOI must still be the one registered. The entry goes only if it still
  // leads to this record; another record that took over the POI keeps its own.
  const auto found = g_placeMarkOfPOI.find(placeMark->m_pPOI);
  if (found != g_placeMarkOfPOI.end() && found->second == placeMark) g_placeMarkOfPOI.erase(found);
}

std::unique_ptr<CPlaceMark> TakeUnownedPlaceMark(const CPlaceMark* placeMark) {
  const auto found = std::find_if(g_unownedPlaceMarks.begin(), g_unownedPlaceMarks.end(),
                                  [placeMark](const auto& item) { return item.get() == placeMark; });
  if (found == g_unownedPlaceMarks.end()) return nullptr;
  std::unique_ptr<CPlaceMark> owned = std::move(*found);
  g_unownedPlaceMarks.erase(found);
  return owned;
}

void LoadPlanProjects(PlanProjectList& list) {
  vrkProject_C* store = WorkspaceMgr::Instance().GetActiveProject();
  if (!store) return;
  Clear(list);

  utList_C<vrkPOI_C*> pois;
  store->GetPOIs(pois, nullptr, duGeoRect_C());
  std::unordered_map<int32_t, CPlanProject*> projectOfId;
  for (vrkPOI_C* poi :
       ObjectsOfType<vrkPOI_C>(pois, PlanFields::FindOrCreateType(kVrkPOI, u"PlanProjectType"))) {
    list.push_back(std::make_unique<CPlanProject>(poi));
    // The bare pointer stays good while the list grows, since only the owning pointers move. For a
    // repeated identifier, emplace keeps the first project.
    projectOfId.emplace(poi->GetID(), list.back().get());
  }

  // One query fetches the lines for both route types below; ObjectsOfType sorts them out.
  utList_C<vrkLine_C*> lines;
  vrkTypeFilter_S lineKind{};
  lineKind.Add(kVrkLine);
  store->QueryObjects(lines, nullptr, duGeoRect_C(), lineKind, nullptr, -1);
  // The last listed line of an identifier wins, as a search through the list would find it.
  std::unordered_map<int32_t, vrkLine_C*> alongRoadLines;
  for (vrkLine_C* line :
       ObjectsOfType<vrkLine_C>(lines, PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteAlongRoadType")))
    alongRoadLines[line->GetID()] = line;
  vrkType_C* routeType = PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
  for (vrkLine_C* line : ObjectsOfType<vrkLine_C>(lines, routeType)) {
    auto route = std::make_unique<CPlanRoute>(line, alongRoadLines);
    const auto project = projectOfId.find(PlanFields::ReadInt(line, routeType, u"PlanProjectID"));
    if (project != projectOfId.end())
      project->second->AttachLoadedRoute(std::move(route));
    else
      g_unownedRoutes.push_back(std::move(route));
  }

  vrkType_C* placeMarkType = GetPlaceMarkType();
  for (vrkPOI_C* poi : ObjectsOfType<vrkPOI_C>(pois, placeMarkType)) {
    auto placeMark = std::make_unique<CPlaceMark>(poi);
    const auto project = projectOfId.find(PlanFields::ReadInt(poi, placeMarkType, u"PMPlanProjectID"));
    if (project == projectOfId.end()) {
      g_unownedPlaceMarks.push_back(std::move(placeMark));
      continue;
    }
    const int32_t routeId = PlanFields::ReadInt(poi, placeMarkType, u"PLACEMARK_ASSOCATED_ROUTE_ID");
    // Taken before the move, which leaves placeMark empty.
    CPlaceMark* attached = placeMark.get();
    project->second->AttachPlaceMark(std::move(placeMark));
    // Works only because the routes were attached in the loop above. With routeId 7, the first
    // route of the project whose line has ID 7 is linked; without a match no link is set here.
    for (const auto& route : project->second->m_routes)
      if (route->m_pLine && route->m_pLine->GetID() == routeId) {
        attached->m_pRoute = route.get();
        break;
      }
  }
}

// The list owns the new project; the returned pointer is good until the project is removed or the
// list is cleared.
CPlanProject* CreatePlanProject(PlanProjectList& list, const utWString_C& name) {
  auto project = std::make_unique<CPlanProject>();
  project->SetName(name);
  list.push_back(std::move(project));
  return list.back().get();
}

void RemovePlanProject(PlanProjectList& list, CPlanProject* project) {
  const auto found =
      std::find_if(list.begin(), list.end(), [project](const auto& item) { return item.get() == project; });
  if (found == list.end()) return;
  // The project leaves the list before its contents are deleted, so a walk through the list during
  // the deletion no longer meets it. The record itself dies on return.
  std::unique_ptr<CPlanProject> owned = std::move(*found);
  list.erase(found);
  owned->DeleteContents();
}

CPlanProject* FindPlanProjectByWebID(const PlanProjectList& list, const utWString_C& id) {
  const std::u16string_view wanted(id.GetStr(), id.GetLength());
  for (const auto& project : list) {
    const utWString_C& webId = project->GetWebID();
    // Projects without a web ID are passed over, so an empty `id` finds nothing instead of the
    // first unpublished project. The comparison is exact, case included.
    if (!webId.IsEmpty() && std::u16string_view(webId.GetStr(), webId.GetLength()) == wanted)
      return project.get();
  }
  return nullptr;
}

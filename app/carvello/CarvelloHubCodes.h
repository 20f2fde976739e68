#pragma once

#include <cstdint>

#include "utProgramHubs.h"

struct vrkPOI_C;
struct vrkLine_C;

// Carvello's codes on its one hub, the project hub (GetPrjMsgHub), each with the payload it carries
// (passed by address, the sender's, valid during the broadcast). kPrjHubProjectClosed (the
// workspace project was closed, sender 0) and kPrjHubObjectChanged are those of the shared code.

// Refresh everything, sent as sender -1 after start-up, imports, logger reads, project commands
// and a sharing download: no parameter.
inline constexpr utHubCode_T<void> kHubRefresh{0};
// A placemark was selected (its POI; null: none) or a route (its own line; null: none); flag 1
// asks the map page to follow.
struct PlanPlaceMarkPick_S {
  vrkPOI_C* poi = nullptr;
  int32_t flag = 0;
};
struct PlanRoutePick_S {
  vrkLine_C* line = nullptr;
  int32_t flag = 0;
};
inline constexpr utHubCode_T<PlanPlaceMarkPick_S> kHubPlaceMarkSelected{8};
inline constexpr utHubCode_T<PlanRoutePick_S> kHubRouteSelected{9};
// The elevation graph's cursor is on a point.
inline constexpr utHubCode_T<vrkWayPoint_C*> kHubGraphPointChanged{10};
// The distance unit setting changed: the unit.
inline constexpr utHubCode_T<int32_t> kHubDistanceUnitChanged{13};
// Show a position on the map.
inline constexpr utHubCode_T<utHubPosition_S> kHubShowPosition{14};
// The display language changed: the language id (not read).
inline constexpr utHubCode_T<uint16_t> kHubLanguageChanged{16};
// The current plan project changed: no parameter.
inline constexpr utHubCode_T<void> kHubCurrentPlanChanged{22};
// The map browser engine setting changed: no parameter.
inline constexpr utHubCode_T<void> kHubMapEngineChanged{24};

// Kinds of kPrjHubObjectChanged in Carvello (utHubObjectChange_S).
enum PlanObjectChange : int32_t {
  kPlanObjectChanged = 0,  // object: the POI or line
  kPlanRouteAdded = kObjectChangeLineAdded,  // object: the route's own line
  // A route was removed (object null, id: its own line's id) or renamed (object: its line).
  kPlanRouteRemovedOrRenamed = 2,
  kPlanPlaceMarkAdded = 3,  // object: its POI
  kPlanPlaceMarkRemoved = kObjectChangePlaceMarkRemoved,  // id: the POI's id
};

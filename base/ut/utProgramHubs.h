#pragma once

#include <cstdint>

#include "utMsgHub.h"

struct vrkObj_C;
struct vrkWayPoint_C;

// The hubs of the running program: the application hub (frame, views and settings) and the
// project hub (the open project, its document and the views that show it). Each program is a
// process of its own and so has one of each; a program that needs only one uses that one. Made
// empty on first use and gone at exit. Each program's codes and their parameter records are in
// its own header; the codes below are those the shared code sends or follows, alike in every
// program.
utMsgHub_C& GetAppMsgHub();
utMsgHub_C& GetPrjMsgHub();

// What changed: the kind of change (each program names its kinds), the object concerned or null,
// and the identifier of an object that is gone.
struct utHubObjectChange_S {
  int32_t kind = 0;
  vrkObj_C* object = nullptr;
  int32_t id = 0;
};

// Project hub: the open project is about to be closed (sender 0, no parameter).
inline constexpr utHubCode_T<void> kPrjHubProjectClosed{1};
// Project hub: objects of the project changed.
inline constexpr utHubCode_T<utHubObjectChange_S> kPrjHubObjectChanged{12};

// Kinds of kPrjHubObjectChanged that the shared photo manager follows or sends: after a line was
// added it binds the photos again; dropping a photo's automatic placemark it sends the removal.
inline constexpr int32_t kObjectChangeLineAdded = 1;        // the line
inline constexpr int32_t kObjectChangePlaceMarkRemoved = 4;  // the placemark's identifier

// Parameter records of the same form in every program's hub codes.
// An object picked (null: the selection is cleared); flag 1 asks the map pages to follow.
struct utHubSelection_S {
  vrkObj_C* object = nullptr;
  int32_t flag = 0;
};

// A position to show: the track point or waypoint there (or null) and its place in degrees.
struct utHubPosition_S {
  vrkWayPoint_C* point = nullptr;
  double longitude = 0.0;
  double latitude = 0.0;
};

// A map's view: its zoom level and centre in degrees.
struct utHubMapView_S {
  int32_t zoom = 0;
  double latitude = 0.0;
  double longitude = 0.0;
};

// A place in degrees.
struct utHubLatLon_S {
  double latitude = 0.0;
  double longitude = 0.0;
};

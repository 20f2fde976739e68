#pragma once

#include <cstdint>

struct vrkLine_C;
struct vrkWayPoint_C;

// Codes of the project hub that the map and photo views send and follow.
enum PrjHubCode_E : int32_t {
  kPrjHubProjectOpened = 0,
  kPrjHubProjectReloaded = 2,
  kPrjHubDataChanged = 4,
  kPrjHubLineChosen = 9,        // parameter: PrjLineChoice_S
  kPrjHubCursorWaypoint = 10,   // parameter: the waypoint pointer's address
  kPrjHubDataChangedLater = 12,
  kPrjHubDistanceUnit = 13,     // parameter: the new distance system's int
  kPrjHubCursorPosition = 14,   // parameter: PrjCursorPosition_S
};

struct PrjLineChoice_S {
  vrkLine_C* line = nullptr;
  int32_t flag = 0;
};

struct PrjCursorPosition_S {
  vrkWayPoint_C* waypoint = nullptr;
  double longitude = 0.0;
  double latitude = 0.0;
};

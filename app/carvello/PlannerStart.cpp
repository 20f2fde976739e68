/*
 * Connects the elevation tile cache to the route plans.
 */
#include "carvello/PlannerStart.h"

#include <cstdint>

#include "carvello/CPlanRoute.h"
#include "DtedTileCache.h"

namespace {

int32_t TileElevation(double longitude, double latitude) {
  int32_t metres = 0;
  // The cache takes latitude first, the reverse of this function's order. A failed lookup gives
  // kNoElevation, because 0 metres is a real height.
  return DtedTileCache::Instance().FindElevation(latitude, longitude, metres) ? metres : kNoElevation;
}

}  // namespace

void PlannerStart() { SetPlanElevationSource(TileElevation); }

/*
 * Runs one GpxRouteImport from reading to finish in a single call and hands back its result and,
 * where asked for, its counts.
 */
#include "carvello/ImportTrackFileAsRoutes.h"

#include "carvello/GpxRouteImport.h"

int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines,
                                int32_t* invalidPoints, std::vector<int32_t>* linePoints) {
  GpxRouteImport import(progress, project, routeType, lines, nullptr);
  // The runner given to Read calls each block at once, so the building happens on this thread
  // during the read.
  const int32_t result = import.Finish(import.Read(path, [](std::function<void()> block) { block(); }));
  if (invalidPoints) *invalidPoints = import.InvalidPoints();
  if (linePoints) *linePoints = import.LinePoints();
  return result;
}

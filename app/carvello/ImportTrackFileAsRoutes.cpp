#include "ImportTrackFileAsRoutes.h"

#include "ImportXmlTrackFile.h"
#include "ParamLogTrackBuilder.h"

int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines) {
  LogPointList points(false);
  int32_t utc = 0;
  const int32_t read = ImportXmlTrackFile(path, points, 0, &utc);
  if (read != TrackImportResult::kOk) return read;
  // Waypoints are no part of a route.
  LogPointList trackPoints(false);
  for (int32_t i = 0; i < points.GetCount(); ++i)
    if (points.GetAt(i)->kind != LogPoint::kMarkerOnly) trackPoints.Add(*points.GetAt(i));
  ParamLogTrackBuilder builder(project, routeType, lines);
  // The planner's own files carry no times.
  builder.AcceptUntimedPoints();
  return builder.BuildTracks(trackPoints, progress);
}

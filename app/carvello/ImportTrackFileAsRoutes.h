#pragma once

#include <cstdint>
#include <vector>

#include "LoggerProgress.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// On the calling thread (GpxRouteImport read and built at once): reads the tracks of a GPX file (not its
// waypoints) into new lines of the route type in the project, one line per track (and per jump back in time),
// each named "Track<yyyy/mm/dd_hh:mm>" from the local time of its first point. The lines are built block by
// block as the file is read, so that no more than a block of points and the points of the line being read
// are held; of each line only the points a plan keeps become waypoints (PlanLineChoice). The progress goes
// from its current value to one below its target with the share of the file read, and an answer of cancel
// stops the import. The lines are appended to `lines`. Returns 0, the importer's code when the file cannot be
// read (TrackImportResult), or the track builder's code (LoggerResult: 13 no usable point, 10 a line not
// made, 12 cancelled); on a failure no line is left in the project. invalidPoints, when given, receives the
// count of track points left out for a missing or out-of-range position, linePoints the points each line had
// before the thinning, line after line.
int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines,
                                int32_t* invalidPoints = nullptr, std::vector<int32_t>* linePoints = nullptr);

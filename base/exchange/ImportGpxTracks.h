#pragma once

#include <cstdint>

#include "LoggerProgress.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// Points of a GPX file taken into the project at once.
inline constexpr int32_t kGpxImportBlockPoints = 4096;

// Reads a GPX file straight into the project: its points become lines of the line type and
// placemarks as ImportLoggerTracks makes them of ImportXmlTrackFile's points (times as UTC or
// offsetHours ahead of it), block by block while the file is read on a thread of its own, so that
// no more than a few blocks of points are held. The progress goes from its current value to one
// below its target with the share of the file read, reported for each block on the calling thread;
// an answer of cancel stops the import. The new
// lines are appended to `lines`. Returns 0, the importer's code when the file cannot be read
// (TrackImportResult), or the track builder's code (LoggerResult: 13 no usable point, 10 a line
// not made, 12 cancelled); on a failure no line or placemark of the file is left in the project.
int32_t ImportGpxTracks(vrkProject_C& project, const vrkType_C* lineType, const char16_t* path,
                        int32_t offsetHours, LoggerProgress& progress, utList_C<vrkLine_C*>& lines);

#pragma once

#include <cstdint>
#include <vector>

#include "wayfarn/DriftStateTable.h"
#include "utWString.h"

class vrkProject_C;
struct vrkLine_C;

// What the track list shows of one track.
struct TrackRow_S {
  vrkLine_C* line = nullptr;
  utWString_C name;
  DriftState drift = kNoDrift;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  int32_t width = 0;  // the style's line width
};

// The row of one track with the given drift state.
TrackRow_S ReadTrackRow(vrkLine_C* line, DriftState drift);
// One row per line of the project, in the project's order; none without a project.
std::vector<TrackRow_S> BuildTrackRows(vrkProject_C* project, const DriftStateTable& drift);

// Whole seconds from start to end (100-ns units); 0 when either is 0 or the end lies before the start.
int64_t TrackDurationSeconds(int64_t start, int64_t end);

// Removes the drift points of a track of the active trip, with a placemark "Stop for ..." at each long stop, and keeps
// state 2 for it; returns the number of points removed.
int32_t CorrectTrackDrift(vrkLine_C* line, DriftStateTable& drift);

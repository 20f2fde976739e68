/*
 * Copies what the track list shows out of the project's lines, and removes drift from one track.
 * The drift state comes from the DriftStateTable, not from the line, and CorrectTrackDrift updates
 * that table, so rows built earlier must be read again after a correction.
 */
#include "wayfarn/TrackListRows.h"

#include "LoggerTrackBuilding.h"
#include "SportDriftRemoval.h"
#include "utFileTime.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"
#include "wayfarn/TripMgr.h"

TrackRow_S ReadTrackRow(vrkLine_C* line, DriftState drift) {
  TrackRow_S row;
  row.line = line;
  row.name = utWString_C(vrkLine::GetName(line));
  row.drift = drift;
  // A line without a style keeps the row's defaults, black and width 0.
  if (const vrkVStyle_C* style = vrkLine::GetStyle(line)) {
    uint8_t alpha = 0;
    vrkVStyle::GetFillColor(style, row.red, row.green, row.blue, alpha);
    row.width = vrkVStyle::GetWidth(style);
  }
  return row;
}

std::vector<TrackRow_S> BuildTrackRows(vrkProject_C* project, const DriftStateTable& drift) {
  std::vector<TrackRow_S> rows;
  if (!project) return rows;
  utList_C<vrkLine_C*> lines;
  project->GetLines(lines, nullptr, true);
  rows.reserve(static_cast<size_t>(lines.GetCount()));
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    // GetNext also moves pos on, which is why the loop header has no step.
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    rows.push_back(ReadTrackRow(line, drift.StateOf(line)));
  }
  return rows;
}

int64_t TrackDurationSeconds(int64_t start, int64_t end) {
  if (start == 0 || end == 0 || end < start) return 0;
  // One second is 10,000,000 units, and a part of a second is dropped: 25,000,000 units give 2.
  return (end - start) / 10000000;
}

int32_t CorrectTrackDrift(vrkLine_C* line, DriftStateTable& drift) {
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  // Leaves the drift state untouched, since nothing was corrected.
  if (!line || !project) return 0;
  utList_C<vrkPOI_C*> stops;
  const int32_t removed = RemoveDriftPoints(
      line, stops, [project](vrkLine_C*, vrkWayPoint_C* waypoint, const utWString_C& text, uint64_t time) {
        // utFileTime_C takes the 64-bit time as two 32-bit halves.
        utFileTime_C stamp;
        stamp.high = static_cast<uint32_t>(time >> 32);
        stamp.low = static_cast<uint32_t>(time);
        return AddPushToLogPOI(*project, text.GetStr(), waypoint, vrkWayPoint::GetCoordinate(waypoint), &stamp);
      });
  // Set even when no point was removed: the state records that the correction was run.
  drift.SetCorrected(line);
  return removed;
}

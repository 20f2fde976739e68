/*
 * Undoes and redoes edits of tracks and placemarks, working from snapshots and the shared
 * identifier maps instead of kept object pointers. Way point edits end in RefreshAndTellLine,
 * which refreshes the line at once or, while a LineRefreshBatch is open, queues it until the
 * outermost batch closes. Edits of whole tracks and placemarks broadcast their change directly.
 * Points are put back in line order, because each one is inserted after the one restored before
 * it.
 */
#include "velorit/TrackEditUndo.h"

#include "velorit/CSportTrack.h"
#include "velorit/VeloritHubCodes.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

struct PendingLine {
  vrkLine_C* line;
  bool statistics;
  int32_t kind;
};

struct RefreshState {
  int32_t depth = 0;
  std::vector<PendingLine> lines;
};

RefreshState& Refreshes() {
  static RefreshState state;
  return state;
}

// The broadcast comes last, so that listeners find the display levels and, where asked for, the
// statistics already up to date.
void RefreshNow(vrkLine_C* line, bool statistics, int32_t kind) {
  vrkLine::ComputeDisplayLevels(line, 0);
  if (CSportTrack* track = statistics ? CSportTrack::FromLine(line) : nullptr) track->UpdateStatistics();
  BroadcastMapChange(kind, line, 0);
}

}  // namespace

// After a deletion the callers pass a null object, and the identifier alone tells listeners what
// went away.
void BroadcastMapChange(int32_t kind, vrkObj_C* object, int32_t id) {
  SportDataChange_S change;
  change.kind = kind;
  change.object = object;
  change.id = id;
  GetAppMsgHub().Broadcast(-1, kAppHubMapObjectChanged, change);
}

void RefreshAndTellLine(vrkLine_C* line, bool statistics, int32_t kind) {
  if (!line) return;
  RefreshState& state = Refreshes();
  if (state.depth == 0) return RefreshNow(line, statistics, kind);
  for (PendingLine& pending : state.lines) {
    // Requests for the same line and kind merge, and statistics are updated if any of them asked
    // for it: (line, false) followed by (line, true) leaves one entry with true. A different kind
    // gets its own entry, so its broadcast is not lost.
    if (pending.line == line && pending.kind == kind) {
      pending.statistics = pending.statistics || statistics;
      return;
    }
  }
  state.lines.push_back({line, statistics, kind});
}

LineRefreshBatch::LineRefreshBatch() { ++Refreshes().depth; }

LineRefreshBatch::~LineRefreshBatch() {
  RefreshState& state = Refreshes();
  if (--state.depth > 0) return;
  // The list is moved out before it is walked. The depth is already 0 here, so a refresh requested
  // by a listener runs at once and cannot change the vector under the loop.
  const std::vector<PendingLine> lines = std::move(state.lines);
  state.lines.clear();
  for (const PendingLine& pending : lines) RefreshNow(pending.line, pending.statistics, pending.kind);
}

void TrackEditBatchUndo_C::Undo() {
  // The batch is destroyed after the base call returns, so a line touched by many inner steps is
  // refreshed once per kind, in its final state.
  LineRefreshBatch batch;
  MultiUndoObj_C::Undo();
}

void TrackEditBatchUndo_C::Redo() {
  LineRefreshBatch batch;
  MultiUndoObj_C::Redo();
}

bool DeleteTrackLine(vrkLine_C* line) {
  if (!line) return false;
  // A refresh still queued for this line would otherwise run on a deleted object when the batch
  // closes.
  std::erase_if(Refreshes().lines, [line](const PendingLine& pending) { return pending.line == line; });
  if (CSportTrack* track = CSportTrack::FromLine(line)) track->ForgetGeometry();
  TrackEditIdMaps& maps = TrackEditIdMaps::Instance();
  // The points are deleted along with their line, so their map entries must go too. Drop leaves
  // the points themselves alone, which keeps GetNext usable in this walk.
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
    maps.wayPoints.Drop(w);
  maps.lines.Drop(line);
  return DeleteLine(line, false);
}

// Takes out the points hidden at the given level between the point and its shown neighbours. With
// A, h1, h2, P, h3, B in the line and only A, P and B shown, the anchor is A, before holds h1 and
// h2, and after holds h3. P itself stays in the line.
void HiddenNeighbours::TakeAndRemove(vrkProject_C* project, vrkWayPoint_C* point, int32_t level) {
  vrkWayPoint_C* shownBefore = vrkWayPoint::GetPrev(point, level);
  vrkWayPoint_C* shownAfter = vrkWayPoint::GetNext(point, level);
  anchor = WayPointSnapshot::Take(project, shownBefore);
  vrkWayPoint_C* w = shownBefore ? vrkWayPoint::GetNext(shownBefore, kNoDisplayLevel)
                                 : vrkLine::GetFirstWayPoint(vrkWayPoint::GetLine(point));
  while (w && w != point) {
    // The successor is read first, since w can no longer be followed once it is removed.
    vrkWayPoint_C* next = vrkWayPoint::GetNext(w, kNoDisplayLevel);
    before.push_back(WayPointSnapshot::Take(project, w));
    RemoveTrackWayPoint(w);
    w = next;
  }
  w = vrkWayPoint::GetNext(point, kNoDisplayLevel);
  while (w && w != shownAfter) {
    vrkWayPoint_C* next = vrkWayPoint::GetNext(w, kNoDisplayLevel);
    after.push_back(WayPointSnapshot::Take(project, w));
    RemoveTrackWayPoint(w);
    w = next;
  }
}

void HiddenNeighbours::RemoveAgain() const {
  for (const WayPointSnapshot& s : before) RemoveTrackWayPoint(s.Current());
  for (const WayPointSnapshot& s : after) RemoveTrackWayPoint(s.Current());
}

// An empty anchor leaves last null, so the first point goes to the start of the line. A recorded
// anchor that can't be found returns false and restores nothing. On success last is the point
// after which the caller continues.
bool HiddenNeighbours::RestoreBefore(vrkWayPoint_C*& last) const {
  last = anchor.Current();
  if (!anchor.IsEmpty() && !last) return false;
  for (const WayPointSnapshot& s : before) {
    vrkWayPoint_C* restored = s.RestoreAfter(last);
    if (!restored) break;
    last = restored;
  }
  return true;
}

void HiddenNeighbours::RestoreAfter(vrkWayPoint_C* point) const {
  for (const WayPointSnapshot& s : after) {
    if (!point) return;
    point = s.RestoreAfter(point);
  }
}

void MoveWayPointUndo_C::Undo() {
  vrkWayPoint_C* point = m_moved.Current();
  if (!point) return;
  // Undo and Redo each save the position they are about to leave, so the opposite step returns the
  // point to exactly there.
  m_moved.redoCoordinate = vrkWayPoint::GetCoordinate(point);
  MoveWayPoint(point, m_moved.undoCoordinate);
  vrkWayPoint_C* last = nullptr;
  m_neighbours.RestoreBefore(last);
  // The moved point was never removed, so the points behind it can be chained directly to it.
  m_neighbours.RestoreAfter(point);
  RefreshAndTellLine(vrkWayPoint::GetLine(point), true, SportDataChange_S::kMapWayPointMoved);
}

void MoveWayPointUndo_C::Redo() {
  vrkWayPoint_C* point = m_moved.Current();
  if (!point) return;
  m_moved.undoCoordinate = vrkWayPoint::GetCoordinate(point);
  MoveWayPoint(point, m_moved.redoCoordinate);
  m_neighbours.RemoveAgain();
  RefreshAndTellLine(vrkWayPoint::GetLine(point), true, SportDataChange_S::kMapWayPointMoved);
}

void RemoveWayPointUndo_C::Undo() {
  // Without anchor the run began at the line's first point: it goes back at the start.
  vrkLine_C* line = m_neighbours.anchor.IsEmpty() ? m_removed.CurrentLine()
                                                  : vrkWayPoint::GetLine(m_neighbours.anchor.Current());
  if (!line) return;
  vrkWayPoint_C* last = nullptr;
  if (!m_neighbours.RestoreBefore(last)) return;
  vrkWayPoint_C* point = m_removed.RestoreAfter(last);
  // If the removed point could not be restored, point is null and the followers are left out as
  // well.
  m_neighbours.RestoreAfter(point);
  RefreshAndTellLine(line, false, SportDataChange_S::kMapObjectMoved);
}

void RemoveWayPointUndo_C::Redo() {
  vrkWayPoint_C* point = m_removed.Current();
  // The line is fetched while the point still belongs to it; after the removal it could not be
  // reached from the point.
  vrkLine_C* line = vrkWayPoint::GetLine(point);
  if (!line) return;
  m_neighbours.RemoveAgain();
  RemoveTrackWayPoint(point);
  RefreshAndTellLine(line, true, SportDataChange_S::kMapLinePointsRemoved);
}

void RemovePlaceMarkUndo_C::Undo() {
  if (vrkPOI_C* poi = m_placeMark.Restore())
    BroadcastMapChange(SportDataChange_S::kMapPlaceMarkRestored, poi, poi->GetID());
}

void RemovePlaceMarkUndo_C::Redo() {
  vrkPOI_C* poi = m_placeMark.Current();
  if (!poi) return;
  // This is the identifier of the POI that stands now, which after an Undo differs from the one in
  // the snapshot. It is read before the deletion because the broadcast needs it afterwards.
  const int32_t id = poi->GetID();
  TrackEditIdMaps::Instance().placeMarks.Drop(poi);
  DeletePOI(poi);
  BroadcastMapChange(SportDataChange_S::kMapPlaceMarkRemoved, nullptr, id);
}

// Has to run while the line still exists, since it copies the name, type, start time, style and
// every point, hidden ones included.
RemoveTrackUndo_C::RemoveTrackUndo_C(vrkProject_C* project, vrkLine_C* line) : m_project(project) {
  if (!line) return;
  m_lineId = line->GetID();
  TrackEditIdMaps::Instance().lines.Set(m_lineId, line);
  m_name = vrkLine::GetName(line);
  m_type = vrkLine::GetType(line);
  vrkLine::GetStartTime(line, m_startHigh, m_startLow);
  if (const vrkVStyle_C* style = vrkLine::GetStyle(line)) {
    vrkVStyle::GetFillColor(style, m_color[0], m_color[1], m_color[2], m_color[3]);
    m_width = vrkVStyle::GetWidth(style);
    m_pattern = vrkVStyle::GetPattern(style);
  }
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
    m_points.push_back(WayPointSnapshot::Take(project, w));
}

void RemoveTrackUndo_C::Undo() {
  if (m_lineId == -1) return;
  vrkLine_C* line = CreateLine(m_project, m_name.GetStr(), m_type, nullptr, nullptr);
  if (!line) return;
  TrackEditIdMaps::Instance().lines.Set(m_lineId, line);
  vrkObj::SetTimes(line, m_startHigh, m_startLow);
  vrkVStyle_C* style = GetObjectStyle(line);
  if (!style) style = CreateObjectStyle(m_project, line);
  if (style) {
    vrkVStyle::SetFillColor(style, m_color[0], m_color[1], m_color[2], m_color[3]);
    vrkVStyle::SetWidth(style, m_width);
    vrkVStyle::SetPattern(style, m_pattern);
  }
  vrkWayPoint_C* last = nullptr;
  for (const WayPointSnapshot& s : m_points) {
    vrkWayPoint_C* restored = s.RestoreAfter(last);
    // A failed insertion ends the loop, and the track keeps the points restored so far.
    if (!restored) break;
    last = restored;
  }
  BroadcastMapChange(SportDataChange_S::kMapLineRestored, line, line->GetID());
}

void RemoveTrackUndo_C::Redo() {
  vrkLine_C* line = TrackEditIdMaps::Instance().lines.Find(m_lineId);
  if (!line) return;
  const int32_t id = line->GetID();
  // Goes through DeleteTrackLine so that queued refreshes and map entries of the line and its
  // points go with it; the next Undo enters the identifiers again.
  DeleteTrackLine(line);
  BroadcastMapChange(SportDataChange_S::kMapLineRemoved, nullptr, id);
}

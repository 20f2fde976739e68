/*
 * Copies way points and placemarks so that undo steps can put them back after deletion. Take also
 * enters the live object in the shared identifier maps, and Current looks it up there. The
 * restoring methods create a new object and point the old identifier at it, so a snapshot never
 * relies on a kept pointer to the object itself.
 */
#include "velorit/TrackEditSnapshots.h"

#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

const duPoint_C kNoPixel(-1, -1);

}  // namespace

TrackEditIdMaps& TrackEditIdMaps::Instance() {
  static TrackEditIdMaps maps;
  return maps;
}

WayPointSnapshot WayPointSnapshot::Take(vrkProject_C* project, vrkWayPoint_C* point) {
  WayPointSnapshot snapshot;
  snapshot.project = project;
  if (!point) return snapshot;
  snapshot.undoCoordinate = vrkWayPoint::GetCoordinate(point);
  snapshot.level = GetDisplayLevel(point);
  // The log values count only while hasLog is true; otherwise RestoreAfter passes null in their
  // place.
  snapshot.hasLog = vrkWayPoint::GetLogTimeSpeed(point, snapshot.logHigh, snapshot.logLow, snapshot.speed);
  snapshot.order = point->order;
  snapshot.wayPointId = point->GetID();
  TrackEditIdMaps& maps = TrackEditIdMaps::Instance();
  maps.wayPoints.Set(snapshot.wayPointId, point);
  if (vrkLine_C* line = vrkWayPoint::GetLine(point)) {
    snapshot.lineId = line->GetID();
    maps.lines.Set(snapshot.lineId, line);
  }
  return snapshot;
}

vrkWayPoint_C* WayPointSnapshot::Current() const {
  return IsEmpty() ? nullptr : TrackEditIdMaps::Instance().wayPoints.Find(wayPointId);
}

// Looking the line up by identifier lets the snapshots of a deleted track follow the line that
// RemoveTrackUndo_C::Undo creates in its stead.
vrkLine_C* WayPointSnapshot::CurrentLine() const { return TrackEditIdMaps::Instance().lines.Find(lineId); }

vrkWayPoint_C* WayPointSnapshot::RestoreAfter(vrkWayPoint_C* after) const {
  vrkLine_C* line = CurrentLine();
  if (!line || IsEmpty()) return nullptr;
  const vrkMap_C* map = vrkLine::GetMap(line);
  const vrkMeasures_S measures;
  vrkLogValues_S log;
  log.timeHigh = logHigh;
  log.timeLow = logLow;
  log.speed = speed;
  vrkWayPoint_C* point = InsertOrPrependWayPoint(project, line, kNoPixel, undoCoordinate, map, after, order,
                                                 measures, hasLog ? &log : nullptr);
  if (!point) return nullptr;
  SetDisplayLevel(point, level);
  // If point 5 comes back as a new point 9, identifier 5 now finds point 9, and a later Redo can
  // remove it.
  TrackEditIdMaps::Instance().wayPoints.Set(wayPointId, point);
  return point;
}

PlaceMarkSnapshot PlaceMarkSnapshot::Take(vrkProject_C* project, vrkPOI_C* poi) {
  PlaceMarkSnapshot snapshot;
  snapshot.project = project;
  if (!poi) return snapshot;
  snapshot.placeMarkId = poi->GetID();
  snapshot.coordinate = vrkPOI::GetCoordinate(poi);
  snapshot.name = vrkPOI::GetName(poi);
  snapshot.type = vrkPOI::GetType(poi);
  if (const vrkVStyle_C* style = vrkPOI::GetStyle(poi)) snapshot.iconFile = vrkVStyle::GetIconName(style);
  TrackEditIdMaps::Instance().placeMarks.Set(snapshot.placeMarkId, poi);
  return snapshot;
}

vrkPOI_C* PlaceMarkSnapshot::Current() const {
  return placeMarkId == -1 ? nullptr : TrackEditIdMaps::Instance().placeMarks.Find(placeMarkId);
}

vrkPOI_C* PlaceMarkSnapshot::Restore() const {
  if (placeMarkId == -1) return nullptr;
  vrkPOI_C* poi = CreatePOI(project, name.GetStr(), type, kNoPixel, coordinate, nullptr, 0);
  if (!poi) return nullptr;
  // The icon name is kept in the style, so a POI without one needs a style first.
  vrkVStyle_C* style = GetObjectStyle(poi);
  if (!style) style = CreateObjectStyle(project, poi);
  if (style) vrkVStyle::SetIconName(style, iconFile.GetStr());
  TrackEditIdMaps::Instance().placeMarks.Set(placeMarkId, poi);
  return poi;
}

// Find calls IsDeleted through the stored pointer, so the map entry has to go before the object
// does. Null is accepted, which lets callers pass a Current() result unchecked.
bool RemoveTrackWayPoint(vrkWayPoint_C* point) {
  if (!point) return false;
  TrackEditIdMaps::Instance().wayPoints.Drop(point);
  return RemoveWayPoint(point);
}

/*
 * Carries out undo and redo for edits of waypoints, placemarks and whole tracks. Each command
 * keeps snapshots that hold values and ids instead of object pointers, and looks up the live
 * object through TripIdentityMaps when it runs. Restoring creates a new object and notes it under
 * the old id, so other records with that id reach the new object. The snapshots must therefore be
 * taken while the objects still exist, and a line must be noted before its points are restored.
 * After a change the commands recompute display levels where points came or went, and then tell
 * the hub.
 */
#include "wayfarn/TrackUndo.h"

#include <algorithm>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/DestinationMgr.h"
#include "wayfarn/DriftStateTable.h"
#include "wayfarn/TrackListRows.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/TripIdentityMaps.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utMsgHub.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

TripIdentityMaps& Maps() { return TripIdentityMaps::Instance(); }

const duPoint_C kNoPixel(-1, -1);

// Testing the longitude alone is enough, since -5000 lies far outside the range of real
// longitudes.
bool IsSet(const duCoordinate_C& c) { return c.GetLon() != WayPointSnapshot_S::kUnset; }

// Restores the snapshots one after the other, the first after the given waypoint; the last one
// made (or the given one when none was made).
vrkWayPoint_C* RestoreAll(const WayPointSnapshots& snapshots, vrkWayPoint_C* after) {
  // A snapshot that cannot be restored is skipped, and the next one goes after the last point
  // made, so the rest keep their order.
  for (const WayPointSnapshot_S& snapshot : snapshots) {
    if (vrkWayPoint_C* made = snapshot.Restore(after)) after = made;
  }
  return after;
}

void DeleteAll(const WayPointSnapshots& snapshots) {
  for (const WayPointSnapshot_S& snapshot : snapshots) snapshot.Delete();
}

std::vector<int32_t> PlaceMarkIds(vrkProject_C& project) {
  utList_C<vrkPOI_C*> pois;
  project.GetPOIs(pois, nullptr, duGeoRect_C());
  std::vector<int32_t> ids;
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) ids.push_back(utList_C<vrkPOI_C*>::GetNext(pos)->GetID());
  return ids;
}

void Relevel(vrkLine_C* line, int32_t kind) {
  if (line == nullptr) return;
  // The levels come before the message, so that receivers see the line with its new levels.
  vrkLine::ComputeDisplayLevels(line, 0);
  TellTripChange(0, kind, line);
}

}  // namespace

void TellTripChange(int32_t sender, int32_t kind, vrkObj_C* object, int32_t id) {
  utHubObjectChange_S change;
  change.kind = kind;
  change.object = object;
  change.id = id;
  ObjectChangedMsg::Send(sender, change);
}

WayPointSnapshot_S WayPointSnapshot_S::Take(const vrkWayPoint_C* w) {
  WayPointSnapshot_S snapshot;
  if (w == nullptr) return snapshot;
  snapshot.before = vrkWayPoint::GetCoordinate(w);
  snapshot.level = GetDisplayLevel(w);
  uint32_t high = 0;
  uint32_t low = 0;
  double speed = 0.0;
  snapshot.hasLog = vrkWayPoint::GetLogTimeSpeed(w, high, low, speed);
  if (snapshot.hasLog) {
    snapshot.time1 = high;
    snapshot.time2 = low;
    snapshot.speed = speed;
  }
  snapshot.order = w->order;
  snapshot.wayPointId = w->GetID();
  const vrkLine_C* line = vrkWayPoint::GetLine(w);
  snapshot.lineId = line != nullptr ? line->GetID() : -1;
  // Noting the point and its line under their ids is what lets Current and Restore find them
  // later.
  Maps().NoteWayPoint(snapshot.wayPointId, w);
  Maps().NoteLine(snapshot.lineId, line);
  return snapshot;
}

vrkWayPoint_C* WayPointSnapshot_S::Current() const {
  return wayPointId < 0 ? nullptr : Maps().WayPoint(wayPointId);
}

vrkWayPoint_C* WayPointSnapshot_S::Restore(vrkWayPoint_C* afterPoint) const {
  vrkLine_C* line = Maps().Line(lineId);
  vrkProject_C* project = Maps().Project();
  if (line == nullptr || project == nullptr) return nullptr;
  const vrkMeasures_S measures;
  vrkLogValues_S log;
  log.timeHigh = time1;
  log.timeLow = time2;
  log.speed = speed;
  // The insertion takes the line from the snapshot's id, so a track that was itself restored must
  // already be noted under that id.
  vrkWayPoint_C* made = InsertOrPrependWayPoint(project, line, kNoPixel, before, nullptr, afterPoint, order,
                                                measures, hasLog ? &log : nullptr);
  if (made == nullptr) return nullptr;
  SetDisplayLevel(made, level);
  // The new waypoint takes over the old id in the maps, so later undo and redo steps that hold
  // this id act on it.
  Maps().NoteWayPoint(wayPointId, made);
  return made;
}

void WayPointSnapshot_S::UndoMove() {
  vrkWayPoint_C* w = Current();
  if (w == nullptr) return;
  // The present place is saved before the move back, as it is the place RedoMove returns to.
  after = vrkWayPoint::GetCoordinate(w);
  MoveWayPoint(w, before);
}

void WayPointSnapshot_S::RedoMove() {
  vrkWayPoint_C* w = Current();
  // Without an earlier UndoMove there is no place to go to, and the call does nothing.
  if (w == nullptr || !IsSet(after)) return;
  before = vrkWayPoint::GetCoordinate(w);
  MoveWayPoint(w, after);
}

void WayPointSnapshot_S::Delete() const {
  if (vrkWayPoint_C* w = Current()) RemoveWayPoint(w);
}

PlaceMarkSnapshot_S PlaceMarkSnapshot_S::Take(const vrkPOI_C* poi) {
  PlaceMarkSnapshot_S snapshot;
  if (poi == nullptr) return snapshot;
  snapshot.placeMarkId = poi->GetID();
  snapshot.before = vrkPOI::GetCoordinate(poi);
  if (const char16_t* name = vrkPOI::GetName(poi)) snapshot.name = name;
  const vrkType_C* type = vrkPOI::GetType(poi);
  snapshot.typeId = type != nullptr ? type->GetID() : -1;
  if (const vrkVStyle_C* style = vrkPOI::GetStyle(poi)) {
    if (const char16_t* icon = vrkVStyle::GetIconName(style)) snapshot.iconName = icon;
  }
  // The photos are kept as file paths, because deleting the placemark also removes its photo
  // objects; Restore reads the files again.
  std::vector<CPhoto*> photos;
  CPhotoManager::GetInstance().GetPhotosOfObject(poi, photos);
  for (const CPhoto* photo : photos) snapshot.photoFiles.push_back(photo->GetSourcePath());
  Maps().NotePlaceMark(snapshot.placeMarkId, poi);
  return snapshot;
}

vrkPOI_C* PlaceMarkSnapshot_S::Current() const {
  return placeMarkId < 0 ? nullptr : Maps().PlaceMark(placeMarkId);
}

vrkPOI_C* PlaceMarkSnapshot_S::Restore() const {
  vrkProject_C* project = Maps().Project();
  if (project == nullptr) return nullptr;
  // The type is looked up by id at restore time, so no pointer to it has to outlive the edit.
  const auto* type = static_cast<const vrkType_C*>(project->FindObject(kVrkTypeD, typeId));
  vrkPOI_C* poi = CreatePOI(project, name.c_str(), type, kNoPixel, before, nullptr, 0);
  if (poi == nullptr) return nullptr;
  vrkVStyle_C* style = GetObjectStyle(poi);
  if (style == nullptr) style = CreateObjectStyle(project, poi);
  if (style != nullptr) vrkVStyle::SetIconName(style, iconName.c_str());
  // A stopped read leaves the photos not read yet out.
  CPhotoManager::GetInstance().AddPhotoFiles(
      photoFiles, [poi](CPhoto* photo) { photo->BindToObject(poi, false, nullptr); });
  // From here the old id leads to the new placemark, which lets RemovePlaceMarkUndo_C::Redo delete
  // it again.
  Maps().NotePlaceMark(placeMarkId, poi);
  return poi;
}

void PlaceMarkSnapshot_S::UndoMove() {
  vrkPOI_C* poi = Current();
  if (poi == nullptr) return;
  // As with waypoints, the present place is stored first for RedoMove. The hub is not told here;
  // the calling command does that.
  after = vrkPOI::GetCoordinate(poi);
  vrkPOI::SetCoordinate(poi, before);
}

void PlaceMarkSnapshot_S::RedoMove() {
  vrkPOI_C* poi = Current();
  if (poi == nullptr || !IsSet(after)) return;
  before = vrkPOI::GetCoordinate(poi);
  vrkPOI::SetCoordinate(poi, after);
}

void DeletePlaceMark(vrkPOI_C* poi, int32_t sender) {
  vrkProject_C* project = Maps().Project();
  if (poi == nullptr || project == nullptr) return;
  // The id is copied now because poi may no longer exist once its photos are removed; the
  // placemark is then looked up again by this id.
  const int32_t id = poi->GetID();
  CPhotoManager& manager = CPhotoManager::GetInstance();
  std::vector<CPhoto*> photos;
  manager.GetPhotosOfObject(poi, photos);
  for (CPhoto* photo : photos) manager.RemovePhoto(photo);
  if (!photos.empty()) {
    PhotosChangedMsg::Send(sender, kPhotosRemoved);
  }
  // Removing the photos may have taken their automatic placemark with them. A destination leaves
  // its routes and tags as well.
  if (auto* left = static_cast<vrkPOI_C*>(project->FindObject(kVrkPOI, id))) {
    DestinationMgr& destinations = DestinationMgr::Instance();
    if (DestinationItem* item = destinations.FindByPOI(left)) {
      destinations.DeleteDestination(item);
    } else {
      DeletePOI(left);
    }
  }
  // The object is gone by now, so the message carries a null object and the id.
  TellTripChange(sender, kTripPlaceMarkRemoved, nullptr, id);
}

MoveWayPointUndo_C::MoveWayPointUndo_C(WayPointSnapshot_S moved, WayPointSnapshot_S anchor,
                                       WayPointSnapshots removedBefore, WayPointSnapshots removedAfter)
    : m_moved(std::move(moved)),
      m_anchor(std::move(anchor)),
      m_removedBefore(std::move(removedBefore)),
      m_removedAfter(std::move(removedAfter)) {}

// The waypoint goes back first; without it nothing else is restored. The earlier hidden points
// then follow the anchor, or the line's start if there is none, and the later ones follow the
// moved waypoint.
void MoveWayPointUndo_C::Undo() {
  m_moved.UndoMove();
  vrkWayPoint_C* moved = m_moved.Current();
  if (moved == nullptr) return;
  RestoreAll(m_removedBefore, m_anchor.Current());
  RestoreAll(m_removedAfter, moved);
  Relevel(vrkWayPoint::GetLine(moved), kTripWayPointMoved);
}

void MoveWayPointUndo_C::Redo() {
  m_moved.RedoMove();
  vrkWayPoint_C* moved = m_moved.Current();
  if (moved == nullptr) return;
  // The deletion goes through the ids, so it reaches the points that Undo created and not the ones
  // first dropped.
  DeleteAll(m_removedBefore);
  DeleteAll(m_removedAfter);
  Relevel(vrkWayPoint::GetLine(moved), kTripWayPointMoved);
}

RemoveWayPointUndo_C::RemoveWayPointUndo_C(WayPointSnapshot_S removed, WayPointSnapshot_S anchor,
                                           WayPointSnapshots removedBefore, WayPointSnapshots removedAfter)
    : m_removed(std::move(removed)),
      m_anchor(std::move(anchor)),
      m_removedBefore(std::move(removedBefore)),
      m_removedAfter(std::move(removedAfter)) {}

// The points return in line order, each placed after the one before: those ahead of the removed
// waypoint, the waypoint itself, then those behind it. If the waypoint cannot be restored, the
// later points still follow the last one made.
void RemoveWayPointUndo_C::Undo() {
  vrkWayPoint_C* last = RestoreAll(m_removedBefore, m_anchor.Current());
  if (vrkWayPoint_C* removed = m_removed.Restore(last)) last = removed;
  RestoreAll(m_removedAfter, last);
  if (vrkLine_C* line = Maps().Line(m_removed.lineId)) vrkLine::ComputeDisplayLevels(line, 0);
  TellTripChange(0, kTripObjectEdited, nullptr);
}

void RemoveWayPointUndo_C::Redo() {
  // The line is fetched before the deletions, since afterwards the removed waypoint can no longer
  // lead to it.
  vrkLine_C* line = Maps().Line(m_removed.lineId);
  DeleteAll(m_removedBefore);
  DeleteAll(m_removedAfter);
  m_removed.Delete();
  Relevel(line, kTripLineCleaned);
}

void MovePlaceMarkUndo_C::Undo() {
  m_placeMark.UndoMove();
  TellTripChange(0, kTripObjectEdited, nullptr);
}

void MovePlaceMarkUndo_C::Redo() {
  m_placeMark.RedoMove();
  TellTripChange(0, kTripObjectEdited, nullptr);
}

void RemovePlaceMarkUndo_C::Undo() {
  if (vrkPOI_C* poi = m_placeMark.Restore()) TellTripChange(0, kTripPlaceMarkAdded, poi);
}

// A placemark that is already gone gives null here, and DeletePlaceMark then returns without a
// message.
void RemovePlaceMarkUndo_C::Redo() { DeletePlaceMark(m_placeMark.Current(), 0); }

// Copies everything Undo needs, so it has to run before the track is deleted. A null line leaves
// the id at -1, at which Undo stops.
RemoveTrackUndo_C::RemoveTrackUndo_C(vrkLine_C* line) {
  if (line == nullptr) return;
  m_lineId = line->GetID();
  if (const char16_t* name = vrkLine::GetName(line)) m_name = name;
  const vrkType_C* type = vrkLine::GetType(line);
  m_typeId = type != nullptr ? type->GetID() : -1;
  m_hasTime = vrkObj::GetStoredTime(line, m_startTime1, m_startTime2);
  if (const vrkVStyle_C* style = vrkLine::GetStyle(line)) {
    m_hasStyle = true;
    vrkVStyle::GetFillColor(style, m_red, m_green, m_blue, m_alpha);
    m_width = vrkVStyle::GetWidth(style);
    m_pattern = vrkVStyle::GetPattern(style);
  }
  Maps().NoteLine(m_lineId, line);
  utList_C<vrkWayPoint_C*> points;
  vrkLine::ListWayPoints(line, points, -1);
  for (utListNode_S* pos = points.GetHeadPosition(); pos;)
    m_wayPoints.push_back(WayPointSnapshot_S::Take(utList_C<vrkWayPoint_C*>::GetNext(pos)));
}

void RemoveTrackUndo_C::Undo() {
  vrkProject_C* project = Maps().Project();
  if (project == nullptr || m_lineId < 0) return;
  const auto* type = static_cast<const vrkType_C*>(project->FindObject(kVrkTypeD, m_typeId));
  vrkLine_C* line = CreateLine(project, m_name.c_str(), type, nullptr, nullptr);
  if (line == nullptr) return;
  // This has to come before RestoreAll: each waypoint snapshot looks up its line by the old id and
  // would restore nothing without the new line noted there.
  Maps().NoteLine(m_lineId, line);
  if (m_hasTime) vrkObj::SetTimes(line, m_startTime1, m_startTime2);
  if (m_hasStyle) {
    vrkVStyle_C* style = GetObjectStyle(line);
    if (style == nullptr) style = CreateObjectStyle(project, line);
    if (style != nullptr) {
      vrkVStyle::SetFillColor(style, m_red, m_green, m_blue, m_alpha);
      vrkVStyle::SetWidth(style, m_width);
      vrkVStyle::SetPattern(style, m_pattern);
    }
  }
  // With no starting point the first waypoint goes to the line's start and each later one after
  // its predecessor, which rebuilds the track in its old order.
  RestoreAll(m_wayPoints, nullptr);
  vrkLine::ComputeDisplayLevels(line, 0);
  TellTripChange(0, kTripLineAdded, line);
}

void RemoveTrackUndo_C::Redo() {
  vrkLine_C* line = Maps().Line(m_lineId);
  if (line == nullptr) return;
  // After an Undo the line in the maps is a new object, so the message takes its own id rather
  // than m_lineId; it is read before the line is deleted.
  const int32_t id = line->GetID();
  DeleteLine(line, false);
  TellTripChange(0, kTripLineRemoved, nullptr, id);
}

SplitTrackUndo_C::SplitTrackUndo_C(const vrkLine_C* first, const vrkLine_C* second,
                                   WayPointSnapshot_S splitPoint)
    : m_firstLineId(first != nullptr ? first->GetID() : -1),
      m_secondLineId(second != nullptr ? second->GetID() : -1),
      m_splitPoint(std::move(splitPoint)) {
  Maps().NoteLine(m_firstLineId, first);
  Maps().NoteLine(m_secondLineId, second);
}

// Undo merges the two tracks, first one leading, and does nothing if either can no longer be
// found.
void SplitTrackUndo_C::Undo() {
  vrkLine_C* first = Maps().Line(m_firstLineId);
  vrkLine_C* second = Maps().Line(m_secondLineId);
  if (first == nullptr || second == nullptr) return;
  utList_C<vrkLine_C*> lines;
  lines.AddTail(first);
  lines.AddTail(second);
  // The merged track is noted under the first track's id, so later steps that hold that id find
  // it.
  Maps().NoteLine(m_firstLineId, MergeLines(lines));
  TellTripChange(0, kTripObjectEdited, nullptr);
}

void SplitTrackUndo_C::Redo() {
  vrkWayPoint_C* at = m_splitPoint.Current();
  vrkLine_C* second = nullptr;
  // The tests run from left to right, so the project is known to exist before it is dereferenced
  // for the split.
  if (at == nullptr || Maps().Project() == nullptr || !TrackPieces::SplitKeepingPieces(*Maps().Project(), at, second))
    return;
  // Each redo makes another second track; noting it under the old id lets the next Undo find it
  // for the merge.
  Maps().NoteLine(m_secondLineId, second);
  TellTripChange(0, kTripObjectEdited, nullptr);
}

CorrectDriftUndo_C::CorrectDriftUndo_C(vrkLine_C* line) {
  // The records of this run belong to the open trip.
  Maps().SetProject(TripMgr::Instance().GetActiveProject());
  if (line == nullptr || Maps().Project() == nullptr) return;
  m_lineId = line->GetID();
  Maps().NoteLine(m_lineId, line);
  Correct(line);
}

// Runs the correction and records its effect by comparing the track and the placemarks before and
// after. The constructor and Redo share it, so each run replaces the records of the last one.
void CorrectDriftUndo_C::Correct(vrkLine_C* line) {
  vrkProject_C& project = *Maps().Project();
  m_points.clear();
  m_stops.clear();
  utList_C<vrkWayPoint_C*> points;
  vrkLine::ListWayPoints(line, points, -1);
  for (utListNode_S* pos = points.GetHeadPosition(); pos;)
    m_points.push_back(WayPointSnapshot_S::Take(utList_C<vrkWayPoint_C*>::GetNext(pos)));
  std::vector<int32_t> before = PlaceMarkIds(project);
  // Sorted for the binary search below, which picks out the placemarks that the correction added.
  std::sort(before.begin(), before.end());
  m_count = CorrectTrackDrift(line, DriftStateTable::Instance());
  m_removed.assign(m_points.size(), false);
  // A point that the maps no longer resolve counts as removed. The flags run parallel to m_points,
  // and Undo relies on the matching indexes.
  for (size_t i = 0; i < m_points.size(); ++i) m_removed[i] = m_points[i].Current() == nullptr;
  for (int32_t id : PlaceMarkIds(project)) {
    if (!std::binary_search(before.begin(), before.end(), id))
      m_stops.push_back(PlaceMarkSnapshot_S::Take(static_cast<vrkPOI_C*>(project.FindObject(kVrkPOI, id))));
  }
}

void CorrectDriftUndo_C::Undo() {
  vrkLine_C* line = Maps().Line(m_lineId);
  if (line == nullptr) return;
  // The stop placemarks go first, with their photos; a stop deleted in the meantime gives null and
  // is passed over.
  for (const PlaceMarkSnapshot_S& stop : m_stops) DeletePlaceMark(stop.Current(), 0);
  vrkWayPoint_C* previous = nullptr;
  for (size_t i = 0; i < m_points.size(); ++i) {
    // Walking all points in line order gives each removed one its predecessor. With A, B, C, D and
    // B and C removed, B is restored after A, C after the new B, and D is just looked up.
    vrkWayPoint_C* point = m_removed[i] ? m_points[i].Restore(previous) : m_points[i].Current();
    if (point != nullptr) previous = point;
  }
  DriftStateTable::Instance().Forget(line);
  Relevel(line, kTripLineCleaned);
}

void CorrectDriftUndo_C::Redo() {
  vrkLine_C* line = Maps().Line(m_lineId);
  if (line == nullptr || Maps().Project() == nullptr) return;
  // The correction is computed afresh instead of replayed, so the count, the removed points and
  // the stops can be new ones.
  Correct(line);
  // Correct sends no message of its own for the stops, so they are announced here, ahead of the
  // line.
  for (const PlaceMarkSnapshot_S& stop : m_stops) TellTripChange(0, kTripPlaceMarkAdded, stop.Current());
  Relevel(line, kTripLineCleaned);
}

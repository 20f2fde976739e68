/*
 * Edits the tracks, waypoints and placemarks of the open trip, for direct callers and for replayed
 * commands alike. The Cmd_ functions turn JSON into objects and call the same public methods a
 * direct caller uses, so both ways share one path. Such a method checks its arguments, writes the
 * journal line while the objects still exist, changes the trip, pushes undo records and tells the
 * listeners. Objects appear in the journal by kind and id. Merging is the exception to undo: it
 * clears the history.
 */
#include "wayfarn/commands/trackCmdObj.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "CPhoto.h"
#include "wayfarn/JournalParams.h"
#include "MapZoomModel.h"
#include "wayfarn/PlacemarkSetters.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/TripIdentityMaps.h"
#include "wayfarn/TripUndoReset.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "cmdOutcome.h"
#include "duGeometry.h"
#include "utJsonValue.h"
#include "utMsgHub.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// These names are what the journal holds and what a replay looks up, so renaming one makes
// existing journals unplayable.
constexpr cmdEntry_S kCommands[] = {
    {u"splitTrack", &trackCmdObj_C::Cmd_splitTrack},   {u"mergeTrack", &trackCmdObj_C::Cmd_mergeTrack},
    {u"moveObject", &trackCmdObj_C::Cmd_moveObject},   {u"removeObject", &trackCmdObj_C::Cmd_removeObject},
    {u"objectProperty", &trackCmdObj_C::Cmd_objectProperty}, {u"undo", &trackCmdObj_C::Cmd_undo},
    {u"redo", &trackCmdObj_C::Cmd_redo},
};
// Adding or dropping a table row without changing the count in the class stops the build.
static_assert(std::size(kCommands) == trackCmdObj_C::kCommandCount);

// Receives messages and drops them. It is registered only to obtain a listener id, which the edits
// then pass as their sender.
int32_t Ignore(int32_t, int32_t, utHubParam_C, void*) { return 0; }

// The open trip, which the undo records of this run belong to.
vrkProject_C* Trip() {
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  // Runs on every call, also with null when no trip is open, so the maps follow a change of trip
  // before a command or record looks anything up.
  TripIdentityMaps::Instance().SetProject(project);
  return project;
}

// The journal's name of an object's kind; null for other kinds.
const char16_t* KindName(const vrkObj_C* object) {
  // These texts and the ones in KindCode must stay in step, or a journaled reference can't be read
  // back.
  switch (vrkProject_C::GetTypeCode(object)) {
    case kVrkPOI:
      return u"placemark";
    case kVrkWP:
      return u"waypoint";
    case kVrkLine:
      return u"track";
    default:
      return nullptr;
  }
}

// The type code of a journal kind name; 0 for any other text.
uint8_t KindCode(const utWString_C& name) {
  const std::u16string text(name.GetStr(), name.GetLength());
  if (text == u"placemark") return kVrkPOI;
  if (text == u"waypoint") return kVrkWP;
  if (text == u"track") return kVrkLine;
  return 0;
}

std::unique_ptr<utJsonValue_C> Object() { return std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject); }

// {"objectType", "objectId"} of an object; empty for another kind.
std::unique_ptr<utJsonValue_C> ObjectRef(const vrkObj_C* object) {
  auto ref = Object();
  if (const char16_t* kind = KindName(object)) {
    journal::SetText(*ref, u"objectType", utWString_C(kind));
    journal::SetInt(*ref, u"objectId", object->GetID());
  }
  return ref;
}

// The object named by "objectType" and "objectId"; kindKnown false for an unknown kind.
vrkObj_C* FindRef(utJsonValue_C* ref, bool& kindKnown) {
  // kindKnown is settled before the trip is looked at. A null result with kindKnown true therefore
  // means an id not found or no open trip, a difference that Cmd_removeObject relies on.
  const uint8_t code = KindCode(journal::Text(ref, u"objectType"));
  kindKnown = code != 0;
  vrkProject_C* project = Trip();
  if (!kindKnown || project == nullptr) return nullptr;
  return project->FindObject(code, journal::Int(ref, u"objectId"));
}

double Number(utJsonValue_C* object, const char16_t* key) {
  // A missing or non-object parent reads as 0.0, and so does a key without a number: {"lat":1}
  // gives latitude 1, longitude 0 and altitude 0.
  if (object == nullptr || object->GetObject() == nullptr) return 0.0;
  return object->ObjectGetOrAdd(key)->GetDouble(0.0);
}

void Journal(const char16_t* name, const utJsonValue_C& param) { cmdMgr_C::Instance().LogCall(name, &param); }

// The pixel depends on the current view, so it must be worked out when the object is moved and not
// kept for later.
duPoint_C PixelOf(const duCoordinate_C& c) {
  int32_t x = 0;
  int32_t y = 0;
  MapZoomModel::Instance().LonLatToPixel(c.GetLon(), c.GetLat(), x, y);
  return duPoint_C(x, y);
}

// Drops the waypoints hidden at the level between w and its visible neighbours, keeping their
// snapshots, and notes the previous visible one as the anchor.
void DropHiddenNeighbours(vrkWayPoint_C* w, int32_t level, WayPointSnapshot_S& anchor, WayPointSnapshots& before,
                          WayPointSnapshots& after) {
  // With 21 waypoints, only the ends visible and w at index 10, previous is 0 and following is 20.
  // The first loop drops 1 to 9 and the second 11 to 19.
  vrkWayPoint_C* previous = vrkWayPoint::GetPrev(w, level);
  anchor = WayPointSnapshot_S::Take(previous);
  // Without a visible predecessor the walk starts at the track's first waypoint, so hidden points
  // at the very start go too.
  vrkWayPoint_C* p = previous != nullptr ? vrkWayPoint::GetNext(previous, -1) : vrkLine::GetFirstWayPoint(vrkWayPoint::GetLine(w));
  while (p != nullptr && p != w) {
    // Read before the removal, which takes p out of the chain.
    vrkWayPoint_C* next = vrkWayPoint::GetNext(p, -1);
    before.push_back(WayPointSnapshot_S::Take(p));
    RemoveWayPoint(p);
    p = next;
  }
  // Null when nothing visible follows; the loop then runs to the end of the track.
  vrkWayPoint_C* following = vrkWayPoint::GetNext(w, level);
  p = vrkWayPoint::GetNext(w, -1);
  while (p != nullptr && p != following) {
    vrkWayPoint_C* next = vrkWayPoint::GetNext(p, -1);
    after.push_back(WayPointSnapshot_S::Take(p));
    RemoveWayPoint(p);
    p = next;
  }
}

// One run of RemoveObjects: the records it pushed and the lines to refresh.
struct Removal {
  int32_t records = 0;
  // Ids rather than pointers, because a later removal in the same run may delete the line.
  std::vector<int32_t> lines;

  void Keep(const vrkLine_C* line) {
    // Entered once per line, so a track that loses several waypoints is refreshed a single time.
    if (std::find(lines.begin(), lines.end(), line->GetID()) == lines.end()) lines.push_back(line->GetID());
  }
  void Forget(int32_t id) { lines.erase(std::remove(lines.begin(), lines.end(), id), lines.end()); }
};

// The undo record must read the track before it is deleted, and the id is saved first because the
// message afterwards can only name the line by number. Forget takes the line off the refresh list
// in case an earlier waypoint removal put it there.
void RemoveTrack(vrkLine_C* line, Removal& removal, int32_t sender) {
  const int32_t id = line->GetID();
  PushUndo(std::make_unique<RemoveTrackUndo_C>(line));
  ++removal.records;
  DeleteLine(line, false);
  removal.Forget(id);
  TellTripChange(sender, kTripLineRemoved, nullptr, id);
}

// The record is built while the placemark still exists. DeletePlaceMark gets the sender and
// announces the removal itself.
void RemovePlaceMark(vrkPOI_C* poi, Removal& removal, int32_t sender) {
  PushUndo(std::make_unique<RemovePlaceMarkUndo_C>(poi));
  ++removal.records;
  DeletePlaceMark(poi, sender);
}

// Removes w together with the hidden points around it, as one record. If at most one waypoint is
// then visible at this level, the whole track goes too. Removing one point of a two-point track
// thus pushes two records, the waypoint's first and the track's second.
void RemoveOneWayPoint(vrkWayPoint_C* w, Removal& removal, int32_t sender) {
  vrkLine_C* line = vrkWayPoint::GetLine(w);
  // A waypoint without a line is left alone and adds no record.
  if (line == nullptr) return;
  const int32_t level = MapZoomModel::Instance().GetZoomLevel();
  WayPointSnapshot_S removed = WayPointSnapshot_S::Take(w);
  WayPointSnapshot_S anchor;
  WayPointSnapshots before;
  WayPointSnapshots after;
  // Must come before w is removed, since the neighbours are found by walking from w.
  DropHiddenNeighbours(w, level, anchor, before, after);
  RemoveWayPoint(w);
  PushUndo(std::make_unique<RemoveWayPointUndo_C>(std::move(removed), std::move(anchor), std::move(before),
                                                  std::move(after)));
  ++removal.records;
  utList_C<vrkWayPoint_C*> visible;
  if (vrkLine::GetWayPoints(line, visible, false, level) > 1) {
    removal.Keep(line);
  } else {
    RemoveTrack(line, removal, sender);
  }
}

}  // namespace

bool trackCmdObj_C::s_registered = false;

trackCmdObj_C& trackCmdObj_C::Instance() {
  // Built on first use, so the listener and the busy hook exist only after someone has asked for
  // the instance.
  static trackCmdObj_C instance;
  return instance;
}

trackCmdObj_C::trackCmdObj_C() {
  m_listener = GetPrjMsgHub().Register(&Ignore, nullptr);
  // Undo and redo run under the wait cursor.
  SetUndoBusyHook(&WaitCursor::Set);
  ClearUndoStacksWithTrip();
}

trackCmdObj_C::~trackCmdObj_C() { GetPrjMsgHub().Unregister(m_listener); }

void trackCmdObj_C::RegisterCommands() {
  // The static flag makes repeated calls harmless: the table is entered once per process.
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

cmdResult_S* trackCmdObj_C::SplitTrack(vrkWayPoint_C* w) {
  // Static, so the returned pointer outlives the call. The next split overwrites it, so callers
  // read it before splitting again.
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (w == nullptr || Trip() == nullptr) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetInt(param, u"wayPointId", w->GetID());
  Journal(u"splitTrack", param);
  // Taken before the split, because the undo record needs the waypoint as it was in the undivided
  // track.
  WayPointSnapshot_S at = WayPointSnapshot_S::Take(w);
  vrkLine_C* first = vrkWayPoint::GetLine(w);
  vrkLine_C* second = nullptr;
  const bool split = TrackPieces::SplitKeepingPieces(*Trip(), w, second);
  // A failed split pushes nothing, yet the messages below still go out, with null as the selected
  // line.
  if (split) PushUndo(std::make_unique<SplitTrackUndo_C>(first, second, std::move(at)));
  TellTripChange(m_listener, kTripObjectEdited, nullptr);
  utHubSelection_S selection{split ? second : nullptr, 1};
  TrackSelectedMsg::Send(m_listener, selection);
  cmdOutcome::Done(outcome, split);
  return cmdOutcome::Store(outcome);
}

// Journaled before any check, so even an empty list leaves a line. On success the merged track is
// selected; on failure the undo history and the selection stay as they were.
cmdResult_S* trackCmdObj_C::MergeTrack(utList_C<vrkLine_C*>& lines) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetLineIds(param, u"trackIdList", lines);
  Journal(u"mergeTrack", param);
  // Read while the tracks are still separate: after MergeLines nothing would show where one ended
  // and the next began. Stored on the merged line, these starts keep the jump between tracks out
  // of its length and moving time.
  const std::vector<uint64_t> pieces = TrackPieces::StartsOfMerge(lines);
  vrkLine_C* merged = lines.GetCount() > 0 && Trip() != nullptr ? MergeLines(lines) : nullptr;
  if (merged != nullptr) {
    TrackPieces::Store(*Trip(), merged, pieces);
    TellTripChange(m_listener, kTripObjectEdited, nullptr);
    utHubSelection_S selection{merged, 1};
    TrackSelectedMsg::Send(m_listener, selection);
    // A merge has no undo record, and older records may refer to lines that it has just absorbed.
    ClearUndoStacks();
  }
  cmdOutcome::Done(outcome, merged != nullptr);
  return cmdOutcome::Store(outcome);
}

// Accepts placemarks, waypoints and tracks; other kinds return before anything is journaled. Pixel
// and coordinate are set together so that both describe the same spot in the current view.
cmdResult_S* trackCmdObj_C::MoveObject(vrkObj_C* object, const duCoordinate_C& coordinate) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  const char16_t* kind = KindName(object);
  if (kind == nullptr || Trip() == nullptr) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetText(param, u"objectType", utWString_C(kind));
  journal::SetInt(param, u"objectId", object->GetID());
  auto coord = Object();
  coord->ObjectSet(u"lat", std::make_unique<utJsonValue_C>(coordinate.GetLat()));
  coord->ObjectSet(u"lng", std::make_unique<utJsonValue_C>(coordinate.GetLon()));
  coord->ObjectSet(u"alt", std::make_unique<utJsonValue_C>(coordinate.GetAlt()));
  param.ObjectSet(u"coord", std::move(coord));
  Journal(u"moveObject", param);
  const duPoint_C pixel = PixelOf(coordinate);
  switch (object->GetTypeCode()) {
    case kVrkPOI: {
      auto* poi = static_cast<vrkPOI_C*>(object);
      PushUndo(std::make_unique<MovePlaceMarkUndo_C>(poi));
      vrkPOI::SetPos(poi, pixel);
      vrkPOI::SetCoordinate(poi, coordinate);
      // An attached photo follows the placemark, but its altitude comes from its matched point, or
      // is set to kUnsetCoordinate without one. The altitude passed in is not used for it.
      if (CPhoto* photo = GetObjectPhotoFile(poi))
        photo->SetPosition(coordinate.GetLat(), coordinate.GetLon(),
                           photo->GetMatchedPoint() ? photo->GetMatchedPoint()->alt : kUnsetCoordinate);
      TellTripChange(m_listener, kTripObjectEdited, poi);
      break;
    }
    case kVrkWP: {
      auto* w = static_cast<vrkWayPoint_C*>(object);
      // Must precede the move, since this snapshot is the old position that undo returns to.
      WayPointSnapshot_S moved = WayPointSnapshot_S::Take(w);
      vrkWayPoint::SetPixelPos(w, pixel);
      MoveWayPoint(w, coordinate);
      WayPointSnapshot_S anchor;
      WayPointSnapshots before;
      WayPointSnapshots after;
      // Hidden points beside w would still follow the old route, so they go, and their snapshots
      // travel in the same record as the move.
      DropHiddenNeighbours(w, MapZoomModel::Instance().GetZoomLevel(), anchor, before, after);
      PushUndo(std::make_unique<MoveWayPointUndo_C>(std::move(moved), std::move(anchor), std::move(before),
                                                    std::move(after)));
      if (vrkVP_C* vp = vrkWayPoint::GetVP(w)) {
        if (vrkPOI_C* poi = vrkVP::GetPOI(vp)) {
          // A placemark tied to the waypoint follows it, so the two don't drift apart on the map.
          vrkPOI::SetPos(poi, pixel);
          vrkPOI::SetCoordinate(poi, coordinate);
        }
      }
      vrkLine_C* line = vrkWayPoint::GetLine(w);
      // The track has a new shape and perhaps fewer points, so which waypoints show at which level
      // is worked out again.
      if (line != nullptr) vrkLine::ComputeDisplayLevels(line, 0);
      TellTripChange(m_listener, kTripWayPointMoved, line);
      break;
    }
    default:
      return &outcome;  // a track: journaled, nothing moved
  }
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* trackCmdObj_C::RemoveObjects(utList_C<vrkObj_C*>& objects) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  vrkProject_C* project = Trip();
  // Returns without touching the list or the journal. On the normal path the list comes back
  // empty.
  if (objects.GetCount() == 0 || project == nullptr) return &outcome;
  WaitCursor wait;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  auto array = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  // Earlier removals may delete later objects (a track with its waypoints): each is found again.
  std::vector<std::pair<uint8_t, int32_t>> refs;
  for (utListNode_S* pos = objects.GetHeadPosition(); pos;) {
    const vrkObj_C* object = utList_C<vrkObj_C*>::GetNext(pos);
    array->ArrayAppend(ObjectRef(object));
    refs.emplace_back(object->GetTypeCode(), object->GetID());
  }
  param.ObjectSet(u"objectAry", std::move(array));
  // Written before the first removal, while every reference in the array still names an existing
  // object.
  Journal(u"removeObject", param);
  Removal removal;
  for (const auto& [code, id] : refs) {
    vrkObj_C* object = project->FindObject(code, id);
    // Already gone with an earlier entry, for example a waypoint listed after its track.
    if (object == nullptr) continue;
    if (code == kVrkPOI) RemovePlaceMark(static_cast<vrkPOI_C*>(object), removal, m_listener);
    if (code == kVrkWP) RemoveOneWayPoint(static_cast<vrkWayPoint_C*>(object), removal, m_listener);
    if (code == kVrkLine) RemoveTrack(static_cast<vrkLine_C*>(object), removal, m_listener);
  }
  // Done after all removals, so each surviving track is recomputed once in its final shape.
  for (const int32_t id : removal.lines) {
    auto* line = static_cast<vrkLine_C*>(project->FindObject(kVrkLine, id));
    if (line == nullptr) continue;
    vrkLine::ComputeDisplayLevels(line, 0);
    TellTripChange(m_listener, kTripLineCleaned, line);
  }
  objects.RemoveAll();
  // Binds the records of this run into one undo step. Three placemarks leave 4 records on the
  // stack, the group's own included, while a single record stays alone.
  PushUndoGroup(removal.records, GroupJournal::OneLine);
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

// Serves placemarks only; other kinds return with the reset outcome and no journal line. Status is
// 1 even when the new values equal the old, but listeners hear of it only after a real change.
cmdResult_S* trackCmdObj_C::SetObjectProperty(vrkObj_C* object, const PlaceMarkInfo_S& info) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  vrkProject_C* project = Trip();
  if (vrkProject_C::GetTypeCode(object) != kVrkPOI || project == nullptr) return &outcome;
  auto* poi = static_cast<vrkPOI_C*>(object);
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetText(param, u"objectType", utWString_C(u"placemark"));
  journal::SetInt(param, u"objectId", poi->GetID());
  auto fields = Object();
  journal::SetText(*fields, u"name", info.name);
  journal::SetText(*fields, u"description", info.description);
  journal::SetText(*fields, u"iconName", info.iconName);
  param.ObjectSet(u"objectInfo", std::move(fields));
  Journal(u"objectProperty", param);
  // Each setter runs, whatever the others did; an empty icon name counts as done but changes nothing.
  const bool renamed = SetPlacemarkName(poi, info.name);
  const bool described = SetPlacemarkDescription(poi, info.description);
  const bool iconSet = SetPlacemarkIcon(poi, info.iconName) && !info.iconName.IsEmpty();
  const bool changed = renamed || described || iconSet;
  if (changed) TellTripChange(m_listener, kTripObjectEdited, poi);
  cmdOutcome::Done(outcome, true);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* trackCmdObj_C::Cmd_splitTrack(utJsonValue_C* param) {
  vrkProject_C* project = Trip();
  // An unknown id passes null on, and SplitTrack then returns before writing to the journal.
  vrkObj_C* w = project != nullptr ? project->FindObject(kVrkWP, journal::Int(param, u"wayPointId")) : nullptr;
  return Instance().SplitTrack(static_cast<vrkWayPoint_C*>(w));
}

cmdResult_S* trackCmdObj_C::Cmd_mergeTrack(utJsonValue_C* param) {
  utList_C<vrkLine_C*> lines;
  journal::Lines(param, u"trackIdList", Trip(), lines);
  return Instance().MergeTrack(lines);
}

cmdResult_S* trackCmdObj_C::Cmd_moveObject(utJsonValue_C* param) {
  static cmdResult_S none;
  cmdOutcome::Reset(none);
  bool kindKnown = false;
  vrkObj_C* object = FindRef(param, kindKnown);
  if (object == nullptr) return &none;
  utJsonValue_C* coord = param->ObjectGetOrAdd(u"coord");
  // duCoordinate_C takes longitude first, unlike the lat, lng order in the journal.
  const duCoordinate_C c(Number(coord, u"lng"), Number(coord, u"lat"), Number(coord, u"alt"));
  return Instance().MoveObject(object, c);
}

cmdResult_S* trackCmdObj_C::Cmd_removeObject(utJsonValue_C* param) {
  static cmdResult_S none;
  cmdOutcome::Reset(none);
  utList_C<vrkObj_C*> objects;
  utJsonValue_C* array = param != nullptr && param->GetObject() != nullptr ? param->ObjectGetOrAdd(u"objectAry") : nullptr;
  if (array != nullptr && array->GetArray() != nullptr) {
    // The array's order is the order of the run that wrote it.
    for (utJsonValue_C& ref : *array->GetArray()) {
      bool kindKnown = false;
      vrkObj_C* object = FindRef(&ref, kindKnown);
      // One unknown kind refuses the whole command before anything is removed. An id that is
      // merely not found is skipped below.
      if (!kindKnown) return &none;
      if (object != nullptr) objects.AddTail(object);
    }
  }
  return Instance().RemoveObjects(objects);
}

cmdResult_S* trackCmdObj_C::Cmd_objectProperty(utJsonValue_C* param) {
  static cmdResult_S none;
  cmdOutcome::Reset(none);
  const utWString_C kind = journal::Text(param, u"objectType");
  // Checked before the lookup, because FindRef would also find waypoints and tracks.
  if (std::u16string(kind.GetStr(), kind.GetLength()) != u"placemark") return &none;
  bool kindKnown = false;
  vrkObj_C* object = FindRef(param, kindKnown);
  if (object == nullptr) return &none;
  utJsonValue_C* fields = param->ObjectGetOrAdd(u"objectInfo");
  // An empty name or icon name leaves the current one in place, so a recorded call can change just
  // the description.
  const PlaceMarkInfo_S info{journal::Text(fields, u"name"), journal::Text(fields, u"description"),
                             journal::Text(fields, u"iconName")};
  return Instance().SetObjectProperty(object, info);
}

cmdResult_S* trackCmdObj_C::Cmd_undo(utJsonValue_C*) {
  // Called for its side effect: the identity maps must know the open trip before the records look
  // up their objects.
  Trip();
  return UndoCmd();
}

cmdResult_S* trackCmdObj_C::Cmd_redo(utJsonValue_C*) {
  // Needed for the same reason as in Cmd_undo: a redo finds recreated objects through the maps.
  Trip();
  return RedoCmd();
}

/*
 * Carries out geometry edits on tracks, way points and placemarks, and replays them from journal
 * lines. A Cmd_ handler finds the project and the objects a line names and then calls the same
 * public method the windows use; that method journals the edit, changes the project, pushes undo
 * records and broadcasts the change. Record numbers repeat between projects, so both the journal
 * and the replay pair a number with a project name. Removals share m_batch, which counts the undo
 * records pushed so far so that they can be joined into one step. Snapshots have to be taken
 * before the geometry changes, and journal lines are written while the objects still exist.
 */
#include "velorit/ui/commands/trackCmdObj.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "CPDlgThread.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/commands/CommandOwner.h"
#include "DeleteQuestion.h"
#include "MapZoomModel.h"
#include "velorit/TrackEditUndo.h"
#include "UndoStacks.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "cmdArgs.h"
#include "cmdOutcome.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// One row serves both directions: TypeText writes the text into the journal and TypeCode reads it
// back. A type added here becomes known to both at once.
struct ObjectTypeText {
  uint8_t typeCode;
  const char16_t* text;
};
constexpr ObjectTypeText kObjectTypes[] = {
    {kVrkPOI, u"placemark"},
    {kVrkWP, u"waypoint"},
    {kVrkLine, u"track"},
};

// Null for a type without a row, so callers must test the result before they journal it.
const char16_t* TypeText(uint8_t typeCode) {
  for (const ObjectTypeText& t : kObjectTypes)
    if (t.typeCode == typeCode) return t.text;
  return nullptr;
}

// The type code of a journal type text; 0 for another text.
uint8_t TypeCode(const utWString_C& text) {
  // The pointer is tested first because a string_view must not be built from null.
  for (const ObjectTypeText& t : kObjectTypes)
    if (text.GetStr() && std::u16string_view(text.GetStr()) == t.text) return t.typeCode;
  return 0;
}

// Null when no project is active; it is asked for anew at each use, so no stale project is kept
// here.
vrkProject_C* OpenProject() { return WorkspaceMgr::Instance().GetActiveProject(); }

// A lap point of the sport database; record numbers of lap points count in its project.
bool IsLapPoint(const vrkObj_C* object) {
  if (!object || object->GetTypeCode() != kVrkPOI) return false;
  const CSportLapPoint* lapPoint = CSportLapPoint::FromPOI(static_cast<const vrkPOI_C*>(object));
  // Finding a lap point is not enough: its record must be this very object, or the placemark
  // counts as an ordinary one.
  return lapPoint && lapPoint->GetRecord() == object;
}

// {"objectType", "objectId"} of the object, "lapPoint" for a lap point; {} for a type without text.
utJsonValue_C ObjectArgs(const vrkObj_C* object) {
  JournalArgs args;
  if (const char16_t* text = TypeText(object->GetTypeCode())) {
    args.Text(u"objectType", text).Int(u"objectId", object->GetID());
    // The flag sends the replay to the sport database. A lap point with number 7 is written as
    // "placemark", 7 and lapPoint 1; without the flag, 7 would be looked up in the project the
    // line names.
    if (IsLapPoint(object)) args.Int(u"lapPoint", 1);
  }
  return args.Take();
}

// Record numbers count in each project on their own (a track file's and the sport database's), so
// a journal line names the project of its objects: the track file, or the sport database.
utWString_C JournalProjectName(const vrkProject_C* project) {
  // The null test matters: with no active project, a null argument would equal OpenProject() and
  // be given the workspace's name.
  if (project && project == OpenProject()) return WorkspaceMgr::Instance().GetProjectName();
  return CSportTrack::TrackFileOfProject(project);
}

// The project a journal line names; null for a line that names none or one not in this workspace.
vrkProject_C* JournalProject(const utJsonValue_C* param) {
  const utWString_C name = ArgText(param, u"project");
  if (name.IsEmpty()) return nullptr;
  const utWString_C sport = WorkspaceMgr::Instance().GetProjectName();
  // The reverse of JournalProjectName: the workspace's own name means the open project, and
  // another name is looked up as a track file.
  if (sport.GetStr() && std::u16string_view(sport.GetStr()) == name.GetStr()) return OpenProject();
  return CSportTrack::ProjectOfTrackFile(name);
}

// A replay that cannot know which records the line meant changes nothing, and says so.
cmdResult_S* RefuseReplay(cmdResult_S& outcome, const char16_t* command, const utJsonValue_C* param) {
  const utWString_C name = ArgText(param, u"project");
  utWString_C reason(u"the log does not name the activity file it was made in");
  // An empty name keeps the first reason, as the line then names no project; a name that led to no
  // project is quoted in the message.
  if (!name.IsEmpty()) Format(reason, u"the activity file \"%s\" is not in this workspace", name.GetStr());
  utWString_C text;
  Format(text, u"The logged command \"%s\" is not replayed: %s.", command, reason.GetStr());
  XMessageBox(CommandOwner(), text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
  // The reset result has status 0, which tells a refused replay from an edit that ran and failed
  // with status 2.
  return cmdOutcome::Reset(outcome);
}

// What a replay uses for the map window: its view at level 20, where every point is shown, so a
// replayed edit takes no hidden neighbour with it.
MapZoomModel ReplayZoom() {
  const MapZoomModel& window = MapZoomModel::Instance();
  // A separate model is filled, so the view the user sees is not changed by a replay. Centre and
  // size are taken over; just the level differs.
  MapZoomModel zoom;
  zoom.SetView(window.GetCenterLon(), window.GetCenterLat(), MapZoomModel::kMaxLevel, window.GetWidth(),
               window.GetHeight());
  return zoom;
}

// The object of a journal element {"objectType", "objectId"} in the project (a lap point in the
// sport database); type 0 for an unknown type text.
vrkObj_C* FindJournalObject(const utJsonValue_C* element, vrkProject_C* project, uint8_t& typeCode) {
  // Set before the lookup, so a caller can tell an unknown type (0) from a known type whose object
  // is not found (null result, type not 0).
  typeCode = TypeCode(ArgText(element, u"objectType"));
  const bool lapPoint = ArgInt(element, u"lapPoint", 0) == 1;
  if (lapPoint) project = OpenProject();
  if (!typeCode || !project) return nullptr;
  vrkObj_C* object = project->FindObject(typeCode, static_cast<int32_t>(ArgInt(element, u"objectId", 0)));
  // The flag and the object found must agree. A lapPoint entry that hits an ordinary placemark
  // gives null, and so does an entry without the flag that hits a lap point.
  return !object || IsLapPoint(object) == lapPoint ? object : nullptr;
}

// More than one way point of the line stays shown at the level once this one is gone.
bool LeavesTwoShown(vrkWayPoint_C* point, int32_t level) {
  // Both walks stop at two, so a long track costs no more than a short one. A point with one shown
  // neighbour on each side gives 1 + 1 = 2 and true; an end point with a single shown neighbour
  // gives 1 and false.
  int32_t others = 0;
  for (vrkWayPoint_C* w = vrkWayPoint::GetPrev(point, level); w && others < 2; w = vrkWayPoint::GetPrev(w, level))
    ++others;
  for (vrkWayPoint_C* w = vrkWayPoint::GetNext(point, level); w && others < 2; w = vrkWayPoint::GetNext(w, level))
    ++others;
  return others >= 2;
}

// The data change goes out before the selection, so receivers hear of the new data before they are
// told which activity to show. The track must not be null.
void BroadcastTrackChanged(CSportTrack* track) {
  SportDataChange_S change;
  change.kind = SportDataChange_S::kChanged;
  change.object = track->GetLine();
  change.activity = track;
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, track);
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
// cursor stays.
void ShowWaitCursor(bool busy) {
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

// The merge runs on this thread (it only changes the project); each report ends a block.
bool MergeProgress(CPDlgThread& progress, int32_t percent) {
  // The percentage fits the range 0 to 100 that MergeTrack sets on the window. False reports a
  // cancel to the merge.
  progress.SetPos(percent);
  progress.BetweenBlocks();
  return !progress.IsCancelled();
}

constexpr cmdEntry_S kCommands[] = {
    {u"splitTrack", &trackCmdObj_C::Cmd_splitTrack},   {u"mergeTrack", &trackCmdObj_C::Cmd_mergeTrack},
    {u"moveObject", &trackCmdObj_C::Cmd_moveObject},   {u"removeObject", &trackCmdObj_C::Cmd_removeObject},
    {u"undo", &trackCmdObj_C::Cmd_undo},               {u"redo", &trackCmdObj_C::Cmd_redo},
};
// The count is passed on beside the table, so a command added in just one of the two places must
// stop the build.
static_assert(std::size(kCommands) == trackCmdObj_C::kCommandCount);

}  // namespace

bool trackCmdObj_C::s_registered = false;

// Undo and redo get their wait cursor through this hook, which is therefore not set until
// Instance() is first called.
trackCmdObj_C::trackCmdObj_C() { SetUndoBusyHook(&ShowWaitCursor); }

trackCmdObj_C& trackCmdObj_C::Instance() {
  static trackCmdObj_C instance;
  return instance;
}

void trackCmdObj_C::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

cmdResult_S* trackCmdObj_C::SplitTrack(vrkWayPoint_C* point) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // A null point and a line without an activity both end as a null track; the attempt is still
  // journaled, with way point 0 for a null point.
  CSportTrack* track = point ? CSportTrack::FromLine(vrkWayPoint::GetLine(point)) : nullptr;
  cmdOutcome::Journal(
      u"splitTrack",
      JournalArgs()
          .Int(u"wayPointId", point ? point->GetID() : 0)
          .Text(u"project", JournalProjectName(track ? track->GetTrackProject(false) : nullptr))
          .Get());
  if (!track) return cmdOutcome::Finish(outcome, 2, false);
  CSportTrack* second = track->SplitAt(point);
  // Older undo records describe the line as it was before the split and would no longer fit it.
  ClearUndoStacks();
  BroadcastTrackChanged(track);
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, second ? 1 : 2, second != nullptr));
}

cmdResult_S* trackCmdObj_C::MergeTrack(const utWString_C& name, const std::vector<CSportTrack*>& tracks) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"mergeTrack", JournalArgs().Get());
  utWString_C title = LoadLangString(IDS_MERGE_TRACKS);
  title.Append(u"...");
  CPDlgThread progress;
  progress.SetTitle(title.GetStr());
  progress.HideCancel();
  progress.SetText(1, title.GetStr());
  progress.SetPosRange(0, 100);
  // The lambda captures locals by reference, which works because RunHere hands back the merge's
  // result and so returns after the lambda has ended.
  CSportTrack* merged = progress.RunHere([&] {
    return CSportTrack::Merge(tracks, name,
                              [&progress](int32_t percent) { return MergeProgress(progress, percent); });
  });
  // Without a merged activity the undo stacks stay as they are and nothing is broadcast.
  if (!merged) return cmdOutcome::Finish(outcome, 2, false);
  BroadcastTrackChanged(merged);
  ClearUndoStacks();
  return cmdOutcome::Finish(outcome, 1, true);
}

cmdResult_S* trackCmdObj_C::MoveObject(const MapZoomModel& zoom, vrkObj_C* object, const duCoordinate_C& coordinate,
                                       vrkProject_C* project) {
  // Static because some paths return its address. The next call resets it, so a caller has to read
  // the result before moving another object.
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // Returns ahead of the journal call, so a replay whose object was not found leaves no line and
  // status 0.
  if (!object) return &outcome;
  JournalArgs coord;
  coord.Value(u"lat", utJsonValue_C(coordinate.GetLat()))
      .Value(u"lng", utJsonValue_C(coordinate.GetLon()))
      .Value(u"alt", utJsonValue_C(coordinate.GetAlt()));
  JournalArgs args;
  if (const char16_t* text = TypeText(object->GetTypeCode())) args.Text(u"objectType", text);
  args.Int(u"objectId", object->GetID())
      .Value(u"coord", coord.Take())
      .Text(u"project", JournalProjectName(project));
  if (IsLapPoint(object)) args.Int(u"lapPoint", 1);
  cmdOutcome::Journal(u"moveObject", args.Get());
  switch (object->GetTypeCode()) {
    case kVrkPOI:
      DoMovePlaceMark(zoom, static_cast<vrkPOI_C*>(object), coordinate);
      break;
    case kVrkWP:
      DoMoveWayPoint(zoom, static_cast<vrkWayPoint_C*>(object), coordinate, project);
      break;
    default:
      return &outcome;
  }
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, true));
}

// The position is kept twice, as pixels for this zoom and as a coordinate, and both must change
// together.
void trackCmdObj_C::DoMovePlaceMark(const MapZoomModel& zoom, vrkPOI_C* poi, const duCoordinate_C& coordinate) {
  int32_t x = 0, y = 0;
  zoom.LonLatToPixel(coordinate.GetLon(), coordinate.GetLat(), x, y);
  vrkPOI::SetPos(poi, duPoint_C(x, y));
  vrkPOI::SetCoordinate(poi, coordinate);
  BroadcastMapChange(SportDataChange_S::kMapObjectMoved, poi, poi->GetID());
}

void trackCmdObj_C::DoMoveWayPoint(const MapZoomModel& zoom, vrkWayPoint_C* point, const duCoordinate_C& coordinate,
                                   vrkProject_C* project) {
  // Taken before the point is touched, because undo needs the old position.
  WayPointSnapshot moved = WayPointSnapshot::Take(project, point);
  int32_t x = 0, y = 0;
  zoom.LonLatToPixel(coordinate.GetLon(), coordinate.GetLat(), x, y);
  vrkWayPoint::SetPixelPos(point, duPoint_C(x, y));
  MoveWayPoint(point, coordinate);
  HiddenNeighbours neighbours;
  neighbours.TakeAndRemove(project, point, zoom.GetZoomLevel());
  // The record takes over both the snapshot and the removed neighbours, so it is built after they
  // are complete; neither local may be used afterwards.
  PushUndo(std::make_unique<MoveWayPointUndo_C>(std::move(moved), std::move(neighbours)));
  // A way point can have a placemark of its own, which has to follow it to the same place.
  if (vrkPOI_C* poi = vrkVP::GetPOI(vrkWayPoint::GetVP(point))) {
    vrkPOI::SetPos(poi, duPoint_C(x, y));
    vrkPOI::SetCoordinate(poi, coordinate);
  }
  vrkLine_C* line = vrkWayPoint::GetLine(point);
  RefreshAndTellLine(line, true, SportDataChange_S::kMapWayPointMoved);
}

cmdResult_S* trackCmdObj_C::RemoveObject(const MapZoomModel& zoom, utList_C<vrkObj_C*>& objects,
                                         vrkProject_C* project) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (objects.GetCount() == 0) return &outcome;
  WaitCursor wait;
  // Each object is taken by type and identifier at its turn: an earlier removal may have taken it.
  // A lap point lives in the sport database, not in the track's project: it is taken as itself.
  struct Listed {
    // Type and number are copied out because the object pointer may be dead by the time its turn
    // comes. With a track and one of its way points listed, removing the track first makes the
    // later lookup of the way point find nothing.
    uint8_t typeCode;
    int32_t id;
    CSportLapPoint* lapPoint;
  };
  std::vector<Listed> listed;
  utJsonValue_C array(utJsonValue_C::TypeArray);
  for (utListNode_S* pos = objects.GetHeadPosition(); pos;) {
    const vrkObj_C* object = objects.GetNext(pos);
    CSportLapPoint* lapPoint =
        IsLapPoint(object) ? CSportLapPoint::FromPOI(static_cast<const vrkPOI_C*>(object)) : nullptr;
    listed.push_back({object->GetTypeCode(), object->GetID(), lapPoint});
    array.ArrayAppendCopy(ObjectArgs(object));
  }
  // Journaled before the first removal, while the types and numbers can still be read from the
  // objects.
  cmdOutcome::Journal(u"removeObject", JournalArgs()
                                           .Value(u"objectAry", std::move(array))
                                           .Text(u"project", JournalProjectName(project))
                                           .Get());

  ChangedLines changed;
  vrkLine_C* lastLine = nullptr;
  // Counts from zero for each call, so records of an earlier removal are not drawn into this step.
  m_batch = 0;
  for (const Listed& item : listed) {
    if (item.lapPoint) {
      const std::vector<CSportLapPoint*>& lapPoints = CSportDB::Instance().GetLapPoints();
      // The pointer is only compared, not followed, until it is found in the current list; a lap
      // point listed twice is skipped the second time.
      if (std::find(lapPoints.begin(), lapPoints.end(), item.lapPoint) == lapPoints.end()) continue;
      CSportDB::Instance().RemoveLapPoint(item.lapPoint);
      SportDataChange_S change;
      change.kind = SportDataChange_S::kLapPointRemoved;
      change.id = item.id;
      GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
      // Lap points bypass m_batch because they push no undo record, and counting them would make
      // the batch claim older records.
      continue;
    }
    vrkObj_C* object = project ? project->FindObject(item.typeCode, item.id) : nullptr;
    if (!object) continue;
    switch (item.typeCode) {
      case kVrkPOI:
        DoRemovePlaceMark(static_cast<vrkPOI_C*>(object), project);
        break;
      case kVrkWP: {
        auto* point = static_cast<vrkWayPoint_C*>(object);
        lastLine = vrkWayPoint::GetLine(point);
        if (lastLine) DoRemoveWayPoint(zoom, point, changed, project);
        break;
      }
      case kVrkLine:
        // The line is about to be deleted, so it must leave both the list and lastLine, or the
        // steps after the loop would use a dead pointer.
        std::erase(changed, static_cast<vrkLine_C*>(object));
        if (lastLine == object) lastLine = nullptr;
        DoRemoveTrack(static_cast<vrkLine_C*>(object), project);
        break;
      default:
        break;
    }
  }
  // DoRemoveWayPoint may have deleted lastLine along with its track. It takes such a line out of
  // the list, so membership in the list shows that the pointer can still be used.
  if (lastLine && std::find(changed.begin(), changed.end(), lastLine) != changed.end()) {
    vrkLine::ComputeDisplayLevels(lastLine, 0);
    if (CSportTrack* track = CSportTrack::FromLine(lastLine)) track->RebuildPointTable();
  }
  // Done once for each line after all removals: five points taken from one track cause one refresh
  // and one message, not five.
  for (vrkLine_C* line : changed) RefreshAndTellLine(line, true, SportDataChange_S::kMapLinePointsRemoved);
  objects.RemoveAll();
  // Joins the records just pushed: three removals leave three records and a batch record of 3 on
  // top. A single record is already one step and needs none.
  if (m_batch > 1) PushUndo(std::make_unique<TrackEditBatchUndo_C>(m_batch));
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, true));
}

bool trackCmdObj_C::DoRemoveWayPoint(const MapZoomModel& zoom, vrkWayPoint_C* point, ChangedLines& changed,
                                     vrkProject_C* project) {
  vrkLine_C* line = vrkWayPoint::GetLine(point);
  if (!line) return false;
  const int32_t level = zoom.GetZoomLevel();
  // Has to be worked out before the removal, since it walks from the point to its neighbours.
  const bool keepsLine = LeavesTwoShown(point, level);
  const CSportTrack* track = CSportTrack::FromLine(line);
  const char16_t* lineName = vrkLine::GetName(line);
  // The question comes up only when the track would go too, and before anything is changed, so a
  // refusal leaves the project as it was.
  if (!keepsLine && !AskToDelete(CommandOwner(), u"Velorit", IDS_DELETE_TRACK_ASK,
                                 {track ? track->GetTrackName() : utWString_C(lineName ? lineName : u"")}))
    return false;
  WayPointSnapshot removed = WayPointSnapshot::Take(project, point);
  HiddenNeighbours neighbours;
  neighbours.TakeAndRemove(project, point, level);
  RemoveTrackWayPoint(point);
  PushUndo(std::make_unique<RemoveWayPointUndo_C>(project, std::move(removed), std::move(neighbours)));
  ++m_batch;
  if (keepsLine) {
    // A line is entered once however many of its points go, so it is refreshed once.
    if (std::find(changed.begin(), changed.end(), line) == changed.end()) changed.push_back(line);
    return true;
  }
  // A track left without two shown points goes, and that cannot be undone.
  std::erase(changed, line);
  DoRemoveTrack(line, project);
  // Comes after DoRemoveTrack because that pushes a record of its own, which must go as well.
  ClearUndoStacks();
  // The counted records no longer exist. If the second of three removals takes its track along,
  // the count restarts and the third makes it 1, so no batch record is pushed.
  m_batch = 0;
  return true;
}

bool trackCmdObj_C::DoRemovePlaceMark(vrkPOI_C* poi, vrkProject_C* project) {
  if (!poi) return false;
  // Read ahead of the deletion, because the message sent afterwards carries the number in place of
  // the object.
  const int32_t id = poi->GetID();
  PushUndo(std::make_unique<RemovePlaceMarkUndo_C>(PlaceMarkSnapshot::Take(project, poi)));
  ++m_batch;
  // The map entry and the snapshot both need the live placemark, so they come before DeletePOI.
  TrackEditIdMaps::Instance().placeMarks.Drop(poi);
  DeletePOI(poi);
  BroadcastMapChange(SportDataChange_S::kMapPlaceMarkRemoved, nullptr, id);
  return true;
}

bool trackCmdObj_C::DoRemoveTrack(vrkLine_C* line, vrkProject_C* project) {
  if (!line) return false;
  const int32_t id = line->GetID();
  // The record is built from the line while it still exists; after DeleteTrackLine the pointer
  // must not be used.
  PushUndo(std::make_unique<RemoveTrackUndo_C>(project, line));
  ++m_batch;
  DeleteTrackLine(line);
  BroadcastMapChange(SportDataChange_S::kMapLineRemoved, nullptr, id);
  return true;
}

cmdResult_S* trackCmdObj_C::Cmd_splitTrack(utJsonValue_C* param) {
  static cmdResult_S outcome;
  vrkProject_C* project = JournalProject(param);
  if (!project) return RefuseReplay(outcome, u"splitTrack", param);
  vrkObj_C* point =
      project ? project->FindObject(kVrkWP, static_cast<int32_t>(ArgInt(param, u"wayPointId", 0))) : nullptr;
  // A way point that is not found gives status 0, and SplitTrack is not called.
  if (!point) return cmdOutcome::Reset(outcome);
  return Instance().SplitTrack(static_cast<vrkWayPoint_C*>(point));
}

cmdResult_S* trackCmdObj_C::Cmd_mergeTrack(utJsonValue_C*) { return Instance().MergeTrack(utWString_C(), {}); }

cmdResult_S* trackCmdObj_C::Cmd_moveObject(utJsonValue_C* param) {
  static cmdResult_S outcome;
  vrkProject_C* project = JournalProject(param);
  if (!project) return RefuseReplay(outcome, u"moveObject", param);
  uint8_t typeCode = 0;
  vrkObj_C* object = FindJournalObject(param, project, typeCode);
  if (!typeCode) return cmdOutcome::Reset(outcome);
  const utJsonValue_C* coord = ArgMember(param, u"coord");
  // The constructor takes longitude first, while MoveObject journals latitude first; the keys keep
  // the two apart.
  const duCoordinate_C coordinate(ArgDouble(coord, u"lng", 0.0), ArgDouble(coord, u"lat", 0.0),
                                  ArgDouble(coord, u"alt", 0.0));
  return Instance().MoveObject(ReplayZoom(), object, coordinate, project);
}

cmdResult_S* trackCmdObj_C::Cmd_removeObject(utJsonValue_C* param) {
  static cmdResult_S outcome;
  vrkProject_C* project = JournalProject(param);
  if (!project) return RefuseReplay(outcome, u"removeObject", param);
  utList_C<vrkObj_C*> objects;
  for (const utJsonValue_C& element : ArgArray(param, u"objectAry")) {
    uint8_t typeCode = 0;
    vrkObj_C* object = FindJournalObject(&element, project, typeCode);
    // The list is filled completely before RemoveObject runs, so an unknown type stops the command
    // with nothing removed. An object that is merely not found is left out.
    if (!typeCode) return cmdOutcome::Reset(outcome);
    if (object) objects.AddHead(object);
  }
  return Instance().RemoveObject(ReplayZoom(), objects, project);
}

cmdResult_S* trackCmdObj_C::Cmd_undo(utJsonValue_C*) { return UndoCmd(); }

cmdResult_S* trackCmdObj_C::Cmd_redo(utJsonValue_C*) { return RedoCmd(); }

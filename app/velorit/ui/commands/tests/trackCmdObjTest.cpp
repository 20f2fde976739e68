/*
 * Covers the map's editing commands: move, remove, split and merge, with undo, redo and replay
 * from the journal. The tests build lines, placemarks or activities, run a command and compare the
 * log times of the points left on the line, which show both which points are there and in which
 * order. The event recorder shows what listeners are told, and the journal shows what a replay
 * would get. Removal and point moves leave undo records, while split and merge empty the stacks.
 * The last merge tests let the event loop run during the command.
 */
#include "velorit/ui/commands/trackCmdObj.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "velorit/CSportLapPoint.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "MapZoomModel.h"
#include "QuitDuringRun.h"
#include "velorit/TrackEditSnapshots.h"
#include "utJsonReader.h"
#include "vrkPOIOps.h"

namespace {

// Points at this level are hidden at zoom level 10 but count as shown at the highest level, as the
// two cases of the move test show.
constexpr int32_t kHidden = kNoDisplayLevel;

class trackCmdObjTest : public CommandsFixture {
 protected:
  trackCmdObjTest() {
    // Level 10 decides which points are hidden, and thus which ones go along with a moved or
    // removed neighbour.
    zoom.SetView(8.05, 47.0, 10, 1280, 800);
    trackCmdObj_C::Instance().RegisterCommands();
  }

  // Removes the objects in the project, the sport database's own unless told.
  cmdResult_S* Remove(std::initializer_list<vrkObj_C*> objects, vrkProject_C* in = nullptr) {
    utList_C<vrkObj_C*> list;
    for (vrkObj_C* object : objects) list.AddTail(object);
    cmdResult_S* outcome = trackCmdObj_C::Instance().RemoveObject(zoom, list, in ? in : project());
    // The command consumes the list it is given, so a caller that needs the objects afterwards
    // must keep its own copy.
    EXPECT_EQ(list.GetCount(), 0) << "the caller's list is emptied";
    return outcome;
  }
  // Runs an entry with the JSON text as its argument.
  static cmdResult_S* Replay(cmdEntryFn entry, const std::string& args) {
    // The parsed argument lives just until this function returns; the outcome is looked at after
    // it is gone.
    std::unique_ptr<utJsonValue_C> value = utJsonReader_C().ParseNarrow(args.c_str());
    return entry(value.get());
  }
  static std::string Element(const char* type, const vrkObj_C* object) {
    return std::string("{\"objectType\": \"") + type + "\", \"objectId\": " + std::to_string(object->GetID()) + "}";
  }
  // Gives the first event that matches both code and kind. The pointer leads into the recorder's
  // list, so it must not be used after the events are cleared.
  const HubEvent* Find(int32_t code, int32_t kind) const {
    for (const HubEvent& e : hub.events)
      if (e.code == code && e.kind == kind) return &e;
    return nullptr;
  }

  MapZoomModel zoom;
  HubRecorder hub;
};

TEST_F(trackCmdObjTest, AMovedPointTakesItsHiddenNeighboursAndUndoPutsThemBack) {
  struct Case {
    const char* name;
    int32_t zoomLevel;
    std::vector<uint32_t> afterMove;
  };
  // Shown at level 10: 0, 1, 5 (the moved one), 8 and 9; 2 to 4 and 6, 7 are hidden.
  const std::vector<int32_t> levels = {0, 0, kHidden, kHidden, kHidden, 0, kHidden, kHidden, 0, 0};
  const Case cases[] = {
      {"3 hidden before, 2 after", 10, {1000, 1001, 1005, 1008, 1009}},
      {"every point shown", MapZoomModel::kMaxLevel, Times(1000, 1009)},
  };
  for (const Case& c : cases) {
    // Undo records and events of the previous case would otherwise mix with those of this one.
    ClearUndoStacks();
    hub.events.clear();
    zoom.SetView(8.05, 47.0, c.zoomLevel, 1280, 800);
    vrkLine_C* line = MakeLine(u"move", levels);
    ASSERT_NE(line, nullptr) << c.name;
    // The pointers are kept to tell, after the undo, whether a point is still the same object or
    // one made anew.
    const std::vector<vrkWayPoint_C*> before = Points(line);
    vrkWayPoint_C* moved = before[5];
    const duCoordinate_C target(8.3, 47.3, 150.0);
    const cmdResult_S* outcome = trackCmdObj_C::Instance().MoveObject(zoom, moved, target, project());
    EXPECT_EQ(outcome->status, 1) << c.name;
    EXPECT_EQ(Returned(outcome), u"true") << c.name;
    // At level 10 the five hidden points between the shown neighbours 1 and 8 are gone and five of
    // ten remain; at the highest level nothing is hidden and all ten stay.
    EXPECT_EQ(LogTimes(line), c.afterMove) << c.name;
    EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(moved).GetLon(), 8.3) << c.name;
    const HubEvent* told = Find(kAppHubMapObjectChanged, SportDataChange_S::kMapWayPointMoved);
    ASSERT_NE(told, nullptr) << c.name;
    EXPECT_EQ(told->object, line) << c.name;

    ASSERT_EQ(UndoCmd()->status, 1) << c.name;
    EXPECT_EQ(LogTimes(line), Times(1000, 1009)) << c.name << ": the old order";
    const std::vector<vrkWayPoint_C*> undone = Points(line);
    // Points that the move did not delete must be the very same objects after the undo, not
    // copies.
    EXPECT_EQ(undone[1], before[1]) << c.name << ": the same shown neighbour before";
    EXPECT_EQ(undone[5], moved) << c.name;
    EXPECT_EQ(undone[8], before[8]) << c.name << ": the same shown neighbour after";
    EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(moved).GetLon(), Coordinate(5).GetLon()) << c.name;
    uint32_t high = 0, low = 0;
    double speed = 0.0;
    // In the first case point 3 was deleted by the move, so its speed and position can come only
    // from the undo record.
    ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(undone[3], high, low, speed)) << c.name;
    EXPECT_DOUBLE_EQ(speed, 13.0) << c.name << ": a restored point keeps its log";
    EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(undone[3]).GetLon(), Coordinate(3).GetLon()) << c.name;

    ASSERT_EQ(RedoCmd()->status, 1) << c.name;
    EXPECT_EQ(LogTimes(line), c.afterMove) << c.name;
    // Redo must bring back the new position as well as take the hidden points out again.
    EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(moved).GetLon(), 8.3) << c.name;
  }
}

TEST_F(trackCmdObjTest, AMovedPlacemarkLeavesNoUndoRecord) {
  vrkPOI_C* poi = MakePlaceMark(u"flag");
  ASSERT_NE(poi, nullptr);
  EXPECT_EQ(trackCmdObj_C::Instance().MoveObject(zoom, poi, duCoordinate_C(8.2, 47.1, 0.0), project())->status, 1);
  EXPECT_DOUBLE_EQ(vrkPOI::GetCoordinate(poi).GetLat(), 47.1);
  // Unlike a moved track point, a moved placemark cannot be undone; the journal line is what
  // remains of the step.
  EXPECT_FALSE(CanUndo());
  const HubEvent* told = Find(kAppHubMapObjectChanged, SportDataChange_S::kMapObjectMoved);
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->object, poi);
  EXPECT_EQ(journal.Count("moveObject"), 1u);
  const std::string line = journal.Lines().back();
  EXPECT_NE(line.find("placemark"), std::string::npos) << line;
  EXPECT_NE(line.find("47.1"), std::string::npos) << line;
}

TEST_F(trackCmdObjTest, ThreeObjectsRemovedInOneCallAreOneUndoStep) {
  vrkLine_C* line = MakeLine(u"three", std::vector<int32_t>(10, 0));
  ASSERT_NE(line, nullptr);
  const std::vector<vrkWayPoint_C*> points = Points(line);
  // All points are at display level 0, so no hidden neighbour goes along and exactly the points 2,
  // 4 and 6 disappear.
  const cmdResult_S* outcome = Remove({points[2], points[4], points[6]});
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(LogTimes(line), (std::vector<uint32_t>{1000, 1001, 1003, 1005, 1007, 1008, 1009}));
  // Three points of one line lead to a single event that names the line, not to one event for each
  // point.
  ASSERT_EQ(hub.Codes(), std::vector<int32_t>{kAppHubMapObjectChanged});
  EXPECT_EQ(hub.events[0].kind, SportDataChange_S::kMapLinePointsRemoved);
  EXPECT_EQ(hub.events[0].object, line);
  EXPECT_EQ(journal.Count("removeObject"), 1u);

  ASSERT_EQ(UndoCmd()->status, 1);
  EXPECT_FALSE(CanUndo()) << "one step undid the batch";
  // One undo call writes four lines: one for the batch and one for each of the three points.
  EXPECT_EQ(journal.Count("undo"), 4u) << "the batch and its three records";
  EXPECT_EQ(LogTimes(line), Times(1000, 1009));
  RedoCmd();
  EXPECT_EQ(LogTimes(line), (std::vector<uint32_t>{1000, 1001, 1003, 1005, 1007, 1008, 1009}));
}

// A lap point is removed from the sport database also when the map that removes it works on the
// shown track's own project, as the lap page's map does.
TEST_F(trackCmdObjTest, ALapPointIsRemovedWithoutUndoRecord) {
  // The activity provides the open track file whose project the second case hands in.
  ASSERT_NE(MakeActivity(u"Ride", 4), nullptr);
  const struct {
    const char* name;
    vrkProject_C* project;
  } cases[] = {{"the sport database's project", project()}, {"the track file's project", trackFile()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub.events.clear();
    // Each round needs a lap point of its own, as the round before has deleted its one.
    CSportLapPoint* lap = db.NewLapPoint(1, utWString_C(u"gate"), 47.2, 8.2);
    ASSERT_NE(lap, nullptr);
    vrkPOI_C* poi = lap->GetRecord();
    // The identifier is read before the removal, because the record does not outlive it.
    const int32_t id = poi->GetID();
    EXPECT_EQ(Remove({poi}, c.project)->status, 1);
    EXPECT_TRUE(db.GetLapPoints().empty());
    EXPECT_FALSE(CanUndo());
    // The single event is one of the sport data and not one of the map objects, as a placemark's
    // removal would give.
    ASSERT_EQ(hub.events.size(), 1u);
    EXPECT_EQ(hub.events[0].code, kAppHubSportDataChanged);
    EXPECT_EQ(hub.events[0].kind, SportDataChange_S::kLapPointRemoved);
    EXPECT_EQ(hub.events[0].id, id);
  }
}

TEST_F(trackCmdObjTest, ARestoredPlacemarkIsANewRecordThatRedoDeletes) {
  vrkPOI_C* poi = MakePlaceMark(u"flag");
  ASSERT_NE(poi, nullptr);
  // Saved before the record is deleted, to look it up under its old number later.
  const int32_t oldId = poi->GetID();
  Remove({poi});
  EXPECT_EQ(project()->FindObject(kVrkPOI, oldId), nullptr);
  ASSERT_NE(Find(kAppHubMapObjectChanged, SportDataChange_S::kMapPlaceMarkRemoved), nullptr);
  // The map leads from old identifiers to the objects that now stand for them. Between removal and
  // undo there is none, so the lookup must give null.
  EXPECT_EQ(TrackEditIdMaps::Instance().placeMarks.Find(oldId), nullptr) << "no deleted object is handed out";

  ASSERT_EQ(UndoCmd()->status, 1);
  const HubEvent* restored = Find(kAppHubMapObjectChanged, SportDataChange_S::kMapPlaceMarkRestored);
  ASSERT_NE(restored, nullptr);
  auto* again = static_cast<vrkPOI_C*>(restored->object);
  ASSERT_NE(again, nullptr);
  // A new record; the store may hand it the freed identifier again.
  const int32_t newId = again->GetID();
  // Once undone, the old identifier leads to the new record, which lets older undo steps that know
  // the old number still find it.
  EXPECT_EQ(TrackEditIdMaps::Instance().placeMarks.Find(oldId), again);
  EXPECT_EQ(std::u16string(vrkPOI::GetName(again)), u"flag");
  EXPECT_DOUBLE_EQ(vrkPOI::GetCoordinate(again).GetLon(), 8.5);
  EXPECT_EQ(std::u16string(vrkVStyle::GetIconName(vrkPOI::GetStyle(again))), u"flag.png");

  hub.events.clear();
  ASSERT_EQ(RedoCmd()->status, 1);
  // Redo has to delete the record that the undo created, and the event must carry that record's
  // identifier.
  EXPECT_EQ(project()->FindObject(kVrkPOI, newId), nullptr);
  const HubEvent* removed = Find(kAppHubMapObjectChanged, SportDataChange_S::kMapPlaceMarkRemoved);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->id, newId);
}

TEST_F(trackCmdObjTest, ARemovedTrackComesBackAsANewLineWithItsPoints) {
  // The second point is hidden, so that the test can tell whether display levels survive removal
  // and undo.
  vrkLine_C* line = MakeLine(u"whole", {0, kHidden, 0, 0});
  ASSERT_NE(line, nullptr);
  const int32_t oldId = line->GetID();
  Remove({line});
  EXPECT_EQ(project()->FindObject(kVrkLine, oldId), nullptr);
  UndoCmd();
  const HubEvent* restored = Find(kAppHubMapObjectChanged, SportDataChange_S::kMapLineRestored);
  ASSERT_NE(restored, nullptr);
  auto* again = static_cast<vrkLine_C*>(restored->object);
  // As with placemarks, the old number now leads to the line that was made anew.
  EXPECT_EQ(TrackEditIdMaps::Instance().lines.Find(oldId), again);
  EXPECT_EQ(std::u16string(vrkLine::GetName(again)), u"whole");
  EXPECT_EQ(LogTimes(again), Times(1000, 1003));
  EXPECT_EQ(GetDisplayLevel(Points(again)[1]), kHidden);
  RedoCmd();
  EXPECT_EQ(project()->FindObject(kVrkLine, again->GetID()), nullptr);
}

TEST_F(trackCmdObjTest, RemovingAnActivitysLineLetsTheActivityGoOfIt) {
  CSportTrack* track = MakeActivity(u"ride", 5);
  ASSERT_NE(track, nullptr);
  vrkLine_C* line = track->GetLine();
  ASSERT_NE(line, nullptr);
  utList_C<vrkObj_C*> list;
  list.AddTail(line);
  // The project handed in is the track file's, because the line of an activity lives there and not
  // in the sport database.
  EXPECT_EQ(trackCmdObj_C::Instance().RemoveObject(zoom, list, trackFile())->status, 1);
  EXPECT_EQ(CSportTrack::FromLine(line), nullptr) << "no activity points at the freed line";
  EXPECT_EQ(trackFile()->FindObject(kVrkLine, line->GetID()), nullptr);
}

TEST_F(trackCmdObjTest, LeavingOneShownPointAsksBeforeTheTrackGoes) {
  struct Case {
    const char* name;
    int answer;
    bool removed;
  };
  for (const Case& c : {Case{"No", XMB::kIdNo, false}, Case{"Yes", XMB::kIdYes, true}}) {
    ClearUndoStacks();
    messages.clear();
    // Sets the reply that the question box will get in this case.
    answer = c.answer;
    vrkPOI_C* poi = MakePlaceMark(u"kept");
    // Leaves an undo record from an unrelated removal, so that the check further down can see
    // whether the history was kept or emptied.
    Remove({poi});
    ASSERT_TRUE(CanUndo()) << c.name;
    vrkLine_C* line = MakeLine(u"short", {0, kHidden, 0});
    const int32_t id = line->GetID();
    // Removing the last point also takes the hidden one before it, which would leave one of three
    // points. A line that short is not kept, so the command asks first.
    Remove({Points(line)[2]});
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0], "Are you sure you want to delete this track?\n\n\"short\"") << c.name;
    EXPECT_EQ(project()->FindObject(kVrkLine, id) == nullptr, c.removed) << c.name;
    // With No the earlier record is still there. With Yes the track is deleted and the undo
    // history is emptied with it.
    EXPECT_EQ(CanUndo(), !c.removed) << c.name << ": a kept track keeps its undo history";
    if (!c.removed) {
      // A refused removal must not have taken out points before the question was asked.
      EXPECT_EQ(LogTimes(line), Times(1000, 1002)) << c.name;
    }
  }
}

TEST_F(trackCmdObjTest, UndoOfARemovalAtTheLineStartPutsThePointsBackAtTheStart) {
  // At level 10 the first point is shown, its two hidden followers go with it.
  vrkLine_C* line = MakeLine(u"start", {0, kHidden, kHidden, 0, 0, 0});
  // A marked point value and logger fix flags, as the order words hold them.
  const int32_t orders[] = {-65541, -4, 7};
  for (int i = 0; i < 3; ++i) Points(line)[i]->SetField(Points(line)[i]->order, orders[i], true);
  Remove({Points(line)[0]});
  // The points 0 to 2 are gone, so the line now begins with point 3.
  EXPECT_EQ(LogTimes(line), (std::vector<uint32_t>{1003, 1004, 1005}));
  UndoCmd();
  // There is no point before the gap to insert behind, so the undo must put the three at the head,
  // in their old order.
  EXPECT_EQ(LogTimes(line), Times(1000, 1005));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Points(line)[i]->order, orders[i]) << "the restored point " << i;
  RedoCmd();
  EXPECT_EQ(LogTimes(line), (std::vector<uint32_t>{1003, 1004, 1005}));
}

TEST_F(trackCmdObjTest, AReplayedRemovalTakesTheObjectsInReverseOrder) {
  vrkPOI_C* poi = MakePlaceMark(u"flag");
  vrkLine_C* line = MakeLine(u"replay", std::vector<int32_t>(5, 0));
  vrkWayPoint_C* point = Points(line)[2];
  // The argument names the placemark first and the way point second; the journal line of the
  // replay must show them the other way round.
  const std::string args = "{\"project\": \"SportProjIndex\", \"objectAry\": [" + Element("placemark", poi) +
                           ", " + Element("waypoint", point) + "]}";
  EXPECT_EQ(Replay(&trackCmdObj_C::Cmd_removeObject, args)->status, 1);
  const std::string logged = journal.Lines().back();
  const size_t wayPoint = logged.find("waypoint"), placemark = logged.find("placemark");
  ASSERT_NE(wayPoint, std::string::npos) << logged;
  ASSERT_NE(placemark, std::string::npos) << logged;
  EXPECT_LT(wayPoint, placemark) << "way point first: " << logged;
  EXPECT_EQ(LogTimes(line), (std::vector<uint32_t>{1000, 1001, 1003, 1004}));
}

// Record numbers start at 1 in every project: a removal made in an activity's track file names
// that file in its journal line, and its replay takes nothing of the sport database (whose record
// of that number is a user); a line that names no project, or one not here, is refused and told.
TEST_F(trackCmdObjTest, AReplayedRemovalActsOnlyOnTheProjectItWasMadeIn) {
  CSportTrack* activity = MakeActivity(u"ride", 12);
  ASSERT_NE(activity, nullptr);
  // The track file's project needs a type of its own for the mark to belong to.
  vrkType_C* markType = CreateTypeDef(trackFile(), u"Mark", u"Mark", nullptr, nullptr, 9, false);
  vrkPOI_C* mark = CreatePOI(trackFile(), u"mark", markType, duPoint_C(-1, -1), Coordinate(3), nullptr, 0);
  ASSERT_NE(mark, nullptr);
  const int32_t id = mark->GetID();
  // The sport database's record of the same number, which the replay must not touch.
  ASSERT_NE(project()->FindObject(kVrkPOI, id), nullptr);
  // The number of users is compared after each replay, as a user is what a removal in the wrong
  // project would take.
  const int32_t users = db.GetUserCount();
  ASSERT_EQ(Remove({mark}, trackFile())->status, 1);
  ASSERT_EQ(trackFile()->FindObject(kVrkPOI, id), nullptr);
  const std::string line = journal.Lines().back();
  ASSERT_NE(line.find("\"TrackFile_1\""), std::string::npos) << line;
  // Cuts the JSON argument out of the journal line, so that the first case replays exactly what
  // was written.
  const std::string args = line.substr(line.find('(') + 1, line.rfind(')') - line.find('(') - 1);
  const std::string element = Element("placemark", mark);
  struct Case {
    const char* name;
    std::string args;
    int32_t status;
    const char* told;
  };
  const Case cases[] = {
      {"as journalled (the mark is gone already)", args, 0, nullptr},
      {"no project named", "{\"objectAry\": [" + element + "]}", 0, "does not name the activity file"},
      {"a track file not here", "{\"project\": \"TrackFile_7\", \"objectAry\": [" + element + "]}", 0,
       "\"TrackFile_7\" is not in this workspace"},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(Replay(&trackCmdObj_C::Cmd_removeObject, c.args)->status, c.status) << c.name;
    EXPECT_NE(project()->FindObject(kVrkPOI, id), nullptr) << c.name;
    EXPECT_EQ(db.GetUserCount(), users) << c.name;
    if (c.told) {
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_NE(messages[0].find(c.told), std::string::npos) << c.name << ": " << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << c.name;
    }
  }
  // The activity's own points must come through the removal and all replays unchanged.
  EXPECT_EQ(activity->GetPointCount(), 12);
}

TEST_F(trackCmdObjTest, AnUnknownObjectTypeChangesNothing) {
  vrkLine_C* line = MakeLine(u"kept", std::vector<int32_t>(5, 0));
  const std::string point = std::to_string(Points(line)[2]->GetID());
  struct Case {
    const char* name;
    cmdEntryFn entry;
    std::string args;
  };
  // In the second case a valid way point comes before the unknown type. The whole call must be
  // refused before the first element is removed, so the line keeps its five points.
  const Case cases[] = {
      {"moveObject", &trackCmdObj_C::Cmd_moveObject,
       "{\"project\": \"SportProjIndex\", \"objectType\": \"route\", \"objectId\": " + point +
           ", \"coord\": {\"lat\": 1, \"lng\": 2, \"alt\": 3}}"},
      {"removeObject", &trackCmdObj_C::Cmd_removeObject,
       "{\"project\": \"SportProjIndex\", \"objectAry\": [{\"objectType\": \"waypoint\", \"objectId\": " +
           point + "}, {\"objectType\": \"route\"}]}"},
  };
  for (const Case& c : cases) {
    const cmdResult_S* outcome = Replay(c.entry, c.args);
    EXPECT_EQ(outcome->status, 0) << c.name;
    EXPECT_EQ(LogTimes(line), Times(1000, 1004)) << c.name;
  }
  // Refused calls leave no trace: no journal line that a later replay would repeat and no undo
  // step.
  EXPECT_TRUE(journal.Lines().empty());
  EXPECT_FALSE(CanUndo());
}

TEST_F(trackCmdObjTest, SplitAndMergeEmptyTheStacksAndTellTheActivity) {
  CSportTrack* track = MakeActivity(u"ride", 12);
  ASSERT_NE(track, nullptr);
  vrkPOI_C* poi = MakePlaceMark(u"flag");
  // Puts a record on the stack, so that its absence after the split is the split's doing.
  Remove({poi});
  ASSERT_TRUE(CanUndo());
  hub.events.clear();
  const cmdResult_S* split = trackCmdObj_C::Instance().SplitTrack(Points(track->GetLine())[5]);
  EXPECT_EQ(split->status, 1);
  EXPECT_EQ(Returned(split), u"true");
  EXPECT_FALSE(CanUndo());
  // The order counts: listeners hear that the data changed before they are told to show an
  // activity.
  ASSERT_EQ(hub.Codes(), (std::vector<int32_t>{kAppHubSportDataChanged, kAppHubActivitySelected}));
  EXPECT_EQ(hub.events[0].object, track->GetLine());
  // After the split the original track is the selected one.
  EXPECT_EQ(hub.events[1].activity, track);
  EXPECT_EQ(journal.Count("splitTrack"), 1u);

  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  std::vector<CSportTrack*> both;
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) both.push_back(utList_C<CSportTrack*>::GetNext(pos));
  // The split has turned one activity into two, and these are the input of the merge.
  ASSERT_EQ(both.size(), 2u);
  // The split emptied the stacks, so a new record is needed to show that the merge empties them
  // too.
  Remove({MakePlaceMark(u"again")});
  ASSERT_TRUE(CanUndo());
  hub.events.clear();
  const cmdResult_S* merged = trackCmdObj_C::Instance().MergeTrack(utWString_C(u"joined"), both);
  EXPECT_EQ(merged->status, 1);
  EXPECT_FALSE(CanUndo());
  ASSERT_EQ(hub.Codes(), (std::vector<int32_t>{kAppHubSportDataChanged, kAppHubActivitySelected}));
  CSportTrack* joined = hub.events[1].activity;
  EXPECT_EQ(Str(joined->GetTrackName()), u"joined");
  // The two parts together give 12 points again, so splitting and merging neither loses a point
  // nor doubles the one at the cut.
  EXPECT_EQ(joined->GetPointCount(), 12);
}

TEST_F(trackCmdObjTest, AMergeGrowsItsTrackBetweenTheEventsOfTheMapAndTheCharts) {
  std::vector<CSportTrack*> both = {MakeActivity(u"morning", 6000), MakeActivity(u"evening", 6000)};
  ASSERT_NE(both[0], nullptr);
  ASSERT_NE(both[1], nullptr);
  // What the map's repaint and the charts do meanwhile: walk every line of the track file.
  std::set<int32_t> totals;
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    utList_C<vrkLine_C*> lines;
    trackFile()->GetLines(lines, nullptr, true);
    int32_t points = 0;
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;) points += static_cast<int32_t>(Points(lines.GetNext(pos)).size());
    totals.insert(points);
  });
  // An interval of 0 fires whenever the event loop gets a turn. During the merge that happens only
  // if the command itself processes events.
  readers.start(0);
  const cmdResult_S* merged = trackCmdObj_C::Instance().MergeTrack(utWString_C(u"day"), both);
  readers.stop();
  EXPECT_EQ(merged->status, 1);
  ASSERT_FALSE(hub.events.empty());
  ASSERT_NE(hub.events.back().activity, nullptr);
  // Two tracks of 6000 points make 12000, so the interruptions cost no points.
  EXPECT_EQ(hub.events.back().activity->GetPointCount(), 12000);
  // A merge that let no events run would leave the set empty, and one seen only before and after
  // would give two totals. More than two means that the readers met states in between.
  EXPECT_GT(totals.size(), 2u) << "the readers saw the merged track grow";
}

TEST_F(trackCmdObjTest, AQuitDuringAMergeLeavesBothTracksAndEndsWithinTwoSeconds) {
  std::vector<CSportTrack*> both = {MakeActivity(u"morning", 8000), MakeActivity(u"evening", 8000)};
  ASSERT_NE(both[0], nullptr);
  ASSERT_NE(both[1], nullptr);
  utList_C<vrkLine_C*> before;
  // The number of lines is the measure for the rest of the test: more lines mean that the merge is
  // under way, the same number at the end means that it was undone.
  const int32_t linesBefore = trackFile()->GetLines(before, nullptr, true);
  // Stays null if the merge does not return, which the check after the run would notice.
  const cmdResult_S* merged = nullptr;
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { merged = trackCmdObj_C::Instance().MergeTrack(utWString_C(u"day"), both); },
      [&] {
        utList_C<vrkLine_C*> lines;
        // The merged line appears in the file as an additional one, so the higher count shows that
        // the merge has begun before the quit comes.
        return trackFile()->GetLines(lines, nullptr, true) > linesBefore;
      });
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->status, 2);
  // The limit is in milliseconds and applies to the time that the helper measured.
  EXPECT_LT(after.count(), 2000);
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(trackFile()->GetLines(lines, nullptr, true), linesBefore) << "no half merge is left";
  // The sources must still have all their points, so a merge may not take them away before it is
  // complete.
  EXPECT_EQ(both[0]->GetPointCount(), 8000);
  EXPECT_EQ(both[1]->GetPointCount(), 8000);
}

TEST_F(trackCmdObjTest, ReplayedSplitAndMergeWithoutObjectsDoNothing) {
  vrkPOI_C* poi = MakePlaceMark(u"flag");
  Remove({poi});
  // No way point has this identifier, so the split finds nothing to work on and answers 0.
  EXPECT_EQ(Replay(&trackCmdObj_C::Cmd_splitTrack, "{\"project\": \"SportProjIndex\", \"wayPointId\": 99999}")
                ->status,
            0);
  // Without tracks the merge answers 2 and "false", where the split above reports 0.
  const cmdResult_S* merged = Replay(&trackCmdObj_C::Cmd_mergeTrack, "{}");
  EXPECT_EQ(merged->status, 2);
  EXPECT_EQ(Returned(merged), u"false");
  // The stacks are emptied by a successful merge and not by the mere call, so the placemark's
  // removal can still be undone.
  EXPECT_TRUE(CanUndo()) << "a merge that made nothing leaves the stacks";
}

}  // namespace

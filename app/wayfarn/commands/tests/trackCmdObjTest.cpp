/*
 * Runs the track and placemark commands against a real trip and checks what they leave behind:
 * waypoints, placemarks, undo records, hub messages and journal lines. A test fills the fixture's
 * project, performs an edit either by a direct call or by name through cmdMgr_C, then usually
 * undoes it and compares snapshots. The command object, the undo stacks, the identity maps and the
 * zoom model are shared by the whole process, so the fixture empties the stacks around each test.
 * Zoom decides which waypoints count as neighbours, which is why SetUp fixes the view and one test
 * changes it. The last groups replay a journal into a second trip and watch the cursor during
 * undo.
 */
#include "wayfarn/commands/trackCmdObj.h"

#include <QCursor>
#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/DestinationMgr.h"
#include "wayfarn/LineStatistics.h"
#include "MapZoomModel.h"
#include "SportPointTable.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TripMapPage.h"
#include "TrackTestProject.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/TripIdentityMaps.h"
#include "UndoStacks.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utJsonReader.h"
#include "utMsgHub.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"

namespace {

// What a waypoint holds that an undo must bring back.
struct Point {
  double lon;
  double lat;
  // Low word of the log time only. The high word is dropped, so points exactly one high word apart
  // would compare equal here.
  uint32_t time;
  double speed;
  int32_t order;
  // Compares the doubles exactly, so an undo must restore the same values and not merely close
  // ones.
  bool operator==(const Point&) const = default;
};

// Copies the values out, so the result stays usable after the line is edited or deleted. Level -1
// lists the waypoints hidden at the current zoom as well, which lets a test see points that were
// dropped and not just hidden.
std::vector<Point> Points(const vrkLine_C* line) {
  std::vector<Point> points;
  utList_C<vrkWayPoint_C*> list;
  vrkLine::ListWayPoints(line, list, -1);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    const vrkWayPoint_C* w = utList_C<vrkWayPoint_C*>::GetNext(pos);
    uint32_t high = 0;
    uint32_t low = 0;
    double speed = 0.0;
    vrkWayPoint::GetLogTimeSpeed(w, high, low, speed);
    const duCoordinate_C c = vrkWayPoint::GetCoordinate(w);
    points.push_back({c.GetLon(), c.GetLat(), low, speed, w->order});
  }
  return points;
}

// The index counts from 0 over all waypoints, hidden ones included. An index past the end gives
// null, because the loop stops as soon as the position runs out. The pointer is the line's own
// waypoint and must not be kept across an edit that may remove it.
vrkWayPoint_C* PointAt(const vrkLine_C* line, int index) {
  utList_C<vrkWayPoint_C*> list;
  vrkLine::ListWayPoints(line, list, -1);
  utListNode_S* pos = list.GetHeadPosition();
  for (int i = 0; i < index && pos; ++i) utList_C<vrkWayPoint_C*>::GetNext(pos);
  return pos ? utList_C<vrkWayPoint_C*>::GetNext(pos) : nullptr;
}

// Adds a placemark type and an empty undo history to the base fixture. The helpers work on
// project_, so a test that opens another trip must reassign it.
class trackCmdObjTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    trackCmdObj_C::Instance().RegisterCommands();
    ClearUndoStacks();
    // The type belongs to this project's store, so a test that switches to a new project has to
    // create it again.
    placeType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    ASSERT_NE(placeType_, nullptr);
    // Every waypoint shown: the chain neighbours are the visible ones.
    MapZoomModel::Instance().SetView(121.0, 25.0, 20, 800, 600);
  }
  void TearDown() override {
    // Records left by a test would otherwise stay on the shared stacks for the next one.
    ClearUndoStacks();
    CommandFixture::TearDown();
  }
  static trackCmdObj_C& commands() { return trackCmdObj_C::Instance(); }
  // Latitude is fixed at 25 and the pixel position at (0, 0), so only the name and the longitude
  // tell marks apart.
  vrkPOI_C* AddPlaceMark(const char16_t* name, double lon) {
    return CreatePOI(project_, name, placeType_, duPoint_C(0, 0), duCoordinate_C(lon, 25.0, 0.0), nullptr, 0);
  }
  std::vector<std::u16string> PlaceMarkNames() {
    std::vector<std::u16string> names;
    for (vrkPOI_C* poi : StorePOIs(project_->GetStore())) names.emplace_back(vrkPOI::GetName(poi));
    return names;
  }
  // Goes through RemoveObjects and also checks its promise to hand the list back empty. That holds
  // only when the list has objects and a trip is open, so callers pass at least one.
  cmdResult_S* Remove(std::vector<vrkObj_C*> objects) {
    utList_C<vrkObj_C*> list;
    for (vrkObj_C* object : objects) list.AddTail(object);
    cmdResult_S* outcome = commands().RemoveObjects(list);
    EXPECT_EQ(list.GetCount(), 0);
    return outcome;
  }
  // Runs a command the way a replay does, from its name and JSON text. The stored result is reset
  // to status 0 first, so a result left by an earlier command can't pass for this one. The pointer
  // returned refers to the manager's own result, which the next run replaces.
  const cmdResult_S* Play(const char16_t* name, const std::u16string& param) {
    utJsonReader_C reader;
    std::unique_ptr<utJsonValue_C> value = reader.ParseWide(param.c_str(), param.size());
    EXPECT_EQ(reader.GetErrorCount(), 0);
    cmdMgr_C::Instance().SetResult(0, utJsonValue_C());
    EXPECT_TRUE(cmdMgr_C::Instance().Run(name, value.get()));
    return &cmdMgr_C::Instance().GetResult();
  }
  static std::u16string Id(const vrkObj_C* object) { return utFromUtf8(std::to_string(object->GetID())); }

  vrkType_C* placeType_ = nullptr;
};

std::vector<vrkPOI_C*> StorePOIsOf(vrkProject_C* project) { return StorePOIs(project->GetStore()); }

// Waypoint 10 of 21 is moved while only 0 and 20 are visible around it. The move drops 1 to 9 and
// 11 to 19, 18 points in all, and leaves three. Undo must put all 21 back with position, time,
// speed and order unchanged.
TEST_F(trackCmdObjTest, MovingAtACoarseLevelDropsTheHiddenNeighboursAndUndoBringsThemBack) {
  vrkLine_C* line = AddLine(u"Walk", 121.0, 21);
  vrkLine::ComputeDisplayLevels(line, 0);
  const std::vector<Point> before = Points(line);
  // On a straight line only the ends show at the coarsest level.
  MapZoomModel::Instance().SetView(121.0, 25.0, 0, 800, 600);
  ASSERT_EQ(commands().MoveObject(PointAt(line, 10), duCoordinate_C(121.5, 25.5, 0.0))->status, 1);
  const std::vector<Point> moved = Points(line);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_DOUBLE_EQ(moved[1].lon, 121.5);
  // A move changes where the point lies, not when it was logged.
  EXPECT_EQ(moved[1].time, before[10].time);
  ASSERT_EQ(UndoCmd()->status, 1);
  EXPECT_EQ(Points(line), before);
  ASSERT_EQ(RedoCmd()->status, 1);
  EXPECT_EQ(Points(line), moved);
}

// Each removal must come back with a single undo, however many records it took. Two waypoints:
// removing one pushes a record, the lone survivor takes the track with it for a second, and the
// group adds a third. Three placemarks give 3 + 1 = 4, while a lone record gets no group and stays
// at 1.
TEST_F(trackCmdObjTest, RemovalEdgeCasesUndoAsOneGroup) {
  struct Case {
    const char* name;
    int points;        // of the one track
    int placeMarks;    // removed with it
    bool removePoint;  // remove its first waypoint rather than nothing of it
    int records;       // on the undo stack afterwards, a group's own record included
    int linesAfter;
  };
  const Case cases[] = {
      {"second-last waypoint takes the track along", 2, 0, true, 3, 0},
      {"a waypoint of a longer track", 4, 0, true, 1, 1},
      {"three placemarks", 4, 3, false, 4, 1},
      {"one placemark pushes no group", 4, 1, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearUndoStacks();
    LineShape_S numbered;
    numbered.numbered = true;
    vrkLine_C* line = AddLine(u"Track", 121.0, c.points, numbered);
    const std::vector<Point> points = Points(line);
    // Counted with this case's own track already in place, so the expected count later is
    // linesBefore - 1 + linesAfter.
    const int32_t linesBefore = LineCount();
    const size_t placeMarksBefore = StorePOIsOf(project_).size();
    std::vector<vrkObj_C*> removed;
    for (int i = 0; i < c.placeMarks; ++i) removed.push_back(AddPlaceMark(u"Mark", 121.0 + i));
    const std::vector<std::u16string> names = PlaceMarkNames();
    if (c.removePoint) removed.push_back(PointAt(line, 0));
    ASSERT_EQ(Remove(removed)->status, 1);
    EXPECT_EQ(UndoCount(), c.records);
    EXPECT_EQ(LineCount(), linesBefore - 1 + c.linesAfter);
    EXPECT_EQ(StorePOIsOf(project_).size(), placeMarksBefore);
    ASSERT_EQ(UndoCmd()->status, 1);
    // One undo must have used up the whole history; a leftover record would mean that the removal
    // was not grouped.
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(LineCount(), linesBefore);
    EXPECT_EQ(PlaceMarkNames().size(), names.size());
    if (c.removePoint) {
      utList_C<vrkLine_C*> lines;
      // Looked up by name because an undone track removal may yield a new object, which leaves the
      // old pointer unusable.
      project_->GetLines(lines, u"Track", true);
      ASSERT_EQ(lines.GetCount(), 1);
      EXPECT_EQ(Points(lines.GetHead()), points);
      DeleteLine(lines.GetHead(), false);
    } else {
      // No waypoint was removed in these cases, so the track is still the object created above.
      DeleteLine(line, false);
    }
    // Clears the marks that the undo brought back, so the next case starts from an empty store.
    for (vrkPOI_C* poi : StorePOIsOf(project_)) DeletePOI(poi);
  }
}

// The placemark of a destination is removed like any other, yet the destination's tag must go out
// of use too: the count of used tags falls from 1 to 0. Undo is checked for the placemark alone.
TEST_F(trackCmdObjTest, ARemovedDestinationLeavesTheStoreWithItsTags) {
  DestinationMgr& store = DestinationMgr::Instance();
  store.Init(CRegistrySetting::g_GetDefaultCategories(), false);
  DestinationItem* item =
      store.AddDestination(utWString_C(u"Harbour"), store.GetCategoryName(0), utWString_C(u"beach"), 0,
                           utWString_C(), utWString_C(), 25.0, 121.5);
  ASSERT_NE(item, nullptr);
  std::vector<utWString_C> tags;
  ASSERT_EQ(store.GetUsedTags(tags), 1);
  ASSERT_EQ(Remove({item->GetPOI()})->status, 1);
  tags.clear();
  EXPECT_EQ(store.GetUsedTags(tags), 0);
  EXPECT_TRUE(StorePOIsOf(project_).empty());
  ASSERT_EQ(UndoCmd()->status, 1);
  EXPECT_EQ(StorePOIsOf(project_).size(), 1u);
}

// Undo recreates the mark under a new id, so a redo that searched for the recorded id would find
// nothing. It has to be led from the first id to the object that now stands for it.
TEST_F(trackCmdObjTest, ARedoFindsTheRecreatedPlaceMarkThroughItsFirstIdentifier) {
  vrkPOI_C* mark = AddPlaceMark(u"Cafe", 121.2);
  const int32_t firstId = mark->GetID();
  Remove({mark});
  // Present while the undo runs, so the recreated mark gets its id in a store that has changed
  // since the removal.
  vrkPOI_C* other = AddPlaceMark(u"Other", 121.3);
  UndoCmd();
  DeletePOI(other);
  const std::vector<vrkPOI_C*> back = StorePOIsOf(project_);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NE(back[0]->GetID(), firstId);
  EXPECT_EQ(std::u16string(vrkPOI::GetName(back[0])), u"Cafe");
  RedoCmd();
  EXPECT_TRUE(StorePOIsOf(project_).empty());
}

// After the split the steps are undo, redo, undo, giving 1, 2 and 1 lines. The last undo has to
// join the second line made by the redo, not the one from the first split, which the first undo
// already merged away.
TEST_F(trackCmdObjTest, SplitUndoRedoUndoMergesTheLinesTheRedoMade) {
  vrkLine_C* line = AddLine(u"Long", 121.0, 6);
  const std::vector<Point> points = Points(line);
  ASSERT_EQ(commands().SplitTrack(PointAt(line, 2))->status, 1);
  EXPECT_EQ(LineCount(), 2);
  const std::vector<int32_t> counts = {1, 2, 1};
  for (size_t step = 0; step < counts.size(); ++step) {
    SCOPED_TRACE(step);
    const cmdResult_S* run = step == 1 ? RedoCmd() : UndoCmd();
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(LineCount(), counts[step]);
  }
  EXPECT_EQ(Points(line), points);
}

// A merge pushes no record of its own and empties both stacks. The two removals with an undo
// between them only make sure there is history to lose.
TEST_F(trackCmdObjTest, AMergeEndsTheUndoHistory) {
  vrkLine_C* first = AddLine(u"A", 121.0, 3);
  vrkLine_C* second = AddLine(u"B", 121.5, 3);
  Remove({AddPlaceMark(u"X", 121.0)});
  UndoCmd();
  Remove({AddPlaceMark(u"Y", 121.0)});
  ASSERT_TRUE(CanUndo());
  utList_C<vrkLine_C*> lines;
  lines.AddTail(first);
  lines.AddTail(second);
  EXPECT_EQ(commands().MergeTrack(lines)->status, 1);
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  // The first track survives as the merged one and holds 3 + 3 waypoints.
  EXPECT_EQ(Points(first).size(), 6u);
}

TEST_F(trackCmdObjTest, TheJumpBetweenMergedTracksIsNeitherLengthNorTimeNorDrawnAndTheTripKeepsIt) {
  vrkLine_C* first = AddLine(u"A", 121.0, 11);
  // About two hours later (a high word is 429.5 s) and 15 km further east.
  LineShape_S later;
  later.timeHigh = 30000017;
  vrkLine_C* second = AddLine(u"B", 121.15, 11, later);
  // Measured before the merge, since afterwards the first line holds the points of both tracks.
  const LineStatistics_S a = CalcLineStatistics(first);
  const LineStatistics_S b = CalcLineStatistics(second);
  const double lengths = TrackPieces::Length(first) + TrackPieces::Length(second);
  ASSERT_GT(a.movingTime, 0);
  utList_C<vrkLine_C*> lines;
  // Added in the wrong order on purpose: the merge must still put the earlier track first, as the
  // check on the list's head shows.
  lines.AddTail(second);
  lines.AddTail(first);
  ASSERT_EQ(commands().MergeTrack(lines)->status, 1);
  ASSERT_EQ(lines.GetHead(), first);
  const LineStatistics_S merged = CalcLineStatistics(first);
  EXPECT_NEAR(merged.lengthKm, a.lengthKm + b.lengthKm, 1e-9);
  EXPECT_EQ(merged.movingTime, a.movingTime + b.movingTime);
  EXPECT_EQ(merged.stoppedTime, a.stoppedTime + b.stoppedTime) << "the gap is no stopped time";
  // Total time does span the gap, so it must exceed moving plus stopped time by over an hour.
  EXPECT_GT(merged.totalTime, merged.movingTime + merged.stoppedTime + 3600 * kTicksPerSecond);
  // The map page gets one point array per piece: no line joins the last point of the first piece
  // to the first point of the second.
  const std::string drawn = TripLineText(first, false).toStdString();
  EXPECT_NE(drawn.find("'pathAry':[[[25.000000,121.000000]"), std::string::npos) << drawn;
  // Coordinates are written latitude first. The first track has 11 points and ends at 121.01, the
  // second begins at 121.15, and "]],[[" closes one piece and opens the next.
  const std::string gap = "[25.000000,121.010000]],[[25.000000,121.150000]";
  const size_t between = drawn.find(gap);
  EXPECT_NE(between, std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("]],[[", between + gap.size()), std::string::npos) << "two pieces: " << drawn;
  EXPECT_NEAR(TrackPieces::Length(first), lengths, 1e-9);
  // The full distance includes the jump from 121.01 to 121.15. At latitude 25 those 0.14 degrees
  // are about 14.1 km, just over the 14 used here.
  EXPECT_LT(TrackPieces::Length(first), vrkLine::GetTotalDistance(first) - 14.0) << "the jump is about 15 km";

  TripMgr& workspace = TripMgr::Instance();
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  workspace.CloseProject(false);
  int32_t error = 0;
  // Closing the trip ends the life of its lines, so from here on only project_ and the lines read
  // from the reopened trip may be used.
  project_ = workspace.OpenProject(utWString_C(u"Trip"), error);
  ASSERT_NE(project_, nullptr) << error;
  utList_C<vrkLine_C*> reopened;
  ASSERT_EQ(project_->GetLines(reopened, nullptr, true), 1);
  EXPECT_NEAR(TrackPieces::Length(reopened.GetHead()), lengths, 1e-9);
  EXPECT_EQ(CalcLineStatistics(reopened.GetHead()).movingTime, merged.movingTime);

  // Split at the last point of the first piece: each part is a whole track again.
  vrkWayPoint_C* join = PointAt(reopened.GetHead(), 10);
  ASSERT_EQ(commands().SplitTrack(join)->status, 1);
  utList_C<vrkLine_C*> parts;
  ASSERT_EQ(project_->GetLines(parts, nullptr, true), 2);
  double split = 0.0;
  for (utListNode_S* pos = parts.GetHeadPosition(); pos;) split += TrackPieces::Length(utList_C<vrkLine_C*>::GetNext(pos));
  // If the jump had become an ordinary stretch of either part, the sum would be about 14 km too
  // long.
  EXPECT_NEAR(split, lengths, 1e-9);
}

// An undo record holds identities that are resolved through the maps. Once these are cleared it
// must do nothing, and a record built from a null placemark must do nothing as well.
TEST_F(trackCmdObjTest, RecordsOfAClosedTripTouchNothing) {
  vrkPOI_C* mark = AddPlaceMark(u"Old", 121.0);
  Remove({mark});
  // Another trip's run: the maps forget this one; the record then finds nothing.
  TripIdentityMaps::Instance().Clear();
  RemovePlaceMarkUndo_C(nullptr).Undo();
  // Called directly, because the "undo" command would first run Trip() and hand the open project
  // to the maps again.
  UndoCmd();
  EXPECT_TRUE(StorePOIsOf(project_).empty());
}

// Separates refusals that leave no trace from calls that are journaled although nothing moves. A
// track passes the kind check and is journaled before MoveObject finds nothing to do, hence status
// 0 with one line. An unknown kind or id stops before the journal is written.
TEST_F(trackCmdObjTest, ReplayedCommandsReadTheirParameters) {
  vrkLine_C* track = AddLine(u"T", 121.0, 3);
  vrkPOI_C* mark = AddPlaceMark(u"Keep", 121.0);
  struct Case {
    const char* name;
    const char16_t* command;
    std::u16string param;
    int status;
    bool journaled;
  };
  const Case cases[] = {
      {"moveObject of a track", u"moveObject",
       u"{\"objectType\":\"track\",\"objectId\":" + Id(track) + u",\"coord\":{\"lat\":1}}", 0, true},
      {"unknown kind", u"moveObject", u"{\"objectType\":\"line\",\"objectId\":" + Id(track) + u"}", 0, false},
      {"unknown id", u"splitTrack", u"{\"wayPointId\":99999}", 0, false},
      {"empty name keeps the name", u"objectProperty",
       u"{\"objectType\":\"placemark\",\"objectId\":" + Id(mark) +
           u",\"objectInfo\":{\"name\":\"\",\"description\":\"sunny\",\"iconName\":\"Flag\"}}",
       1, true},
      {"objectProperty of a waypoint", u"objectProperty",
       u"{\"objectType\":\"waypoint\",\"objectId\":" + Id(PointAt(track, 0)) + u"}", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the journal anew for each case, so the count below covers this case's command alone.
    cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
    utJsonReader_C reader;
    std::unique_ptr<utJsonValue_C> value = reader.ParseWide(c.param.c_str(), c.param.size());
    cmdMgr_C::Instance().SetResult(0, utJsonValue_C());
    ASSERT_TRUE(cmdMgr_C::Instance().Run(c.command, value.get()));
    EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, c.status);
    EXPECT_EQ(Journal().size(), c.journaled ? 1u : 0u);
  }
  EXPECT_EQ(std::u16string(vrkPOI::GetName(mark)), u"Keep");
  EXPECT_EQ(std::u16string(vrkVStyle::GetIconName(vrkPOI::GetStyle(mark))), u"Flag");
}

// Order is checked twice: in the removal messages and in the single journal line. A replay depends
// on it because the objects are removed in the array's order.
TEST_F(trackCmdObjTest, ARemovalReplaysInTheOrderOfItsRun) {
  const std::u16string first = Id(AddPlaceMark(u"First", 121.0));
  const std::u16string second = Id(AddPlaceMark(u"Second", 121.1));
  std::vector<std::u16string> removed;
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t, int32_t code, utHubParam_C param, void* user) {
        const auto* change = param.Get(kPrjHubObjectChanged);
        // The code is tested before the payload is read, since only this message carries a change
        // record.
        if (code == kPrjHubObjectChanged && change->kind == kTripPlaceMarkRemoved)
          static_cast<std::vector<std::u16string>*>(user)->push_back(utFromUtf8(std::to_string(change->id)));
        return 0;
      },
      &removed);
  Play(u"removeObject", u"{\"objectAry\":[{\"objectType\":\"placemark\",\"objectId\":" + first +
                            u"},{\"objectType\":\"placemark\",\"objectId\":" + second + u"}]}");
  // The listener writes into a local vector, so it must be gone before that vector is.
  GetPrjMsgHub().Unregister(listener);
  EXPECT_EQ(removed, (std::vector<std::u16string>{first, second}));
  EXPECT_TRUE(StorePOIsOf(project_).empty());
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_LT(journal[0].find("\"objectId\" : " + utToUtf8(first)),
            journal[0].find("\"objectId\" : " + utToUtf8(second)))
      << journal[0];
}

}  // namespace

namespace {

// What a trip holds, for comparing two trips.
std::vector<std::string> Summary(vrkProject_C* project) {
  std::vector<std::string> lines;
  utList_C<vrkLine_C*> all;
  project->GetLines(all, nullptr, true);
  for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
    const vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    std::string text = utToUtf8(vrkLine::GetName(line)) + ":";
    for (const Point& p : Points(line)) text += " " + std::to_string(p.lon) + "/" + std::to_string(p.time);
    lines.push_back(text);
  }
  for (vrkPOI_C* poi : StorePOIs(project->GetStore()))
    lines.push_back("poi " + utToUtf8(vrkPOI::GetName(poi)) + " " +
                    std::to_string(vrkPOI::GetCoordinate(poi).GetLon()));
  return lines;
}

// The journal names objects by id, so the copy must be built by the same steps in the same order
// or the replay would edit other objects. Seven lines are expected: two moves, one removal, one
// split, two undos and one redo. The end state has the split undone and the removal redone.
TEST_F(trackCmdObjTest, AJournalReplayedIntoACopyOfTheStartGivesTheSameObjects) {
  const auto start = [this] {
    vrkLine_C* line = AddLine(u"Walk", 121.0, 8);
    AddPlaceMark(u"Cafe", 121.1);
    AddPlaceMark(u"Bridge", 121.2);
    return line;
  };
  vrkLine_C* line = start();
  const std::vector<vrkPOI_C*> marks = StorePOIsOf(project_);
  const std::vector<std::string> before = Summary(project_);
  commands().MoveObject(PointAt(line, 3), duCoordinate_C(121.9, 25.1, 5.0));
  commands().MoveObject(marks[0], duCoordinate_C(122.0, 25.2, 0.0));
  Remove({marks[1], PointAt(line, 5)});
  commands().SplitTrack(PointAt(line, 2));
  UndoCmd();
  UndoCmd();
  RedoCmd();
  const std::vector<std::string> after = Summary(project_);
  EXPECT_NE(after, before);
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 7u);

  // The records on the stacks belong to the first trip and must not be undone in the copy.
  ClearUndoStacks();
  utWString_C name(u"Copy");
  int32_t error = -1;
  project_ = TripMgr::Instance().NewProject(name, error, false);
  ASSERT_NE(project_, nullptr);
  // The new store has no types yet, and start() needs both to add its track and marks.
  lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
  placeType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
  start();
  const std::filesystem::path recorded = tempPath() / "recorded.txt";
  // Replayed commands are journaled themselves. Reading from a copy while a new journal is started
  // elsewhere keeps the replay from feeding on its own output.
  std::filesystem::copy_file(journal_, recorded);
  cmdMgr_C::Instance().Start((tempPath() / "replay.txt").u16string().c_str(), nullptr);
  cmdMgr_C::Instance().ReplayFile(recorded.u16string().c_str());
  EXPECT_EQ(Summary(project_), after);
}

}  // namespace

namespace {

// Records the cursor over the program while its step runs.
class CursorProbe : public UndoObj_V {
 public:
  explicit CursorProbe(std::vector<int>& shapes) : m_shapes(shapes) {}
  void Undo() override { Record(); }
  void Redo() override { Record(); }

 private:
  void Record() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    m_shapes.push_back(cursor ? cursor->shape() : -1);
  }
  // Held by reference, so neither Undo nor Redo may run once the test's vector is gone.
  std::vector<int>& m_shapes;
};

// Runs both steps by command name, so the wait cursor must come from the hook that the command
// object installs. One entry per step also shows that each ran exactly once.
TEST_F(trackCmdObjTest, UndoAndRedoRunUnderTheWaitCursor) {
  trackCmdObj_C::Instance().RegisterCommands();
  std::vector<int> shapes;
  PushUndo(std::make_unique<CursorProbe>(shapes));
  utJsonValue_C none(utJsonValue_C::TypeObject);
  ASSERT_TRUE(cmdMgr_C::Instance().Run(u"undo", &none));
  ASSERT_TRUE(cmdMgr_C::Instance().Run(u"redo", &none));
  EXPECT_EQ(shapes, (std::vector<int>{Qt::WaitCursor, Qt::WaitCursor}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is back after each step";
}

}  // namespace

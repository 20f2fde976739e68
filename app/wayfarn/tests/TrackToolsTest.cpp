/*
 * Exercises the track tools on tracks built point by point in an open trip: the scale between
 * slider positions and log times, the replay that walks along it and stops at photos, and the grid
 * rows with their drift states. The drift counts live in one table shared by the whole program,
 * which learns of edits through trip messages, so those tests clear it first or measure
 * differences in its run counter. The last tests use a fixture of their own and check how the
 * folder history is loaded from and saved to the registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CRegistry.h"
#include "wayfarn/tests/DestinationFixture.h"
#include "wayfarn/FolderHistory.h"
#include "LoggerTrackBuilding.h"
#include "SportPointTable.h"
#include "wayfarn/TrackListRows.h"
#include "wayfarn/TrackReplay.h"
#include "TrackTestProject.h"
#include "wayfarn/TrackTimeScale.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utFileTime.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kStart = 130000000000000000;  // 2012-12-15 in 100-ns units
constexpr int64_t kSecond = 10000000;

// Splits the 64-bit time into the two 32-bit halves of the file time; TimeOf joins them again.
utFileTime_C Stamp(int64_t time) {
  utFileTime_C stamp;
  stamp.high = static_cast<uint32_t>(static_cast<uint64_t>(time) >> 32);
  stamp.low = static_cast<uint32_t>(time);
  return stamp;
}

// One track point: seconds after kStart (negative: no log time), metres east of the first.
struct Point_S {
  double seconds;
  double east = 0.0;
  double speed = 10.0;
};

// Every test starts with an open trip, which owns the tracks made here. A test that closes or
// reopens the trip has to set project again, since the old pointer is then stale.
class TrackToolsTest : public DestinationFixture {
 protected:
  void SetUp() override { project = OpenTrip(u"Trip"); }

  // Appends the points in the order given, even when their times go back or are absent, which
  // several tests rely on.
  vrkLine_C* MakeTrack(const std::vector<Point_S>& points, const char16_t* name = u"Track") {
    int32_t counter = 0;
    vrkLine_C* line = CreateTrackLine(*project, name, workspace.GetRouteType(), Stamp(kStart), counter);
    for (const Point_S& p : points) {
      // Any negative number of seconds gives time 0, which stands for no log time. A point before
      // kStart therefore cannot be made with this helper.
      const int64_t time = p.seconds < 0 ? 0 : kStart + static_cast<int64_t>(p.seconds * kSecond);
      // One degree of longitude at 25 degrees north is about 101000 m, so an east of 2000 moves
      // the point by roughly 0.0198 degrees.
      AppendTrackPoint(*project, line, 121.0 + p.east / 101000.0, 25.0, 10.0, Stamp(time), p.speed);
    }
    // Done once after the last point, because the levels are worked out from the finished line.
    vrkLine::ComputeDisplayLevels(line, 0);
    return line;
  }
  // Points step seconds apart in time and 3 m apart in distance, an even walk without drift.
  static std::vector<Point_S> Evenly(int count, double step) {
    std::vector<Point_S> points;
    for (int i = 0; i < count; ++i) points.push_back({i * step, i * 3.0});
    return points;
  }
  // The point's log time; 0 without one.
  static int64_t TimeOf(const vrkWayPoint_C* point) {
    uint32_t high = 0, low = 0;
    double speed = 0.0;
    // A point without a log time makes the call fail, and 0 cannot be mistaken for a real time of
    // these tracks.
    if (!vrkWayPoint::GetLogTimeSpeed(point, high, low, speed)) return 0;
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
  }

  vrkProject_C* project = nullptr;
};

TEST_F(TrackToolsTest, TheScaleTurnsPositionsIntoElapsedTimeAndBack) {
  // 3600.5 s long.
  TrackTimeScale scale;
  EXPECT_EQ(scale.GetElapsed(500), 0) << "no track";
  EXPECT_EQ(scale.TimeToPos(kStart), 0);
  vrkLine_C* line = MakeTrack({{0}, {1800}, {3600.5}});
  scale.SetTrack(line);
  EXPECT_EQ(scale.GetDuration(), 36005 * kSecond / 10);
  // Position 500 of 1000 is half of 3600.5 s, so 1800.25 s or 18002500000 units. The text below
  // drops the quarter second.
  EXPECT_EQ(scale.GetElapsed(500), 18002500000);
  utWString_C text;
  FormatDuration(scale.GetElapsed(500), text);
  EXPECT_EQ(Str(text), "0hr 30min 00sec");
  struct Case {
    int64_t time;
    int64_t position;
  };
  // Times before the start give 0, but times after the end are not held at 1000: twice the
  // duration gives 2000. The last time is about 1.26e16 units after the start; multiplied by 1000
  // that would exceed a signed 64-bit number, while the resulting position is only 350351340.
  const Case cases[] = {
      {kStart - kSecond, 0},
      {kStart, 0},
      {kStart + 36005 * kSecond / 20, 500},
      {kStart + 36005 * kSecond / 10, 1000},
      {kStart + 2 * 36005 * kSecond / 10, 2000},
      // Forty years on: no overflow, far beyond the end.
      {kStart + int64_t{40} * 365 * 86400 * kSecond, int64_t{40} * 365 * 86400 * 10000 / 36005},
  };
  for (const Case& c : cases) EXPECT_EQ(scale.TimeToPos(c.time), c.position) << c.time - kStart;

  // Without a track the elapsed time is 0, although the duration of the last track can still be
  // read.
  scale.SetTrack(nullptr);
  EXPECT_EQ(scale.GetElapsed(500), 0);
  EXPECT_EQ(scale.GetDuration(), 36005 * kSecond / 10) << "the times stay";
}

TEST_F(TrackToolsTest, AStepStopsAtTheEndAndTheNextRewinds) {
  struct Case {
    int32_t from;
    int32_t step;
    int32_t to;
    bool moved;
  };
  // A step past the end is cut, so 990 + 40 gives 1000 and still counts as a move. Only a step
  // that begins at the end returns false, and it sets the position to 0 for the next run.
  const Case cases[] = {{990, 40, 1000, true}, {1000, 40, 0, false}, {0, 8, 8, true}, {997, 3, 1000, true}};
  for (const Case& c : cases) {
    int32_t position = c.from;
    EXPECT_EQ(TrackTimeScale::Step(position, 1000, c.step), c.moved) << c.from;
    EXPECT_EQ(position, c.to) << c.from;
  }
}

TEST_F(TrackToolsTest, APointOutsideTheTrackGivesNoPosition) {
  vrkLine_C* line = MakeTrack({{0}, {600}, {1200}});
  // The name of the second track matters less than its times: as a negative number means no log
  // time, its first point is untimed.
  vrkLine_C* early = MakeTrack({{-300}, {0}}, u"Early");
  TrackTimeScale scale;
  scale.SetTrack(line);
  const std::vector<vrkWayPoint_C*> points = WayPoints(line);
  int32_t position = -1;
  EXPECT_TRUE(scale.PosOfPoint(points[2], position));
  EXPECT_EQ(position, 1000);
  EXPECT_TRUE(scale.PosOfPoint(points[1], position));
  EXPECT_EQ(position, 500);
  // An arbitrary value that no conversion here would give, to show that a failed call leaves the
  // caller's position as it was.
  position = 77;
  EXPECT_FALSE(scale.PosOfPoint(WayPoints(early)[0], position)) << "five minutes before the start";
  EXPECT_EQ(position, 77);
  vrkLine_C* untimed = MakeTrack({{-1}, {-1}}, u"Untimed");
  EXPECT_FALSE(scale.PosOfPoint(WayPoints(untimed)[0], position));
}

TEST_F(TrackToolsTest, ThePointAtAPositionIsTheFirstTimedOneAtOrAfterItsTime) {
  // Long enough for at least three layout segments, with one point per second so that times and
  // indexes agree.
  std::vector<Point_S> points = Evenly(1100, 1.0);
  // The point shared by the first two layout segments has no time: both are passed over.
  points[511].seconds = -1;
  vrkLine_C* line = MakeTrack(points);
  int segments = 0;
  for (vrkLineSegment_C* s = vrkLine::GetFirstSegment(line); s; s = s->GetNext()) ++segments;
  ASSERT_GE(segments, 3);
  TrackTimeScale scale;
  scale.SetTrack(line);
  const int64_t duration = scale.GetDuration();
  ASSERT_EQ(duration, 1099 * kSecond);
  // Position 100 lies at 109.9 s in the first segment and position 900 at 989.1 s in the second.
  // Both segments touch the untimed point 511, so neither is searched.
  EXPECT_EQ(scale.FindWaypointAtPos(100), nullptr) << "inside the untimed segments' span";
  EXPECT_EQ(scale.FindWaypointAtPos(900), nullptr);
  const std::vector<vrkWayPoint_C*> all = WayPoints(line);
  for (int32_t position : {950, 999, 1000}) {
    // The duration is divided first, which is exact here: 10990000 units per position. Position
    // 950 is 1044.05 s, so the point found is the one of 1045 s.
    const int64_t target = kStart + position * (duration / 1000);
    vrkWayPoint_C* found = scale.FindWaypointAtPos(position);
    ASSERT_NE(found, nullptr) << position;
    EXPECT_GE(TimeOf(found), target);
    const auto at = std::find(all.begin(), all.end(), found);
    ASSERT_NE(at, all.end());
    // Stepping back one is possible because all three targets lie far from the first point.
    EXPECT_LT(TimeOf(*(at - 1)), target) << "no earlier point qualifies";
  }
  EXPECT_EQ(scale.FindWaypointAtPos(1000), all.back());
}

TEST_F(TrackToolsTest, ATrackWhoseTimesGoBackIsSearchedInOrder) {
  vrkLine_C* line = MakeTrack({{0}, {10}, {5}, {20}});
  TrackTimeScale scale;
  scale.SetTrack(line);
  // Time 6 s: the first point at or after it is the one of 10 s, not the one of 5 s before 20 s.
  EXPECT_EQ(scale.FindWaypointAtPos(300), WayPoints(line)[1]);
}

TEST_F(TrackToolsTest, TheReplayLandsOnAPhotoShowsItThirtySixTicksAndMovesOn) {
  const int32_t steps[] = {40, 20, 8, 5, 1, 10, 10};
  // The five settings run from fastest to slowest; numbers outside 0 to 4 get the step of 10.
  const int32_t speeds[] = {0, 1, 2, 3, 4, -1, 5};
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(TrackReplay::StepSize(speeds[i]), steps[i]);

  TrackReplay replay;
  replay.Start();
  // Both photos sit at the same position, so the second has to follow without a move in between.
  const std::vector<int64_t> photos = {100, 100};
  const auto at = [&](int32_t photo) { return photos[static_cast<size_t>(photo)]; };
  // The usual step of 8 would go from 97 to 105 and pass the photos at 100, so it is cut to 3.
  TrackReplay::Tick_S tick = replay.Tick(2, true, 97, 2, at);
  EXPECT_TRUE(tick.move);
  EXPECT_EQ(tick.step, 3) << "shortened to land on the photo";
  std::vector<std::string> events;
  // The test plays the caller's part: it adds the step only when a tick asks for a move, so the
  // position stays at 100 while photos are shown.
  int32_t position = 100;
  for (int n = 1; n <= 74; ++n) {
    tick = replay.Tick(2, true, position, 2, at);
    if (tick.showPhoto >= 0) events.push_back(std::to_string(n) + " show " + std::to_string(tick.showPhoto));
    if (tick.balloon == 1) events.push_back(std::to_string(n) + " open " + std::to_string(tick.balloonPhoto));
    if (tick.balloon == 0) events.push_back(std::to_string(n) + " close");
    if (tick.move) {
      events.push_back(std::to_string(n) + " move " + std::to_string(tick.step));
      position += tick.step;
    }
  }
  // Within its 36 ticks a photo is shown at the first, its balloon opens at the sixth and closes
  // at the thirtieth. The second photo therefore starts at 37, and the tick after its last one,
  // 73, already moves.
  EXPECT_EQ(events, (std::vector<std::string>{"1 show 0", "6 open 0", "30 close", "37 show 1", "42 open 1",
                                              "66 close", "73 move 8", "74 move 8"}));
  // The index has gone past the last photo, so nothing holds the replay at this position any more.
  EXPECT_EQ(replay.CurrentPhoto(), 2);

  // Start puts the replay back to the first photo; that none appears now is due to the slide show
  // being off.
  replay.Start();
  tick = replay.Tick(2, false, 100, 2, at);
  EXPECT_TRUE(tick.move) << "without the slide show no photo is shown";
  EXPECT_EQ(tick.step, 8);
  EXPECT_EQ(tick.showPhoto, -1);
}

TEST_F(TrackToolsTest, TheGridRowsShowEachTracksDriftColourAndWidth) {
  DriftStateTable& drift = DriftStateTable::Instance();
  // The table outlives a single test, so states left by an earlier one must go first.
  drift.Clear();
  vrkLine_C* clean = MakeTrack(Evenly(40, 5.0), u"Clean");
  std::vector<Point_S> drifting = Evenly(40, 5.0);
  // Two far jumps a few seconds apart.
  drifting[20].east += 2000.0;
  drifting[21].east += 2000.0;
  vrkLine_C* jumpy = MakeTrack(drifting, u"Jumpy");
  std::vector<TrackRow_S> rows = BuildTrackRows(project, drift);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Str(rows[0].name), "Clean");
  EXPECT_EQ(rows[0].drift, kNoDrift);
  EXPECT_EQ(rows[1].drift, kDriftFound);
  EXPECT_EQ(rows[0].width, 5);
  // Building the rows only looks for drift; the points go when CorrectTrackDrift is called.
  EXPECT_EQ(WayPoints(jumpy).size(), 40u) << "counting changes nothing";

  const int32_t removed = CorrectTrackDrift(jumpy, drift);
  EXPECT_GT(removed, 0);
  EXPECT_LT(WayPoints(jumpy).size(), 40u);
  // The correction records its own state, so the row says corrected and not merely free of drift.
  EXPECT_EQ(drift.StateOf(jumpy), kDriftCorrected);
  EXPECT_EQ(drift.StateOf(clean), kNoDrift);
  EXPECT_EQ(BuildTrackRows(project, drift)[1].drift, kDriftCorrected);
  GetPrjMsgHub().Broadcast(-1, kHubTripChanged);
  EXPECT_EQ(drift.Size(), 0u) << "a trip change forgets the states";
  EXPECT_TRUE(BuildTrackRows(nullptr, drift).empty());
}

TEST_F(TrackToolsTest, OnlyATrackWhosePointsChangedIsCountedAgain) {
  DriftStateTable& drift = DriftStateTable::Instance();
  drift.Clear();
  vrkLine_C* edited = MakeTrack(Evenly(40, 5.0), u"Edited");
  vrkLine_C* other = MakeTrack(Evenly(40, 5.0), u"Other");
  // Reads the states through the rows, as the grid does, so each call may start the counts that
  // are due.
  const auto states = [&] {
    std::vector<DriftState> shown;
    for (const TrackRow_S& row : BuildTrackRows(project, drift)) shown.push_back(row.drift);
    return shown;
  };
  // The run counter keeps growing, so the test compares differences from here on. Two tracks cost
  // two runs at the first refresh and none at the second.
  const int64_t runs = drift.CountRuns();
  EXPECT_EQ(states(), (std::vector<DriftState>{kNoDrift, kNoDrift}));
  EXPECT_EQ(states(), (std::vector<DriftState>{kNoDrift, kNoDrift}));
  EXPECT_EQ(drift.CountRuns() - runs, 2) << "a second refresh counts nothing";

  // Two far jumps a few seconds apart, as a move of the points makes them.
  for (vrkWayPoint_C* w : {WayPoints(edited)[20], WayPoints(edited)[21]}) {
    const duCoordinate_C at = vrkWayPoint::GetCoordinate(w);
    // Moving a point does not tell the table anything; the recount follows from the message sent
    // below with the track.
    ASSERT_TRUE(MoveWayPoint(w, duCoordinate_C(at.GetLon() + 2000.0 / 101000.0, at.GetLat(), at.GetAlt())));
  }
  vrkLine::ComputeDisplayLevels(edited, 0);
  TellTripChange(-1, kTripWayPointMoved, edited);
  EXPECT_EQ(states(), (std::vector<DriftState>{kDriftFound, kNoDrift})) << "the moved points are counted";
  EXPECT_EQ(drift.CountRuns() - runs, 3) << "the unchanged track is not counted again";

  struct Case {
    const char* name;
    std::function<void()> send;
    int64_t recounted;
  };
  // The track named in a message decides what is counted again. An edit without a track drops both
  // counts, while a placemark or an import with both tracks still there drops none. The removal
  // message names the edited track's id although the track remains, so it loses its count and gets
  // a new one.
  const Case cases[] = {
      {"a placemark edited", [&] { TellTripChange(-1, kTripPlaceMarkAdded, nullptr); }, 0},
      {"an import", [&] { ContentChangedMsg::Send(-1, 0); }, 0},
      {"the track cleaned", [&] { TellTripChange(-1, kTripLineCleaned, other); }, 1},
      {"everything edited", [&] { TellTripChange(-1, kTripObjectEdited, nullptr); }, 2},
      {"the track removed", [&] { TellTripChange(-1, kTripLineRemoved, nullptr, edited->GetID()); }, 1},
  };
  for (const Case& c : cases) {
    const int64_t before = drift.CountRuns();
    c.send();
    EXPECT_EQ(states(), (std::vector<DriftState>{kDriftFound, kNoDrift})) << c.name;
    EXPECT_EQ(drift.CountRuns() - before, c.recounted) << c.name;
  }

  // An import's dropped track leaves its record id to the next track, without a message of its own.
  const int32_t id = other->GetID();
  DeleteLine(other, true);
  // This message names no track, yet the table has to drop the count of the one that is gone.
  // Otherwise the next track would inherit its state of no drift through the shared id.
  ContentChangedMsg::Send(-1, 0);
  std::vector<Point_S> drifting = Evenly(40, 5.0);
  drifting[20].east += 2000.0;
  drifting[21].east += 2000.0;
  vrkLine_C* next = MakeTrack(drifting, u"Next");
  ASSERT_EQ(next->GetID(), id) << "the record id is taken over";
  EXPECT_EQ(states(), (std::vector<DriftState>{kDriftFound, kDriftFound}));
}

TEST_F(TrackToolsTest, AnOpenCountsTheTracksOnItsWorkerAndTheRowsReadThoseCounts) {
  std::vector<Point_S> drifting = Evenly(40, 5.0);
  drifting[20].east += 2000.0;
  drifting[21].east += 2000.0;
  MakeTrack(Evenly(40, 5.0), u"Clean");
  MakeTrack(drifting, u"Jumpy");
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  int32_t runs = 0;
  // Runs each job handed over by the open on another thread and waits for it, so the counting
  // happens away from this one but is complete when the open returns.
  workspace.SetOpenRun([&runs](const Store_F& store) {
    std::thread worker([&store] { store({}); });
    worker.join();
    ++runs;
  });
  int32_t error = -1;
  project = workspace.OpenProject(utWString_C(u"Trip"), error);
  // The hook refers to the local counter, so it is taken out before that goes out of scope.
  workspace.SetOpenRun({});
  ASSERT_NE(project, nullptr);
  EXPECT_GT(runs, 0);
  DriftStateTable& drift = DriftStateTable::Instance();
  // A trip change makes the table forget its states, yet the rows below must show the right ones
  // without a new run: they come from the counts made during the open.
  GetPrjMsgHub().Broadcast(-1, kHubTripChanged);
  const int64_t counted = drift.CountRuns();
  std::vector<DriftState> shown;
  for (const TrackRow_S& row : BuildTrackRows(project, drift)) shown.push_back(row.drift);
  EXPECT_EQ(shown, (std::vector<DriftState>{kNoDrift, kDriftFound}));
  EXPECT_EQ(drift.CountRuns(), counted) << "the rows count nothing on the interface thread";
}

// A close that tells nobody (the program's exit) frees the trip's tracks: their counts go with them,
// so that the next message reads none of them, and a track of the next trip under the same record
// id is counted afresh.
TEST_F(TrackToolsTest, ACloseThatTellsNobodyLeavesNoCountOfItsTracks) {
  DriftStateTable& drift = DriftStateTable::Instance();
  drift.Clear();
  // Only the id is kept, because the close below frees the track itself.
  const int32_t id = MakeTrack(Evenly(40, 5.0), u"Clean")->GetID();
  const auto states = [&] {
    std::vector<DriftState> shown;
    for (const TrackRow_S& row : BuildTrackRows(project, drift)) shown.push_back(row.drift);
    return shown;
  };
  EXPECT_EQ(states(), (std::vector<DriftState>{kNoDrift}));
  ASSERT_EQ(workspace.CloseProject(false), TripMgr::kOk);
  // Sent while no trip is open: a count still tied to a freed track would be looked at here.
  ContentChangedMsg::Send(-1, 0);
  project = OpenTrip(u"Next");
  ASSERT_NE(project, nullptr);
  std::vector<Point_S> drifting = Evenly(40, 5.0);
  drifting[20].east += 2000.0;
  drifting[21].east += 2000.0;
  ASSERT_EQ(MakeTrack(drifting, u"Jumpy")->GetID(), id) << "the record id is taken over";
  // The old track under this id had no drift, so a leftover count would show the wrong state.
  EXPECT_EQ(states(), (std::vector<DriftState>{kDriftFound}));
}

TEST_F(TrackToolsTest, TheDurationIsWholeSecondsAndNeverWraps) {
  struct Case {
    int64_t start;
    int64_t end;
    int64_t seconds;
  };
  // Fractions are cut, so 10.9 s gives 10. An end before the start gives 0 and not a negative
  // number, as does a start or end of 0, which means that no time is known.
  const Case cases[] = {{kStart, kStart + 109 * kSecond / 10, 10},
                        {kStart, kStart, 0},
                        {kStart + kSecond, kStart, 0},
                        {0, kStart, 0},
                        {kStart, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(TrackDurationSeconds(c.start, c.end), c.seconds);
}

// Keeps the history under a test section of the registry and real folders in the temporary
// directory, so the existence check has something to find.
class FolderHistoryTest : public testsupport::TempDirTest {
 protected:
  static constexpr char16_t kProfile[] = u"Software\\HistoryTest";
  // Creates the folder as well as naming it, so a path obtained here passes the existence check.
  // Calling it again with the same name is harmless and gives the same path.
  QString Folder(const std::string& name) const {
    fs::create_directories(tempPath() / name);
    return QString::fromStdString((tempPath() / name).string());
  }
  // Writes a value directly, without FolderHistory, to set up what an earlier session would have
  // left.
  void Store(const QString& name, const QString& text) const {
    CRegistry key(CRegistry::kCreate);
    ASSERT_TRUE(key.Open(u"Software\\HistoryTest\\FolderHistory", platform::RegKey::currentUser(),
                         platform::kKeyAllAccess));
    key[reinterpret_cast<const char16_t*>(name.utf16())] = reinterpret_cast<const char16_t*>(text.utf16());
    key.Close();
  }
  QString Stored(const QString& name) const {
    // A new reader goes back to the registry, so the result shows what was really saved and not
    // what the tested object holds in memory.
    FolderHistory reader(kProfile);
    // The current-value name reads any value of the section.
    return reader.Load(QStringLiteral("FolderHistory"), QStringLiteral("Folder"), true, name);
  }
};

TEST_F(FolderHistoryTest, TheFiftyFirstFolderPushesTheOldestOutAndTheStaleValueGoes) {
  // Writes 51 entries, Folder0000 to Folder0050, with the four-digit padding the history expects;
  // the load stops at its limit of 50.
  for (int i = 0; i <= 50; ++i) Store(QStringLiteral("Folder%1").arg(i, 4, 10, QLatin1Char('0')), Folder("f" + std::to_string(i)));
  FolderHistory history(kProfile);
  history.SetMaxItems(50);
  history.SetExistenceCheck(true);
  history.Load(QStringLiteral("FolderHistory"), QStringLiteral("Folder"), true, QString());
  ASSERT_EQ(history.Items().size(), 50);
  const QString fresh = Folder("fresh");
  // The spaces are trimmed for the list entry but kept in the current value.
  history.Save(QStringLiteral("  ") + fresh + QStringLiteral(" "), true);
  EXPECT_EQ(Stored(QStringLiteral("Folder0000")), fresh);
  // The new folder takes place 0 and f0 to f48 move down to 1 to 49, so f49 drops out. The value
  // Folder0050 from before is beyond the list and is deleted.
  EXPECT_EQ(Stored(QStringLiteral("Folder0049")), Folder("f48"));
  EXPECT_EQ(Stored(QStringLiteral("Folder0050")), QString());
  EXPECT_EQ(Stored(QStringLiteral("Folder")), QStringLiteral("  ") + fresh + QStringLiteral(" ")) << "the field as typed";
}

TEST_F(FolderHistoryTest, AFolderChosenAgainInAnotherCaseMovesToTheTop) {
  Store(QStringLiteral("Folder0000"), QStringLiteral("/photos/b"));
  Store(QStringLiteral("Folder0001"), QStringLiteral("/photos/a"));
  FolderHistory history(kProfile);
  history.Load(QStringLiteral("FolderHistory"), QStringLiteral("Folder"), false, QString());
  // The match ignores case, but the new spelling replaces the old one. The list stays at two
  // entries, and blank text is refused with -1.
  EXPECT_EQ(history.Add(QStringLiteral("/PHOTOS/A")), 0);
  EXPECT_EQ(history.Items(), (QStringList{QStringLiteral("/PHOTOS/A"), QStringLiteral("/photos/b")}));
  EXPECT_EQ(history.Add(QStringLiteral("   ")), -1);
  history.Save(QString(), false);
  EXPECT_EQ(Stored(QStringLiteral("Folder")), QString()) << "no current value without restore";

  // Nothing has been loaded here, so the history has no section, and the text is neither trimmed
  // nor refused.
  FolderHistory loose(kProfile);
  EXPECT_EQ(loose.Add(QStringLiteral(" x ")), 0);
  EXPECT_EQ(loose.Items(), QStringList{QStringLiteral(" x ")}) << "without a section the text stays as it is";
}

TEST_F(FolderHistoryTest, AFolderThatIsGoneIsLeftOutAndTheRestStillLoad) {
  const QString first = Folder("one");
  const QString third = Folder("three");
  Store(QStringLiteral("Folder0000"), first);
  Store(QStringLiteral("Folder0001"), QString::fromStdString((tempPath() / "gone").string()));
  Store(QStringLiteral("Folder0002"), third);
  Store(QStringLiteral("Folder"), third);
  FolderHistory history(kProfile);
  history.SetExistenceCheck(true);
  // The return value is the stored current folder, while the list closes up over the missing one.
  EXPECT_EQ(history.Load(QStringLiteral("FolderHistory"), QStringLiteral("Folder"), true, QString()), third);
  EXPECT_EQ(history.Items(), (QStringList{first, third}));
  // A load without a section name returns nothing, but the section loaded before stays in use: the
  // save below still writes there.
  EXPECT_EQ(history.Load(QString(), QStringLiteral("Folder"), true, QString()), QString());
  history.Save(third, false);
  // The third folder moves up from Folder0002 to Folder0001, and the value it leaves behind is
  // removed.
  EXPECT_EQ(Stored(QStringLiteral("Folder0001")), third);
  EXPECT_EQ(Stored(QStringLiteral("Folder0002")), QString());
}

}  // namespace

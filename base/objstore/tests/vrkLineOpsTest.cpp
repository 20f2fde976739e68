/*
 * Tests splitting, merging and deleting lines in a map store, and checks that the linked records
 * follow: waypoints, VPs, POIs, styles and stored times. A typical test changes the fixture's
 * lines, calls Reopen and compares the chains of identifiers with the expected ones, so that what
 * was saved is checked and not just what is in memory. Line A has waypoints 1 to 5 and VPs 1 and
 * 2, line B waypoints 6 to 9 and no VP. Refused or failed operations must leave the records as
 * they were.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "MapFixture.h"

namespace {

using testsupport::MapProjectTest;

// Keeps the identifiers of lines A and B next to the fixture's pointers. Identifiers stay valid
// when the store is closed and opened again, so tests look lines up with LineById afterwards.
class vrkLineOpsTest : public MapProjectTest {
 protected:
  void SetUp() override {
    MapProjectTest::SetUp();
    Build();
    a_ = lineA_->id;
    b_ = lineB_->id;
  }
  // Runs SQL on the closed file, then opens the store again.
  void WithFile(const char* sql) {
    // Pending changes have to be in the file before the SQL runs, and host and store are let go
    // first so that the statement works on a file they no longer use. Pointers such as lineA_ are
    // stale after this.
    ASSERT_TRUE(store_->Commit());
    host_.reset();
    store_.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((tempPath() / "map.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    OpenStore();
  }
  // Starts a case of a table on a fresh copy of the fixture.
  void FreshFixture() {
    // The old store is closed before its file is removed. Without the file, identifiers start from
    // 1 again, as the case tables expect; pois_ and nextLog_ are reset by hand because they would
    // otherwise carry over from the case before.
    TearDown();
    std::filesystem::remove(tempPath() / "map.db");
    pois_.clear();
    nextLog_ = 1;
    SetUp();
  }
  int32_t a_ = 0, b_ = 0;
};

TEST_F(vrkLineOpsTest, SplitCases) {
  // Line A: waypoints 1-5, VP 1 at waypoint 2, VP 2 at waypoint 4.
  struct Case {
    const char* name;
    // This waypoint stays as the last one of the old line; the next one starts the new line.
    int splitAfter;  // waypoint id
    std::vector<int32_t> oldChain, newChain, oldVPs, newVPs;
  };
  // A VP goes with its waypoint: splitting after 4 keeps VP 2, at waypoint 4, on the old line,
  // while splitting after 1 moves both VPs and leaves the old line with none.
  const Case cases[] = {
      {"second to last", 4, {1, 2, 3, 4}, {5}, {1, 2}, {}},
      {"between the VPs", 3, {1, 2, 3}, {4, 5}, {1}, {2}},
      {"all VPs after", 1, {1}, {2, 3, 4, 5}, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshFixture();
    vrkLine_C* second = nullptr;
    ASSERT_TRUE(SplitLine(Get<vrkWayPoint_C>(kVrkWP, c.splitAfter), second));
    ASSERT_NE(second, nullptr);
    const int32_t id = second->id;
    EXPECT_EQ(std::u16string(second->name), u"A-2");
    EXPECT_NE(GetObjectStyle(second), nullptr) << "a style of its own";
    Reopen();
    vrkLine_C* oldLine = LineById(a_);
    vrkLine_C* newLine = LineById(id);
    ASSERT_TRUE(oldLine && newLine);
    EXPECT_EQ(Chain(oldLine), c.oldChain);
    EXPECT_EQ(Chain(newLine), c.newChain);
    EXPECT_EQ(VPChain(oldLine), c.oldVPs);
    EXPECT_EQ(VPChain(newLine), c.newVPs);
    uint32_t high = 0, low = 0;
    ASSERT_TRUE(vrkLine::GetStartTime(newLine, high, low));
    // Waypoint n is logged at 1000 + n, so after a split at 3 the new line must start at 1004, the
    // time of its own first waypoint and not that of line A.
    EXPECT_EQ(low, 1000u + c.newChain[0]);
    EXPECT_EQ(vrkLine::CountLayoutPoints(newLine), static_cast<int32_t>(c.newChain.size()));
  }
}

// Splitting after the last waypoint would leave the new line empty. On each refusal the output
// pointer must stay null, which the final check covers for all three calls.
TEST_F(vrkLineOpsTest, SplitRefusals) {
  vrkLine_C* second = nullptr;
  EXPECT_FALSE(SplitLine(Get<vrkWayPoint_C>(kVrkWP, 5), second)) << "last waypoint";
  EXPECT_FALSE(SplitLine(nullptr, second));
  vrkWayPoint_C* gone = Get<vrkWayPoint_C>(kVrkWP, 3);
  ASSERT_TRUE(RemoveWayPoint(gone));
  EXPECT_FALSE(SplitLine(gone, second)) << "deleted waypoint";
  EXPECT_EQ(second, nullptr);
}

TEST_F(vrkLineOpsTest, FailedSplitLeavesLineAndLayout) {
  // A row beyond the counted ones holds the identifier the new line would take.
  WithFile("INSERT INTO Line (fID, fZero) VALUES ((SELECT MAX(fID) FROM Line) + 1, 0);");
  vrkLine_C* line = LineById(a_);
  const int32_t points = vrkLine::CountLayoutPoints(line);
  ASSERT_EQ(points, 5);
  vrkLine_C* second = nullptr;
  // The new line's identifier is already taken, so the split fails partway through. The checks
  // that follow want it undone both in memory, with five points and a length, and in the file
  // after Reopen.
  EXPECT_FALSE(SplitLine(Get<vrkWayPoint_C>(kVrkWP, 2), second));
  EXPECT_EQ(vrkLine::CountLayoutPoints(line), points);
  EXPECT_GT(vrkLine::GetTotalDistance(line), 0.0);
  Reopen();
  EXPECT_EQ(Chain(LineById(a_)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(VPChain(LineById(a_)), (std::vector<int32_t>{1, 2}));
  // Neither the planted row nor a half-made line may count as a live line.
  EXPECT_EQ(CountLive(kVrkLine), 2);
}

TEST_F(vrkLineOpsTest, MergeOrdersByStartTime) {
  // Line C without a time goes last; B (earlier time) comes before A.
  vrkLine_C* c = MakeLine(u"C", 2, 10.0, 49.0);
  ASSERT_NE(c, nullptr);
  store_->Delete(store_->FindProperty(kVrkPropInt, c, u"t1"), false);
  // By these stored times B (0, 5) would come before A (1, 0). The expected chain nevertheless
  // begins with A's waypoints, since the log time of the first waypoint decides: 1001 for A
  // against 1006 for B.
  vrkObj::SetTimes(lineB_, 0, 5);
  // The waypoint's log time is what counts, and comparing must not write it.
  vrkObj::SetTimes(lineA_, 1, 0);
  const int32_t cId = c->id;
  ASSERT_NE(AttachPOIAtWayPoint(host_.get(), u"c", nullptr, c, pois_[2], Wp(c, 1)), nullptr);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(c);
  lines.AddTail(lineA_);
  lines.AddTail(lineB_);
  // Line A is in the list twice on purpose. Its waypoints must still appear once in the merged
  // chain, and the list must shrink to a single entry.
  lines.AddTail(lineA_);
  vrkLine_C* merged = MergeLines(lines);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(merged->id, a_) << "A's first waypoint is logged earliest (1001)";
  const uint32_t storedHigh =
      static_cast<uint32_t>(store_->FindProperty(kVrkPropInt, merged, u"t1")->intValue);
  // The 1 set above through SetTimes has to survive, although the sort used the log time instead.
  EXPECT_EQ(storedHigh, 1u) << "sorting wrote nothing";
  Reopen();
  EXPECT_EQ(Chain(LineById(a_)), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(VPChain(LineById(a_)), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(LineById(b_), nullptr);
  EXPECT_EQ(LineById(cId), nullptr);
  EXPECT_EQ(vrkLine::CountLayoutPoints(LineById(a_)), 11);
}

// The VP chain has to bridge a line that has none: VP 2 at the end of A's chain must link to VP 3
// from C, with B in between. A broken link would lose VP 3 after Reopen.
TEST_F(vrkLineOpsTest, MergeLineWithoutVPsKeepsChain) {
  vrkLine_C* c = MakeLine(u"C", 2, 10.0, 49.0);
  ASSERT_NE(AttachPOIAtWayPoint(host_.get(), u"c", nullptr, c, pois_[2], Wp(c, 0)), nullptr);
  const int32_t cId = c->id;
  // A (VPs 1, 2), then B without VPs, then C with VP 3.
  vrkObj::SetTimes(c, 0, 99999);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(lineA_);
  lines.AddTail(lineB_);
  lines.AddTail(c);
  ASSERT_EQ(MergeLines(lines), lineA_);
  Reopen();
  EXPECT_EQ(VPChain(LineById(a_)), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(LineById(cId), nullptr);
  // An empty list gives null, and a list with one line gives that line back unchanged.
  utList_C<vrkLine_C*> empty;
  EXPECT_EQ(MergeLines(empty), nullptr);
  utList_C<vrkLine_C*> one;
  one.AddTail(LineById(a_));
  EXPECT_EQ(MergeLines(one), LineById(a_));
}

TEST_F(vrkLineOpsTest, DeleteWithAndWithoutPOIs) {
  // A VP without a POI on line A as well.
  ASSERT_NE(AttachPOIToLine(host_.get(), u"bare", nullptr, lineA_, nullptr, Wp(lineA_, 4), nullptr), nullptr);
  // With true, the POIs on the line's VPs go as well, and the bare VP must not get in the way. The
  // one POI left afterwards hangs on no VP, as the VP count of 0 shows.
  ASSERT_TRUE(DeleteLine(lineA_, true));
  EXPECT_FALSE(DeleteLine(lineA_, true)) << "gone";
  Reopen();
  EXPECT_EQ(LineById(a_), nullptr);
  EXPECT_EQ(CountLive(kVrkPOI), 1);
  EXPECT_EQ(CountLive(kVrkVP), 0);
  EXPECT_EQ(CountLive(kVrkWP), 4) << "line B's";
  EXPECT_EQ(CountLive(kVrkGPSLog), 4);
  EXPECT_EQ(CountLive(kVrkVStyle), 0);
  ASSERT_TRUE(DeleteLine(LineById(b_), false));
  EXPECT_EQ(CountLive(kVrkPOI), 1);
  EXPECT_EQ(host_->GetContainer().GetChildCount(), 0);
}

TEST_F(vrkLineOpsTest, DeletedLinesTakeTheirTimesAlong) {
  struct Case {
    const char* name;
    // Deletes one or more lines; gives the identifiers of the lines gone.
    std::function<std::vector<int32_t>()> run;
  };
  // The lambdas capture by reference, so lineA_, lineB_ and track_ are read when run is called.
  // That matters because FreshFixture replaces those objects after this table is built.
  const Case cases[] = {
      {"deleted line",
       [&] { return DeleteLine(lineA_, false) ? std::vector<int32_t>{a_} : std::vector<int32_t>{}; }},
      {"group and its child",
       [&] {
         vrkLine_C* group = store_->CreateLine(kVrkLine, u"G", track_, nullptr, nullptr, global_, 1);
         vrkObj::SetTimes(group, 7, 7);
         lineB_->SetField(lineB_->parentId, group->id, true);
         // The identifier is saved first, so the group's record isn't read after its deletion.
         const int32_t g = group->id;
         return DeleteLine(group, false) ? std::vector<int32_t>{g, b_} : std::vector<int32_t>{};
       }},
      {"merged away",
       [&] {
         utList_C<vrkLine_C*> lines;
         lines.AddTail(lineA_);
         lines.AddTail(lineB_);
         vrkLine_C* kept = MergeLines(lines);
         return std::vector<int32_t>{kept && kept->id == a_ ? b_ : a_};
       }},
  };
  const auto timesOf = [&](int32_t line) {
    int32_t n = 0;
    for (vrkObj_C* r = store_->GetFirst(kVrkPropInt); r; r = store_->GetNext(r)) {
      const auto* prop = static_cast<const vrkProp_C*>(r);
      // Identifiers are counted per type, waypoint 1 and VP 1 both exist, so the owner's type must
      // match as well as its number.
      if (prop->ownerType == kVrkLine && prop->ownerId == line) ++n;
    }
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshFixture();
    ASSERT_EQ(timesOf(a_), 2);
    const std::vector<int32_t> gone = c.run();
    ASSERT_FALSE(gone.empty());
    Reopen();
    for (int32_t id : gone) EXPECT_EQ(timesOf(id), 0) << "line " << id;
    // Lines that survive must keep both of their time records; deleting too much would fail here.
    for (int32_t id : {a_, b_}) {
      if (LineById(id)) {
        EXPECT_EQ(timesOf(id), 2) << "line " << id;
      }
    }
  }
}

TEST_F(vrkLineOpsTest, GroupsAndQueries) {
  vrkLine_C* group = store_->CreateLine(kVrkLine, u"G", track_, nullptr, nullptr, global_, 1);
  lineB_->parentId = group->id;
  lineB_->Save();
  utList_C<vrkLine_C*> children;
  EXPECT_EQ(vrkLine::GetChildLines(group, children), 1);
  EXPECT_EQ(vrkLine::GetChildLines(lineA_, children), 0);
  // Deleting a group takes its child lines along, here B, while line A outside the group stays.
  ASSERT_TRUE(DeleteLine(group, false));
  EXPECT_EQ(LineById(b_), nullptr);
  EXPECT_EQ(vrkLine::GetMap(lineA_), global_);
  uint32_t high = 0, low = 0;
  ASSERT_TRUE(vrkLine::GetEndTime(lineA_, high, low));
  EXPECT_EQ(low, 1005u);
  utList_C<vrkWayPoint_C*> all;
  EXPECT_EQ(vrkLine::ListWayPoints(lineA_, all, -1), 5);
}

TEST_F(vrkLineOpsTest, DeletedRecordsAreRefusedAndChangeNothing) {
  vrkPOI_C* poi = pois_[2];
  vrkVP_C* vp = Get<vrkVP_C>(kVrkVP, 2);
  vrkWayPoint_C* w = Get<vrkWayPoint_C>(kVrkWP, 7);
  ASSERT_TRUE(DeletePOI(poi));
  ASSERT_TRUE(DeleteVP(vp));
  // Waypoint 7 belongs to line B and goes with it, so w is a deleted record from here on.
  ASSERT_TRUE(DeleteLine(lineB_, false));
  std::vector<int32_t> before;
  for (uint8_t t = 1; t <= 19; ++t) before.push_back(CountLive(t));
  struct Case {
    const char* name;
    bool refused;
  };
  const vrkMeasures_S m;
  // The calls run in order while this array is being filled, after the counts in before were
  // taken. The loop below merely reports the results, so a refusal can't depend on the loop.
  const Case cases[] = {
      {"DeletePOI", !DeletePOI(poi)},
      {"SetName of a POI", !vrkPOI::SetName(poi, u"x")},
      {"DeleteVP", !DeleteVP(vp)},
      {"DeleteLine", !DeleteLine(lineB_, true)},
      {"SplitLine",
       [&] {
         vrkLine_C* second = nullptr;
         return !SplitLine(w, second);
       }()},
      {"RemoveWayPoint", !RemoveWayPoint(w)},
      {"MoveWayPoint", !MoveWayPoint(w, duCoordinate_C(1, 1, 1))},
      {"AttachPOIToLine on a deleted line",
       AttachPOIToLine(host_.get(), u"x", nullptr, lineB_, nullptr, Wp(lineA_, 0), nullptr) == nullptr},
      {"AttachPOIToLine with a deleted POI",
       AttachPOIToLine(host_.get(), u"x", nullptr, lineA_, poi, Wp(lineA_, 0), nullptr) == nullptr},
      {"InsertWayPointAfter on a deleted line",
       InsertWayPointAfter(host_.get(), lineB_, duPoint_C(), duCoordinate_C(1, 1, 0), nullptr, nullptr, 0,
                           false, m) == nullptr},
      {"InsertWayPointAfter a deleted waypoint",
       InsertWayPointAfter(host_.get(), lineA_, duPoint_C(), duCoordinate_C(1, 1, 0), nullptr, w, 0, false,
                           m) == nullptr},
      {"CreateFileTag for a deleted POI", CreateFileTag(host_.get(), poi, photo_) == nullptr},
      {"CreateLine in a deleted group", CreateLine(host_.get(), u"x", track_, nullptr, lineB_) == nullptr},
      {"MergeLines of a deleted line",
       [&] {
         utList_C<vrkLine_C*> lines;
         lines.AddTail(lineB_);
         return MergeLines(lines) == nullptr;
       }()},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.name;
  Reopen();
  // Types are numbered from 1 and the vector from 0, hence t - 1. The braces around t print it as
  // a number, since a uint8_t would come out as a character.
  for (uint8_t t = 1; t <= 19; ++t) EXPECT_EQ(CountLive(t), before[t - 1]) << "type " << int{t};
  EXPECT_EQ(Chain(LineById(a_)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(VPChain(LineById(a_)), (std::vector<int32_t>{1}));
}

}  // namespace

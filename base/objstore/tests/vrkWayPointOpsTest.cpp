#include <gtest/gtest.h>

#include <vector>

#include "MapFixture.h"

namespace {

using testsupport::MapProjectTest;

class vrkWayPointOpsTest : public MapProjectTest {
 protected:
  void SetUp() override {
    MapProjectTest::SetUp();
    Build();
    a_ = lineA_->id;
  }
  int32_t a_ = 0;
};

TEST_F(vrkWayPointOpsTest, PointValuesReadBack) {
  struct Case {
    const char* name;
    bool prepend;
    int32_t value;
    bool mark;
    int32_t order, readValue;
    bool readMark;
  };
  const Case cases[] = {
      {"prepend with mark", true, 5, true, -65541, 5, true},
      {"insert with mark", false, 5, true, 65541, 0, false},
      {"insert plain", false, 7, false, 7, 0, false},
      {"insert of a negated value", false, -7, false, -7, 7, false},
      {"insert of a negated marked value", false, -65541, false, -65541, 5, true},
      {"prepend without mark", true, 70000, false, -70000, 4464, true},
      {"insert of the lowest word", false, INT32_MIN, false, INT32_MIN, INT32_MAX - 65535, true},
  };
  std::vector<int32_t> ids;
  for (const Case& c : cases) {
    const duCoordinate_C at(8.1, 47.1, 0);
    vrkWayPoint_C* w = c.prepend ? PrependWayPoint(host_.get(), lineB_, duPoint_C(1, 1), at, nullptr, c.value,
                                                   c.mark, vrkMeasures_S())
                                 : InsertWayPointAfter(host_.get(), lineB_, duPoint_C(1, 1), at, nullptr,
                                                       nullptr, c.value, c.mark, vrkMeasures_S());
    ASSERT_NE(w, nullptr) << c.name;
    ids.push_back(w->id);
  }
  Reopen();
  for (size_t i = 0; i < ids.size(); ++i) {
    const Case& c = cases[i];
    const vrkWayPoint_C* w = Get<vrkWayPoint_C>(kVrkWP, ids[i]);
    EXPECT_EQ(w->order, c.order) << c.name;
    EXPECT_EQ(vrkWayPoint::GetPointValue(w), c.readValue) << c.name;
    EXPECT_EQ(vrkWayPoint::HasPointMark(w), c.readMark) << c.name;
  }
}

TEST_F(vrkWayPointOpsTest, InsertAndPrependCases) {
  vrkLine_C* empty = CreateLine(host_.get(), u"E", track_, nullptr, nullptr);
  vrkWayPoint_C* only = PrependWayPoint(host_.get(), empty, duPoint_C(0, 0), duCoordinate_C(1, 1, 0), nullptr,
                                        5, true, vrkMeasures_S());
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(empty->firstWpId, only->id);
  EXPECT_EQ(empty->lastWpId, only->id);
  EXPECT_EQ(only->order, 65541) << "inserted, so the sum itself";
  EXPECT_EQ(only->mapId, global_->id);
  EXPECT_EQ(InsertWayPointAfter(host_.get(), empty, duPoint_C(0, 0), duCoordinate_C(500, 1, 0), nullptr,
                                nullptr, 0, false, vrkMeasures_S()),
            nullptr)
      << "invalid coordinate without a map";
  EXPECT_EQ(InsertWayPointAfter(host_.get(), empty, duPoint_C(0, 0), duCoordinate_C(1, 1, 0), nullptr,
                                Get<vrkWayPoint_C>(kVrkWP, 2), 0, false, vrkMeasures_S()),
            nullptr)
      << "after a waypoint of another line";
  vrkWayPoint_C* mid = InsertWayPointAfter(host_.get(), lineA_, duPoint_C(0, 0), duCoordinate_C(8.015, 47, 0),
                                           nullptr, Get<vrkWayPoint_C>(kVrkWP, 2), 0, false, vrkMeasures_S());
  vrkLogValues_S log;
  log.timeLow = 77;
  log.accelY = 0.5;
  vrkWayPoint_C* front =
      PrependWayPointWithLog(host_.get(), lineA_, duPoint_C(0, 0), duCoordinate_C(7.99, 47, 0), nullptr, 0,
                             false, vrkMeasures_S(), log);
  ASSERT_TRUE(mid && front);
  const int32_t midId = mid->id, frontId = front->id;
  Reopen();
  vrkLine_C* a = LineById(a_);
  EXPECT_EQ(Chain(a), (std::vector<int32_t>{frontId, 1, 2, midId, 3, 4, 5}));
  double x, y, z;
  EXPECT_TRUE(vrkWayPoint::GetGSensor(Get<vrkWayPoint_C>(kVrkWP, frontId), x, y, z));
  EXPECT_DOUBLE_EQ(y, 0.5);
  EXPECT_FALSE(vrkWayPoint::GetGSensor(Get<vrkWayPoint_C>(kVrkWP, midId), x, y, z)) << "no log record";
  EXPECT_EQ(vrkLine::CountLayoutPoints(a), 7);
}

TEST_F(vrkWayPointOpsTest, InsertOrPrependPutsThePointAfterTheGivenOneOrFirst) {
  struct Case {
    const char* name;
    int32_t after;  // 0 for none
    bool log;
    std::vector<int32_t> chain;  // -1 stands for the new point
  };
  const Case cases[] = {
      {"after a point, with log", 2, true, {1, 2, -1, 3, 4, 5}},
      {"after a point, without log", 4, false, {1, 2, 3, 4, -1, 5}},
      {"first, with log", 0, true, {-1, 1, 2, 3, 4, 5}},
      {"first, without log", 0, false, {-1, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // Each case on a store of its own.
    path_ = utFromUtf8((tempPath() / (std::string(c.name) + ".db")).string());
    OpenStore();
    pois_.clear();
    Build();
    a_ = lineA_->id;
    vrkLogValues_S log;
    log.accelY = 0.25;
    vrkWayPoint_C* w = InsertOrPrependWayPoint(host_.get(), lineA_, duPoint_C(0, 0), duCoordinate_C(8.015, 47, 0),
                                               nullptr, c.after ? Get<vrkWayPoint_C>(kVrkWP, c.after) : nullptr,
                                               -65541, vrkMeasures_S(), c.log ? &log : nullptr);
    ASSERT_NE(w, nullptr) << c.name;
    const int32_t id = w->id;
    std::vector<int32_t> chain = c.chain;
    for (int32_t& entry : chain)
      if (entry == -1) entry = id;
    Reopen();
    EXPECT_EQ(Chain(LineById(a_)), chain) << c.name;
    EXPECT_EQ(Get<vrkWayPoint_C>(kVrkWP, id)->order, -65541) << c.name << ": the order word is kept";
    double x, y, z;
    EXPECT_EQ(vrkWayPoint::GetGSensor(Get<vrkWayPoint_C>(kVrkWP, id), x, y, z), c.log) << c.name;
  }
}

TEST_F(vrkWayPointOpsTest, RemoveCases) {
  // The first of a line with a start time: the second becomes first and gives its time.
  ASSERT_TRUE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 1)));
  ASSERT_TRUE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 5)));
  ASSERT_TRUE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 3)));
  EXPECT_FALSE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 3))) << "gone";
  Reopen();
  vrkLine_C* a = LineById(a_);
  EXPECT_EQ(Chain(a), (std::vector<int32_t>{2, 4}));
  uint32_t high = 0, low = 0;
  ASSERT_TRUE(vrkLine::GetStartTime(a, high, low));
  EXPECT_EQ(low, 1002u);
  EXPECT_EQ(CountLive(kVrkGPSLog), 6);
  EXPECT_EQ(vrkLine::CountLayoutPoints(a), 2);
  ASSERT_TRUE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 2)));
  ASSERT_TRUE(RemoveWayPoint(Get<vrkWayPoint_C>(kVrkWP, 4)));
  Reopen();
  EXPECT_EQ(LineById(a_)->firstWpId, 0);
  EXPECT_EQ(LineById(a_)->lastWpId, 0);
  EXPECT_EQ(vrkLine::GetFirstSegment(LineById(a_)), nullptr);
}

TEST_F(vrkWayPointOpsTest, MoveAfterCases) {
  struct Case {
    const char* name;
    int32_t moved, after;  // 0: to the front
    std::vector<int32_t> chain;
  };
  const Case cases[] = {
      {"last to the front", 5, 0, {5, 1, 2, 3, 4}},
      {"back to the end", 5, 4, {1, 2, 3, 4, 5}},
      {"middle forward", 2, 4, {1, 3, 4, 2, 5}},
  };
  for (const Case& c : cases) {
    vrkWayPoint_C* after = c.after ? Get<vrkWayPoint_C>(kVrkWP, c.after) : nullptr;
    ASSERT_TRUE(vrkWayPoint::MoveAfter(Get<vrkWayPoint_C>(kVrkWP, c.moved), after)) << c.name;
    EXPECT_EQ(Chain(lineA_), c.chain) << c.name;
    EXPECT_EQ(vrkLine::CountLayoutPoints(lineA_), 5) << c.name;
  }
  EXPECT_FALSE(vrkWayPoint::MoveAfter(Get<vrkWayPoint_C>(kVrkWP, 1), Get<vrkWayPoint_C>(kVrkWP, 6)))
      << "after a waypoint of another line";
  EXPECT_FALSE(vrkWayPoint::MoveAfter(Get<vrkWayPoint_C>(kVrkWP, 1), Get<vrkWayPoint_C>(kVrkWP, 1)));
  Reopen();
  EXPECT_EQ(Chain(LineById(a_)), (std::vector<int32_t>{1, 3, 4, 2, 5}));
}

TEST_F(vrkWayPointOpsTest, MoveKeepsAltitudeAndLengths) {
  vrkWayPoint_C* w = Get<vrkWayPoint_C>(kVrkWP, 3);
  ASSERT_TRUE(MoveWayPoint(w, duCoordinate_C(8.5, 47.5, 0.0)));
  EXPECT_DOUBLE_EQ(w->alt, 100.0);
  double sum = 0.0;
  for (vrkWayPoint_C* p = vrkLine::GetFirstWayPoint(lineA_); NextWayPoint(p); p = NextWayPoint(p)) {
    sum += CoordinateDistanceKm(vrkWayPoint::GetCoordinate(p), vrkWayPoint::GetCoordinate(NextWayPoint(p)));
  }
  EXPECT_NEAR(vrkLine::GetTotalDistance(lineA_), sum, 1e-9);
  duGeoRect_C box;
  ASSERT_TRUE(vrkLine::GetBoundingBox(lineA_, box));
  EXPECT_DOUBLE_EQ(box.GetMax().GetLon(), 8.5);
  ASSERT_TRUE(MoveWayPoint(w, duCoordinate_C(8.02, 47.0, 250.0)));
  Reopen();
  EXPECT_DOUBLE_EQ(Get<vrkWayPoint_C>(kVrkWP, 3)->alt, 250.0);
  EXPECT_DOUBLE_EQ(Get<vrkWayPoint_C>(kVrkWP, 3)->lon, 8.02);
}

TEST_F(vrkWayPointOpsTest, NeighboursAndVPs) {
  vrkWayPoint_C* w3 = Get<vrkWayPoint_C>(kVrkWP, 3);
  EXPECT_EQ(vrkWayPoint::GetNext(w3, 20), vrkWayPoint::GetNext(w3, -1));
  EXPECT_EQ(vrkWayPoint::GetNext(w3, -1)->id, 4);
  EXPECT_EQ(vrkWayPoint::GetPrev(w3, -1)->id, 2);
  EXPECT_EQ(vrkWayPoint::GetPrev(Get<vrkWayPoint_C>(kVrkWP, 1), -1), nullptr);
  SetDisplayLevel(Get<vrkWayPoint_C>(kVrkWP, 2), -1);
  SetDisplayLevel(Get<vrkWayPoint_C>(kVrkWP, 4), 9);
  EXPECT_EQ(vrkWayPoint::GetPrev(w3, 5)->id, 1) << "the first when none is shown";
  EXPECT_EQ(vrkWayPoint::GetNext(w3, 5)->id, 5);
  EXPECT_EQ(vrkWayPoint::GetNext(w3, 9)->id, 4);
  // The ends are listed whatever their level; the same-map filter drops a waypoint elsewhere.
  SetDisplayLevel(Get<vrkWayPoint_C>(kVrkWP, 1), 12);
  SetDisplayLevel(Get<vrkWayPoint_C>(kVrkWP, 5), 12);
  SetDisplayLevel(w3, 3);
  struct Case {
    const char* name;
    bool sameMap;
    int32_t level;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {
      {"level 5", false, 5, {1, 3, 5}},
      {"level 9", false, 9, {1, 3, 4, 5}},
      {"all", false, -1, {1, 2, 3, 4, 5}},
      {"same map, level 5", true, 5, {1, 5}},
  };
  w3->mapId = 99;
  for (const Case& c : cases) {
    utList_C<vrkWayPoint_C*> list;
    vrkLine::GetWayPoints(lineA_, list, c.sameMap, c.level);
    std::vector<int32_t> ids;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      ids.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos)->id);
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  w3->mapId = global_->id;
  // Two VPs on waypoint 2 are neighbours in the chain.
  ASSERT_NE(AttachPOIAtWayPoint(host_.get(), u"v", nullptr, lineA_, pois_[2], Get<vrkWayPoint_C>(kVrkWP, 2)),
            nullptr);
  utList_C<vrkVP_C*> vps;
  EXPECT_EQ(vrkWayPoint::GetVPs(Get<vrkWayPoint_C>(kVrkWP, 2), vps), 2);
  EXPECT_EQ(vrkWayPoint::GetVP(Get<vrkWayPoint_C>(kVrkWP, 4))->id, 2);
  EXPECT_EQ(vrkWayPoint::GetVP(w3), nullptr);
  EXPECT_EQ(vrkWayPoint::GetLine(w3), lineA_);
  EXPECT_EQ(vrkWayPoint::GetMapFolder(w3), global_);
}

}  // namespace

#include "HeldTrackLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LoggerResult.h"
#include "LoggerTrackImport.h"
#include "ParamLogTrackBuilder.h"
#include "TempDir.h"
#include "TrackTestProject.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLinkOps.h"
#include "vrkObjDB.h"
#include "vrkObjTable.h"
#include "vrkPOIOps.h"

namespace {

constexpr int64_t kStart = 1777622400;  // 2026-05-01 08:00:00 UTC

// A zigzag of n points from `time` on, so that the line's levels differ from point to point.
void AddZigzag(std::vector<LogPoint>& points, int n, int64_t time, int32_t kind = LogPoint::kTrackPoint) {
  for (int i = 0; i < n; ++i) {
    LogPoint p;
    p.kind = kind;
    p.time = time + i;
    p.validity = 1;
    p.longitude = 8.0 + i * 0.001;
    p.latitude = 47.0 + ((i * 37) % 11) * 0.0007 * std::sin(i * 0.05);
    p.height = static_cast<float>(400 + i % 13);
    p.speed = static_cast<float>(5 + i % 7);
    points.push_back(p);
  }
}

// The same points built into two projects: as they come, and held with a choice.
class HeldTrackLineTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    plain_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(plain_->Open(utFromUtf8((tempPath() / "plain.db").string()).c_str()));
    held_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(held_->Open(utFromUtf8((tempPath() / "held.db").string()).c_str()));
  }

  // Every fifth point and the last one; notes what it was given.
  HeldTrackLine::Choice_F EveryFifth() {
    return [this](const std::vector<duCoordinate_C>& positions, const std::vector<int32_t>& levels) {
      given_.push_back({positions, levels});
      std::vector<size_t> kept;
      for (size_t i = 0; i < positions.size(); ++i)
        if (i % 5 == 0 || i + 1 == positions.size()) kept.push_back(i);
      return kept;
    };
  }

  // Live records of the type, and whether they are all the table ever held (none made and removed).
  static int32_t Live(vrkProject_C& project, uint8_t typeCode, bool& noneRemoved) {
    int32_t n = 0;
    vrkObjStore_C* store = project.GetStore();
    for (vrkObj_C* r = store->GetFirst(typeCode); r; r = store->GetNext(r)) ++n;
    noneRemoved = store->GetDB()->GetTable(typeCode)->GetHighest() == n;
    return n;
  }

  struct Given {
    std::vector<duCoordinate_C> positions;
    std::vector<int32_t> levels;
  };
  std::unique_ptr<vrkProject_C> plain_, held_;
  std::vector<Given> given_;
};

// Two tracks (the time goes back between them), handed over in blocks: the held build stores of
// each line the chosen points as the whole line has them, with their levels in the whole line, and
// makes no other waypoint or log record.
TEST_F(HeldTrackLineTest, ABuilderStoresOnlyTheChosenPointsAsTheWholeLineHasThem) {
  std::vector<LogPoint> points;
  AddZigzag(points, 1300, kStart + 10000);
  AddZigzag(points, 40, kStart);
  utList_C<vrkLine_C*> plainList, heldList;
  for (const bool hold : {false, true}) {
    vrkProject_C& project = hold ? *held_ : *plain_;
    ParamLogTrackBuilder builder(project, TrackLineType(project), hold ? heldList : plainList);
    if (hold) builder.HoldLines(EveryFifth());
    LoggerProgress progress;
    builder.Begin(progress, static_cast<int32_t>(points.size()));
    for (size_t first = 0; first < points.size(); first += 128) {
      LogPointList block(false);
      for (size_t i = first; i < std::min(points.size(), first + 128); ++i) block.Add(points[i]);
      ASSERT_EQ(builder.Add(block), LoggerResult::kOk);
    }
    ASSERT_EQ(builder.End(), LoggerResult::kOk);
  }
  const std::vector<vrkLine_C*> plain = Lines(plainList), held = Lines(heldList);
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(held.size(), 2u);
  ASSERT_EQ(given_.size(), 2u);
  int32_t stored = 0;
  for (size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(utToUtf8(vrkLine::GetName(held[k])), utToUtf8(vrkLine::GetName(plain[k])));
    const std::vector<StoredTrackPoint> whole = StoredTrackPoints(plain[k]);
    ASSERT_EQ(given_[k].positions.size(), whole.size()) << k;
    std::vector<StoredTrackPoint> expected;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(given_[k].positions[i].GetLon(), whole[i].lon) << k << ", " << i;
      EXPECT_EQ(given_[k].positions[i].GetLat(), whole[i].lat) << k << ", " << i;
      EXPECT_EQ(given_[k].levels[i], whole[i].level) << k << ", " << i;
      if (i % 5 == 0 || i + 1 == whole.size()) expected.push_back(whole[i]);
    }
    EXPECT_EQ(StoredTrackPoints(held[k]), expected) << k;
    stored += static_cast<int32_t>(expected.size());
  }
  for (const uint8_t type : {kVrkWP, kVrkGPSLog}) {
    bool noneRemoved = false;
    EXPECT_EQ(Live(*held_, type, noneRemoved), stored) << int{type};
    EXPECT_TRUE(noneRemoved) << int{type};
  }
}

// A flagged point's placemark waits for the line's end: on its waypoint when that is kept, at its
// position alone when it is not. A point off the globe fails the held import as the plain one, and
// leaves no line and no waypoint.
TEST_F(HeldTrackLineTest, TheImportPlacesFlaggedPointsAndFailsAsWithoutAHold) {
  std::vector<LogPoint> points;
  AddZigzag(points, 12, kStart);
  points[5].kind = points[6].kind = LogPoint::kFlaggedPoint;
  LogPointList list(false);
  for (const LogPoint& p : points) list.Add(p);
  LoggerTrackImport import(*held_, TrackLineType(*held_));
  import.HoldLines(EveryFifth());
  utList_C<vrkLine_C*> made;
  ASSERT_EQ(import.Finish(import.Add(list), made), LoggerResult::kOk);
  ASSERT_EQ(made.GetCount(), 1);
  const std::vector<vrkWayPoint_C*> kept = WayPoints(made.GetHead());
  ASSERT_EQ(kept.size(), 4u);
  const std::vector<vrkPOI_C*> pois = StorePOIs(held_->GetStore());
  ASSERT_EQ(pois.size(), 2u);
  utList_C<vrkVP_C*> vps;
  ASSERT_EQ(vrkPOI::GetVPs(pois[0], vps), 1) << "the kept point";
  EXPECT_EQ(vrkVP::GetWayPoint(vps.GetHead()), kept[1]);
  utList_C<vrkVP_C*> none;
  EXPECT_EQ(vrkPOI::GetVPs(pois[1], none), 0) << "the point left out";
  EXPECT_EQ(utToUtf8(vrkPOI::GetName(pois[1])), utToUtf8(PositionName(points[6]).GetStr()));

  points[7].latitude = 95.0;
  for (const bool hold : {false, true}) {
    vrkProject_C& project = hold ? *held_ : *plain_;
    LogPointList bad(false);
    for (const LogPoint& p : points) bad.Add(p);
    LoggerTrackImport failing(project, TrackLineType(project));
    if (hold) failing.HoldLines(EveryFifth());
    utList_C<vrkLine_C*> lines;
    EXPECT_EQ(failing.Finish(failing.Add(bad), lines), LoggerResult::kProjectWriteFailed) << hold;
    EXPECT_TRUE(lines.IsEmpty()) << hold;
  }
  utList_C<vrkLine_C*> all;
  EXPECT_EQ(held_->GetLines(all, nullptr, true), 1) << "only the first import's line";
  bool noneRemoved = false;
  EXPECT_EQ(Live(*held_, kVrkWP, noneRemoved), 4);
  EXPECT_TRUE(noneRemoved);
}

}  // namespace

#include "LoggerTrackBuilding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoggerResult.h"
#include "TempDir.h"
#include "TrackTestProject.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int64_t k20110501 = 1304236800;  // 2011-05-01 08:00:00 UTC

LogPoint Point(int32_t kind, int64_t time, double latitude, float speed = 10.0f, int32_t trackStart = 0) {
  LogPoint p;
  p.kind = kind;
  p.time = time;
  p.validity = 1;
  p.latitude = latitude;
  p.longitude = 8.5;
  p.height = 400.0f;
  p.speed = speed;
  p.trackStart = trackStart;
  return p;
}

std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

class LoggerTrackBuildingTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "p.db").string()).c_str()));
    lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
    ASSERT_NE(lineType_, nullptr);
  }

  std::vector<vrkPOI_C*> POIs() const { return StorePOIs(project_->GetStore()); }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* lineType_ = nullptr;
};

TEST_F(LoggerTrackBuildingTest, PointsBecomeLinesAndPlacemarks) {
  LogPointList points(false);
  LogPoint marker = Point(LogPoint::kMarkerOnly, 0, 46.0);
  points.Add(marker);  // before any track point, untimed
  LogPoint named = Point(LogPoint::kMarkerOnly, k20110501, 46.1);
  named.SetName(u"Hut");
  points.Add(named);
  points.Add(Point(LogPoint::kTrackPoint, k20110501, 47.0));  // no start code, still starts a line
  points.Add(Point(LogPoint::kTrackPoint, k20110501 + 1, 47.1, 1000.0f));
  points.Add(Point(LogPoint::kTrackPoint, k20110501 + 2, 47.2, 1000.1f));  // skipped
  points.Add(Point(LogPoint::kTrackPoint, k20110501 + 3, 47.3, -1.0f));    // skipped
  points.Add(Point(LogPoint::kFlaggedPoint, k20110501 + 4, 47.4));
  LogPoint second = Point(LogPoint::kTrackPoint, 0, 48.0, 0.0f, 3);
  second.SetTrackName(u"Evening run");
  points.Add(second);
  points.Add(Point(LogPoint::kTrackPoint, 0, 48.1, 0.0f, 1));

  utList_C<vrkLine_C*> list;
  ASSERT_EQ(ImportLoggerTracks(*project_, lineType_, points, list), LoggerResult::kOk);
  const std::vector<vrkLine_C*> lines = Lines(list);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Text(vrkLine::GetName(lines[0])), u"Track2011/05/01_08:00");
  EXPECT_EQ(Text(vrkLine::GetName(lines[1])), u"Evening run");
  EXPECT_EQ(Text(vrkLine::GetName(lines[2])), u"Track");

  const std::vector<vrkWayPoint_C*> first = WayPoints(lines[0]);
  ASSERT_EQ(first.size(), 3u);
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(first[1], high, low, speed));
  EXPECT_DOUBLE_EQ(speed, 1000.0);
  ASSERT_EQ(WayPoints(lines[1]).size(), 1u);
  ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(WayPoints(lines[1])[0], high, low, speed));
  EXPECT_EQ(high, 0u) << "an untimed point stays untimed";
  EXPECT_EQ(low, 0u);

  const std::vector<vrkPOI_C*> pois = POIs();
  ASSERT_EQ(pois.size(), 3u);
  EXPECT_EQ(Text(vrkPOI::GetName(pois[0])), u"Lat:46.000000, Lon:8.500000, Ele:400.000000");
  EXPECT_EQ(Text(vrkPOI::GetName(pois[1])), u"Hut");
  utList_C<vrkVP_C*> vps;
  EXPECT_EQ(vrkPOI::GetVPs(pois[0], vps), 0) << "a marked point is on no line";
  EXPECT_FALSE(vrkPOI::GetTime(pois[0], high, low)) << "an untimed waypoint is kept without a time";
  ASSERT_TRUE(vrkPOI::GetTime(pois[1], high, low));
  utFileTime_C expected;
  expected.SetFromUnix(k20110501, 0);
  EXPECT_EQ(high, expected.high);
  EXPECT_EQ(low, expected.low);
  ASSERT_EQ(vrkPOI::GetVPs(pois[2], vps), 1) << "a flagged point's placemark sits on its waypoint";
  EXPECT_EQ(vrkVP::GetWayPoint(vps.GetHead()), first[2]);
  for (vrkPOI_C* poi : pois)
    EXPECT_EQ(Text(vrkVStyle::GetIconName(vrkPOI::GetStyle(poi))), u"push_to_log.png");
  EXPECT_EQ(Text(vrkPOI::GetType(pois[0])->GetName()), u"Place Mark");
  EXPECT_EQ(vrkPOI::GetType(pois[0]), vrkPOI::GetType(pois[2])) << "one type for every placemark";
}

TEST_F(LoggerTrackBuildingTest, NoUsablePointGives13) {
  LogPointList points(false);
  utList_C<vrkLine_C*> list;
  EXPECT_EQ(ImportLoggerTracks(*project_, lineType_, points, list), LoggerResult::kNoData);
  points.Add(Point(LogPoint::kTrackPoint, k20110501, 47.0, 2000.0f));
  EXPECT_EQ(ImportLoggerTracks(*project_, lineType_, points, list), LoggerResult::kNoData);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(LoggerTrackBuildingTest, FailedLineLeavesNoLinesButKeepsPlacemarks) {
  LogPointList points(false);
  points.Add(Point(LogPoint::kMarkerOnly, k20110501, 46.0));
  points.Add(Point(LogPoint::kTrackPoint, k20110501, 47.0));
  utList_C<vrkLine_C*> list;
  EXPECT_EQ(ImportLoggerTracks(*project_, nullptr, points, list), LoggerResult::kProjectWriteFailed);
  EXPECT_TRUE(list.IsEmpty());
  utList_C<vrkLine_C*> all;
  EXPECT_EQ(project_->GetLines(all, nullptr, true), 0);
  EXPECT_EQ(POIs().size(), 1u);
}

TEST_F(LoggerTrackBuildingTest, LineColoursCycleThroughTen) {
  int32_t counter = 0;
  std::vector<vrkLine_C*> lines;
  for (int i = 0; i < 11; ++i) {
    lines.push_back(CreateTrackLine(*project_, u"l", lineType_, utFileTime_C(), counter));
    ASSERT_NE(lines.back(), nullptr);
  }
  EXPECT_EQ(counter, 11);
  uint8_t r0, g0, b0, a0, r1, g1, b1, a1, r10, g10, b10, a10;
  vrkVStyle::GetFillColor(vrkLine::GetStyle(lines[0]), r0, g0, b0, a0);
  vrkVStyle::GetFillColor(vrkLine::GetStyle(lines[1]), r1, g1, b1, a1);
  vrkVStyle::GetFillColor(vrkLine::GetStyle(lines[10]), r10, g10, b10, a10);
  EXPECT_EQ(std::vector<int>({r0, g0, b0}), std::vector<int>({r10, g10, b10}));
  EXPECT_NE(std::vector<int>({r0, g0, b0}), std::vector<int>({r1, g1, b1}));
  EXPECT_EQ(vrkVStyle::GetWidth(vrkLine::GetStyle(lines[0])), 5);
  EXPECT_EQ(CreateTrackLine(*project_, nullptr, lineType_, utFileTime_C(), counter), nullptr);
  EXPECT_EQ(counter, 11);
}

TEST_F(LoggerTrackBuildingTest, TrackPointKeepsLoggerValues) {
  int32_t counter = 0;
  vrkLine_C* line = CreateTrackLine(*project_, u"l", lineType_, utFileTime_C(), counter);
  ASSERT_NE(line, nullptr);
  TrackPointValues_S values;
  values.temperature = 21.5;
  values.heartRate = 140.0;
  values.cadence = 85.0;
  values.order = -3;
  values.gX = 64;
  values.gY = -32;
  values.gZ = 0;
  utFileTime_C time;
  time.SetFromUnix(k20110501, 0);
  vrkWayPoint_C* w = AppendTrackPoint(*project_, line, 8.5, 47.0, 420.0, time, 12.5, values);
  ASSERT_NE(w, nullptr);
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(vrkWayPoint::GetGSensor(w, x, y, z));
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, -0.5);
  EXPECT_DOUBLE_EQ(w->temperature, 21.5);
  EXPECT_DOUBLE_EQ(w->bpm, 140.0);
  EXPECT_DOUBLE_EQ(w->GetRPM(), 85.0);
  EXPECT_EQ(vrkWayPoint::GetPointValue(w), 3);
  EXPECT_EQ(AppendTrackPoint(*project_, nullptr, 8.5, 47.0, 420.0, time, 12.5), nullptr);
}

TEST_F(LoggerTrackBuildingTest, PushToLogNeedsAName) {
  EXPECT_EQ(AddPushToLogPOI(*project_, nullptr, nullptr, duCoordinate_C(8.0, 47.0, 0.0), nullptr), nullptr);
  EXPECT_TRUE(POIs().empty());
}

}  // namespace

#include "ParamLogTrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CParamLoggerSession.h"
#include "FakeParamLogger.h"
#include "LoggerResult.h"
#include "ParamLoggerFixture.h"
#include "TrackTestProject.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// 2026-05-01 08:00:00 UTC, 17:00 in the test's zone.
constexpr int64_t kBase = 1777622400;

LogPoint Point(int64_t offset, int32_t fix = 1, float speed = 10.0f, int32_t newTrack = 0) {
  LogPoint p;
  p.time = kBase + offset;
  p.validity = fix;
  p.latitude = 52.5 + offset * 1e-5;
  p.longitude = 13.4 + offset * 1e-5;
  p.height = 30.0f;
  p.speed = speed;
  p.trackStart = newTrack;
  return p;
}

LogPoint Timed(int64_t time) {
  LogPoint p = Point(0);
  p.time = time;
  return p;
}

class ParamLogTrackBuilderTest : public ParamLoggerFixture {
 protected:
  void SetUp() override { OpenProject("project.db"); }

  // Replaces the project with one on a new file of that name.
  void OpenProject(const std::string& file) {
    path_ = utFromUtf8((tempPath() / file).string());
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(path_.c_str()));
  }

  vrkType_C* LineType() { return TrackLineType(*project_); }

  void Reopen() {
    ASSERT_TRUE(project_->Save());
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(path_.c_str()));
  }

  int32_t CountLive(uint8_t typeCode) const {
    int32_t n = 0;
    vrkObjStore_C* store = project_->GetStore();
    for (vrkObj_C* r = store->GetFirst(typeCode); r; r = store->GetNext(r)) ++n;
    return n;
  }

  // The project's lines as "name:waypoints" in store order.
  std::string Tracks() {
    utList_C<vrkLine_C*> lines;
    project_->GetLines(lines, nullptr, true);
    return TrackSummary(lines);
  }

  // All the points at once, or handed over in blocks of blockPoints.
  int32_t Build(const std::vector<LogPoint>& points, utList_C<vrkLine_C*>& lines, ProgressLog& log,
                const vrkType_C* type, bool untimed = false, size_t blockPoints = 0) {
    LoggerProgress progress(&ProgressLog::Callback, &log, 90, 100);
    ParamLogTrackBuilder builder(*project_, type, lines);
    if (untimed) builder.AcceptUntimedPoints();
    if (blockPoints == 0) {
      LogPointList list(false);
      for (const LogPoint& p : points) list.Add(p);
      return builder.BuildTracks(list, progress);
    }
    builder.Begin(progress, static_cast<int32_t>(points.size()));
    for (size_t first = 0; first < points.size(); first += blockPoints) {
      LogPointList block(false);
      for (size_t i = first; i < std::min(points.size(), first + blockPoints); ++i) block.Add(points[i]);
      builder.Add(block);
    }
    return builder.End();
  }

  PinnedTimeZone zone_{"JST-9"};
  std::u16string path_;
  std::unique_ptr<vrkProject_C> project_;
};

TEST_F(ParamLogTrackBuilderTest, SplitsTheLogIntoTracksAsTheProjectKeepsThem) {
  struct Case {
    const char* name;
    std::vector<LogPoint> points;
    int32_t result;
    std::string tracks;
    bool untimed = false;
  };
  const auto offGlobe = [](LogPoint p) {
    p.latitude = 91.0;
    return p;
  };
  const Case cases[] = {
      {"empty list", {}, LoggerResult::kNoData, ""},
      {"single point", {Point(0)}, LoggerResult::kOk, "Track2026/05/01_17:00:1"},
      {"time going back",
       {Point(7200), Point(7260), Point(3600), Point(3660)},
       LoggerResult::kOk,
       "Track2026/05/01_19:00:2 Track2026/05/01_18:00:2"},
      {"equal times stay together", {Point(0), Point(0)}, LoggerResult::kOk, "Track2026/05/01_17:00:2"},
      {"long gap stays together", {Point(0), Point(6 * 3600)}, LoggerResult::kOk, "Track2026/05/01_17:00:2"},
      {"new-track flag",
       {Point(0), Point(60), Point(120, 1, 10.0f, 1)},
       LoggerResult::kOk,
       "Track2026/05/01_17:00:2 Track2026/05/01_17:02:1"},
      {"first point without fix",
       {Point(0, 0), Point(60), Point(120)},
       LoggerResult::kOk,
       "Track2026/05/01_17:01:2"},
      {"untimed and out-of-window points",
       {Point(0), Timed(0), Timed(LogPoint::kErasedTime), Timed(100000000000LL), Point(60)},
       LoggerResult::kOk,
       "Track2026/05/01_17:00:2"},
      {"negative speed and off the globe",
       {Point(0), Point(30, 1, -1.0f),
        [] {
          LogPoint p = Point(40);
          p.latitude = 91.0;
          return p;
        }(),
        Point(60)},
       LoggerResult::kOk,
       "Track2026/05/01_17:00:2"},
      {"nothing usable", {Point(0, 0), Point(60, 1, -1.0f), Timed(0)}, LoggerResult::kNoData, ""},
      {"planned route without times", {Timed(0), Timed(0), offGlobe(Timed(0)), Timed(0)}, LoggerResult::kOk,
       "Track1601/01/01_09:00:3", true},
      {"untimed points inside a timed track", {Point(0), Timed(0), Point(60)}, LoggerResult::kOk,
       "Track2026/05/01_17:00:3", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // At once, and handed over in blocks that cut between every two points or every other.
    for (const size_t blockPoints : {0, 1, 2}) {
      SCOPED_TRACE("blocks of " + std::to_string(blockPoints));
      OpenProject("case" + std::to_string(++n) + ".db");
      utList_C<vrkLine_C*> lines;
      ProgressLog log;
      EXPECT_EQ(Build(c.points, lines, log, LineType(), c.untimed, blockPoints), c.result) << c.name;
      Reopen();
      EXPECT_EQ(Tracks(), c.tracks) << c.name;
      // The caller's list holds the lines that the project holds.
      EXPECT_EQ(lines.GetCount(), CountLive(kVrkLine)) << c.name;
      EXPECT_EQ(lines.IsEmpty(), c.tracks.empty()) << c.name;
    }
  }
}

TEST_F(ParamLogTrackBuilderTest, TracksCarryTimeSpeedColourAndProgress) {
  // A line already in the project: the new tracks count on from it.
  ASSERT_NE(CreateLine(project_.get(), u"old", LineType(), nullptr, nullptr), nullptr);
  std::vector<LogPoint> points;
  for (int i = 0; i < 40; ++i) points.push_back(Point(i, 1, 3.5f + i, i == 20 ? 1 : 0));
  utList_C<vrkLine_C*> lines;
  ProgressLog log;
  ASSERT_EQ(Build(points, lines, log, LineType()), LoggerResult::kOk);
  ASSERT_EQ(lines.GetCount(), 2);

  std::vector<ProgressReport> reports = log.ofStage(LoggerStage::kCreatingLine);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front().percent, 90);
  EXPECT_EQ(reports.front().extra, std::vector<int>{2});
  EXPECT_EQ(reports.back().extra, std::vector<int>{3});
  for (const ProgressReport& r : reports) {
    EXPECT_GE(r.percent, 90);
    EXPECT_LE(r.percent, 99);
  }

  Reopen();
  EXPECT_EQ(Tracks(), "old:0 Track2026/05/01_17:00:20 Track2026/05/01_17:00:20");
  utList_C<vrkLine_C*> stored;
  project_->GetLines(stored, nullptr, true);
  stored.RemoveHead();
  int index = 1;
  for (utListNode_S* pos = stored.GetHeadPosition(); pos; ++index) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    const LogPoint& first = points[index == 1 ? 0 : 20];
    utFileTime_C expected;
    expected.SetFromUnix(first.time, 0);
    uint32_t high = 0, low = 0;
    ASSERT_TRUE(vrkLine::GetStartTime(line, high, low)) << index;
    EXPECT_EQ((utFileTime_C{high, low}.Value()), expected.Value()) << index;
    double speed = 0.0;
    vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line);
    ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(w, high, low, speed)) << index;
    EXPECT_EQ((utFileTime_C{high, low}.Value()), expected.Value()) << index;
    EXPECT_FLOAT_EQ(speed, first.speed) << index;
    EXPECT_NEAR(vrkWayPoint::GetCoordinate(w).GetLat(), first.latitude, 1e-9) << index;
    EXPECT_NEAR(vrkWayPoint::GetCoordinate(w).GetLon(), first.longitude, 1e-9) << index;
    uint8_t r = 0, g = 0, b = 0, a = 0, er = 0, eg = 0, eb = 0, ea = 0;
    vrkVStyle::GetFillColor(GetObjectStyle(line), r, g, b, a);
    DefaultLineColor(index, er, eg, eb, ea);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{er, eg, eb, ea})) << index;
  }
}

TEST_F(ParamLogTrackBuilderTest, FailuresLeaveTheProjectAndTheCallersListAsTheyWere) {
  vrkLine_C* old = CreateLine(project_.get(), u"old", LineType(), nullptr, nullptr);
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(project_->Save());
  const uint8_t kinds[] = {kVrkLine, kVrkWP, kVrkGPSLog, kVrkVStyle, kVrkVSTag, kVrkPropInt};
  std::vector<int32_t> before;
  for (uint8_t kind : kinds) before.push_back(CountLive(kind));

  // Answers false to the second track's announcement.
  struct CancelSecond {
    static bool Callback(int, void* userData, int stage, ...) {
      return stage != LoggerStage::kCreatingLine || ++*static_cast<int*>(userData) < 2;
    }
  };
  std::vector<LogPoint> points;
  for (int i = 0; i < 30; ++i) points.push_back(Point(i, 1, 10.0f, i == 15 ? 1 : 0));

  struct Case {
    const char* name;
    bool cancel;
    bool withType;
    int32_t result;
  };
  const Case cases[] = {
      {"cancel at the second track", true, true, LoggerResult::kCancelled},
      {"line type missing", false, false, LoggerResult::kProjectWriteFailed},
  };
  for (const Case& c : cases) {
    utList_C<vrkLine_C*> lines;
    lines.AddTail(old);
    LogPointList list(false);
    for (const LogPoint& p : points) list.Add(p);
    int announced = 0;
    LoggerProgress progress(c.cancel ? &CancelSecond::Callback : nullptr, &announced, 90, 100);
    ParamLogTrackBuilder builder(*project_, c.withType ? LineType() : nullptr, lines);
    EXPECT_EQ(builder.BuildTracks(list, progress), c.result) << c.name;
    EXPECT_EQ(announced, c.cancel ? 2 : 0) << c.name;
    ASSERT_EQ(lines.GetCount(), 1) << c.name;
    EXPECT_EQ(lines.GetHead(), old) << c.name;
    Reopen();
    old = static_cast<vrkLine_C*>(project_->GetStore()->GetFirst(kVrkLine));
    EXPECT_EQ(Tracks(), "old:0") << c.name;
    for (size_t k = 0; k < std::size(kinds); ++k)
      EXPECT_EQ(CountLive(kinds[k]), before[k]) << c.name << " " << k;
  }
}

TEST_F(ParamLogTrackBuilderTest, DownloadFromTheLoggerEndsAsTracksOfTheProject) {
  FakeParamLogger fake({});
  FakeParamLogger::Record split = FakeParamLogger::RecordAt(60);
  split.newTrack = 1;
  fake.SetRecord(60, split);
  FakeParamLogger::Record noFix = FakeParamLogger::RecordAt(10);
  noFix.fix = 0;
  fake.SetRecord(10, noFix);
  const int32_t port = offerPorts({{fake.devicePath(), kAdapter}}).at(0);

  ProgressLog log;
  CParamLoggerSession session(CParamLoggerLink::kBatchSubtype, false, port, &ProgressLog::Callback, &log);
  utList_C<vrkLine_C*> lines;
  ParamLogTrackBuilder builder(*project_, LineType(), lines);
  ASSERT_EQ(session.DownloadLog(builder), LoggerResult::kOk);
  EXPECT_EQ(lines.GetCount(), 2);
  EXPECT_FALSE(log.ofStage(LoggerStage::kCreatingLine).empty());
  EXPECT_EQ(log.reports.back().percent, 100);

  Reopen();
  EXPECT_EQ(Tracks(), "Track2026/05/01_17:00:59 Track2026/05/01_17:01:60");
  utList_C<vrkLine_C*> stored;
  project_->GetLines(stored, nullptr, true);
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  ASSERT_TRUE(vrkWayPoint::GetLogTimeSpeed(vrkLine::GetLastWayPoint(stored.GetHead()), high, low, speed));
  EXPECT_NEAR(speed, FakeParamLogger::RecordAt(59).knots * 1.852, 1e-3);
}

}  // namespace

#include "MtkTrackBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMtkLoggerSession.h"
#include "LoggerResult.h"
#include "MtkLoggerFixture.h"
#include "TrackTestProject.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

// 2011-03-02 22:05:00 UTC, 2011-03-03 07:05 in the test's zone.
constexpr int64_t kBase = 1299103500;

LogPoint Point(double offset, double latitude = 52.5, float speed = 10.0f,
               int32_t kind = LogPoint::kTrackPoint) {
  LogPoint p;
  p.time = kBase + static_cast<int64_t>(offset);
  p.milliseconds = static_cast<uint16_t>((offset - static_cast<int64_t>(offset)) * 1000);
  p.validity = 1;
  p.latitude = latitude;
  p.longitude = 13.4;
  p.height = 30.0f;
  p.speed = speed;
  p.kind = kind;
  return p;
}

class MtkTrackBuilderTest : public MtkLoggerFixture {
 protected:
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "project.db").string()).c_str()));
  }

  vrkType_C* LineType() { return TrackLineType(*project_); }

  PinnedTimeZone zone_{"JST-9"};
  std::unique_ptr<vrkProject_C> project_;
};

TEST_F(MtkTrackBuilderTest, SplitsByTimeGapsAndDistance) {
  struct Case {
    const char* name;
    std::vector<LogPoint> points;
    const char16_t* prefix;
    int32_t splitSeconds;
    int32_t result;
    std::string tracks;
  };
  // 0.0045 degrees of latitude are 500 m, 0.0135 are 1.5 km.
  const Case cases[] = {
      {"10 minutes apart", {Point(0), Point(600)}, u"", 0, LoggerResult::kOk, "Track2011/03/03_07:05:2"},
      {"6 hours apart",
       {Point(0), Point(6 * 3600)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:05:1 Track2011/03/03_13:05:1"},
      {"30 minutes, 500 m",
       {Point(0), Point(1800, 52.5045)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:05:2"},
      {"30 minutes, 1.5 km",
       {Point(0), Point(1800, 52.5135)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:05:1 Track2011/03/03_07:35:1"},
      {"split 300, gap 301",
       {Point(0), Point(301)},
       u"",
       300,
       LoggerResult::kOk,
       "Track2011/03/03_07:05:1 Track2011/03/03_07:10:1"},
      {"split 300, gap 300", {Point(0), Point(300)}, u"", 300, LoggerResult::kOk, "Track2011/03/03_07:05:2"},
      {"half a second back is skipped",
       {Point(60), Point(59.5)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:06:1"},
      {"two seconds back starts a line",
       {Point(60), Point(58)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:06:1 Track2011/03/03_07:05:1"},
      {"marked point does not change the gap",
       {Point(0), Point(1500, 53.0, 10.0f, LogPoint::kMarkerOnly), Point(1800, 52.5045)},
       u"",
       0,
       LoggerResult::kOk,
       "Track2011/03/03_07:05:2"},
      {"prefix", {Point(0)}, u"Bike", 0, LoggerResult::kOk, "Bike2011/03/03_07:05:1"},
      {"all negative speed",
       {Point(0, 52.5, -1.0f), Point(60, 52.5, -1.0f)},
       u"",
       0,
       LoggerResult::kNoData,
       ""},
      {"untimed points", {Point(-kBase), Point(-kBase)}, u"", 0, LoggerResult::kNoData, ""},
      {"no points", {}, u"", 0, LoggerResult::kNoData, ""},
  };
  for (const Case& c : cases) {
    LogPointList list(false);
    for (const LogPoint& p : c.points) list.Add(p);
    ProgressLog log;
    LoggerProgress progress(&ProgressLog::Callback, &log, 90, 100);
    utList_C<vrkLine_C*> lines;
    MtkTrackBuilder builder(*project_, LineType(), lines, c.prefix, c.splitSeconds);
    EXPECT_EQ(builder.BuildTracks(list, progress), c.result) << c.name;
    EXPECT_EQ(TrackSummary(lines), c.tracks) << c.name;
    for (const ProgressReport& report : log.reports) {
      EXPECT_EQ(report.stage, LoggerStage::kCreatingLine) << c.name;
      EXPECT_LE(report.percent, 99) << c.name;
    }
  }
}

TEST_F(MtkTrackBuilderTest, CancelDeletesTheLinesMadeSoFar) {
  LogPointList list(false);
  for (int i = 0; i < 3; ++i) list.Add(Point(i * 6 * 3600.0));
  ProgressLog log;
  log.cancelStage = LoggerStage::kCreatingLine;
  LoggerProgress progress(&ProgressLog::Callback, &log, 90, 100);
  utList_C<vrkLine_C*> lines;
  MtkTrackBuilder builder(*project_, LineType(), lines, u"", 0);
  EXPECT_EQ(builder.BuildTracks(list, progress), LoggerResult::kCancelled);
  EXPECT_TRUE(lines.IsEmpty());
  utList_C<vrkLine_C*> all;
  EXPECT_EQ(project_->GetLines(all, nullptr, true), 0);
}

TEST_F(MtkTrackBuilderTest, MarkedAndFlaggedPointsBecomePlacemarks) {
  LogPointList list(false);
  list.Add(Point(0));
  list.Add(Point(30, 52.6, 10.0f, LogPoint::kMarkerOnly));
  list.Add(Point(60, 52.5, 10.0f, LogPoint::kFlaggedPoint));
  ProgressLog log;
  LoggerProgress progress(&ProgressLog::Callback, &log, 90, 100);
  utList_C<vrkLine_C*> lines;
  MtkTrackBuilder builder(*project_, LineType(), lines, u"", 0);
  ASSERT_EQ(builder.BuildTracks(list, progress), LoggerResult::kOk);
  EXPECT_EQ(TrackSummary(lines), "Track2011/03/03_07:05:2");
  std::vector<std::string> names;
  vrkObjStore_C* store = project_->GetStore();
  for (vrkObj_C* r = store->GetFirst(kVrkPOI); r; r = store->GetNext(r))
    names.push_back(utToUtf8(vrkPOI::GetName(static_cast<vrkPOI_C*>(r))));
  EXPECT_EQ(names, (std::vector<std::string>{"Lat:52.600000, Lon:13.400000, Ele:30.000000",
                                             "Lat:52.500000, Lon:13.400000, Ele:30.000000"}));
}

TEST_F(MtkTrackBuilderTest, SessionDownloadMakesNamedTracks) {
  FakeMtkLogger::Options options;
  options.memory = dump("mtk_logger.bin");
  options.writeAddress = 0x8000;
  const int32_t port = startFake(options);
  CMtkLoggerSession session(&ProgressLog::Callback, &log_, kFamily, false, port);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(session.DownloadLog(*project_, LineType(), lines, 0), LoggerResult::kOk);
  ASSERT_FALSE(lines.IsEmpty());
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    const std::string name = utToUtf8(vrkLine::GetName(utList_C<vrkLine_C*>::GetNext(pos)));
    EXPECT_EQ(name.rfind("Bike20", 0), 0u) << name;
  }
  EXPECT_FALSE(log_.ofStage(LoggerStage::kCreatingLine).empty());
  EXPECT_EQ(log_.reports.back().percent, 100);
}

}  // namespace

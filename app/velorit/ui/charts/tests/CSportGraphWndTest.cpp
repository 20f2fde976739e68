/*
 * Drives the sport graph window with hub messages, direct calls and synthetic mouse events, then
 * checks the rows, series, marks and messages that come out. The fixture writes a track file and
 * an elevation tile first, so the expected figures follow from known points. A selection only
 * marks the chart as out of date; the next paint rebuilds it, which is why the tests call grab()
 * before they read rows or screen points. A probe subclass opens the inherited state that the
 * checks read.
 */
#include "velorit/ui/charts/CSportGraphWnd.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <cmath>
#include <fstream>

#include "velorit/CSportPointInfo.h"
#include "velorit/ui/charts/tests/ChartsFixture.h"
#include "DtedTileCache.h"
#include "GraphSeriesType.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "velorit/VeloritHubCodes.h"
#include "duTruncate.h"

namespace {

namespace fs = std::filesystem;

// The chart with its rows and series open to the tests.
class GraphProbe : public CSportGraphWnd {
 public:
  GraphProbe() : CSportGraphWnd(0) {}
  using CSportGraphWnd::BuildTrackRows;
  const std::vector<GraphRow_S>& Rows() const { return m_rows; }
  const Series_S& Series(int s) const { return m_series[s]; }
  bool Dirty() const { return m_dirty; }
  int64_t UnitSystem() const { return m_distanceSystem; }
};

// Must fit in one byte: the tile writer puts it in the low byte of each two-byte sample and a zero
// in the high byte.
constexpr int16_t kGround = 80;

// Thirty points north at 36 km/h climbing 2 m a point from 100 m, over ground of 80 m.
class CSportGraphWndTest : public ChartsFixture {
 protected:
  // The track file has to exist before the indexed track is made and its line is asked for. The
  // last altitude written is 100 + 2 * 29 = 158 m, so the ground stays below the whole ride.
  // Failures are reported with EXPECT because gtest's fatal assertions cannot be used in a
  // constructor.
  CSportGraphWndTest() {
    std::vector<SportTrackPoint_S> points = sporttest::TrackBuilder().Ride(30, 36).points;
    for (size_t i = 0; i < points.size(); ++i) points[i].alt = 100.0 + 2.0 * static_cast<double>(i);
    EXPECT_TRUE(sporttest::MakeTrackFile(tempPath() / "ws" / "db.v5" / "TrackFile_G", u"line", points));
    track = sporttest::MakeIndexedTrack(u"Graph", "TrackFile_G");
    line = track->GetLine();
    EXPECT_NE(line, nullptr);
    // The points lie in the tile e007/n45/000_000.
    const fs::path tile = tempPath() / "ws" / "db.v5" / "DTED" / "e007" / "n45" / "000_000.dt";
    fs::create_directories(tile.parent_path());
    std::string bytes;
    // All samples hold the same height, so the ground reads 80 wherever in the tile a point falls.
    for (int i = 0; i < DtedTileCache::kSamples; ++i) bytes += {static_cast<char>(kGround), 0};
    std::ofstream(tile, std::ios::binary) << bytes;
    chart.resize(690, 255);
  }
  // Members are destroyed in reverse order, so the chart would go before the track. Resetting the
  // track here destroys it while the chart and the base fixture are still there.
  ~CSportGraphWndTest() override { track.reset(); }

  // Goes through the hub and not straight to the chart, so the chart's own message handling is
  // tested too. Null means that no activity is selected.
  void Select(CSportTrack* selected) { GetAppMsgHub().Send(-1, kAppHubActivitySelected, selected); }
  // As in Qt, button is the one that changed and buttons is the state after the event, so a left
  // release passes LeftButton and NoButton. sendEvent delivers at once, so the chart has reacted
  // when this returns.
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), chart.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
  }

  std::unique_ptr<CSportTrack> track;
  vrkLine_C* line = nullptr;
  GraphProbe chart;
};

TEST_F(CSportGraphWndTest, RowsSkipPointsWithoutWayPointAndReadGroundOnlyWithinItsCount) {
  Select(track.get());
  chart.grab();
  const SportPointTable& table = track->GetPointTable();
  ASSERT_GE(table.size(), 3u);
  SportPointTable points = {table[0], table[1], table[2]};
  // Three points with one taken out give two rows. The third point has index 2, past the single
  // ground value, and must get 0.0.
  points[1].waypoint = nullptr;
  // Ground for the first point only: the line and the table may differ in length.
  chart.BuildTrackRows(points, {55.0});
  const std::vector<GraphRow_S>& rows = chart.Rows();
  // BuildTrackRows appends without clearing, so the two new rows stand behind those of the paint
  // and are read from the end.
  ASSERT_EQ(rows.size(), table.size() + 2) << "the rows built at the paint, then two more";
  const GraphRow_S& first = rows[rows.size() - 2];
  const GraphRow_S& third = rows.back();
  EXPECT_EQ(first.waypoint, table[0].waypoint);
  EXPECT_EQ(first.groundElevation, 55.0);
  EXPECT_EQ(third.waypoint, table[2].waypoint);
  EXPECT_EQ(third.groundElevation, 0.0);
  EXPECT_EQ(third.time, table[2].elapsed / 10000);
}

// Marks over a ride that climbs and comes down again: the record of the marks holds the metres
// climbed between them as the activity's point table counts them, whichever mark comes first.
TEST_F(CSportGraphWndTest, TheMarksRecordTheClimbBetweenThem) {
  // The altitude rises from 100 m to 100 + 4 * 29 = 216 m at points 29 and 30 and falls back to
  // 100 m at point 59. The net difference is therefore near zero while the climb is large, so the
  // two cannot be mistaken for each other.
  std::vector<SportTrackPoint_S> points = sporttest::TrackBuilder().Ride(60, 36).points;
  for (size_t i = 0; i < points.size(); ++i)
    points[i].alt = 100.0 + 4.0 * static_cast<double>(i < 30 ? i : 59 - i);
  ASSERT_TRUE(sporttest::MakeTrackFile(tempPath() / "ws" / "db.v5" / "TrackFile_H", u"line", points));
  std::unique_ptr<CSportTrack> hill = sporttest::MakeIndexedTrack(u"Hill", "TrackFile_H");
  ASSERT_NE(hill->GetLine(), nullptr);
  chart.SetDistanceAxis();
  Select(hill.get());
  chart.grab();
  ASSERT_EQ(chart.Rows().size(), 60u);
  const SportPointTable& table = hill->GetPointTable();
  const double climbed = table.back().climb - table.front().climb;
  ASSERT_GT(climbed, 50.0);
  chart.ShowMarks(true);
  // The second round puts mark 1 at the start and mark 0 at the end. The climb must stay positive,
  // while the sign of the altitude difference may turn, hence the fabs below.
  for (const auto& [first, second] : {std::pair{0, 1}, std::pair{1, 0}}) {
    chart.SetMarkPosition(first, chart.Rows().front().distance);
    chart.SetMarkPosition(second, chart.Rows().back().distance);
    MarkerInfo_S info;
    ASSERT_TRUE(chart.GetMarkerInfo(info));
    EXPECT_DOUBLE_EQ(info.climb, climbed);
    EXPECT_NEAR(std::fabs(info.altitudeDifference), 0.0, 4.0) << "the ride ends about where it began";
  }
  // hill is local to this test and is destroyed before the fixture's chart, so the chart has to
  // let go of it first.
  Select(nullptr);
}

TEST_F(CSportGraphWndTest, AltitudeAndGroundElevationShareOneRange) {
  chart.SetSeriesValue(0, kGraphAltitude);
  chart.SetSeriesValue(1, kGraphEarthElevation);
  Select(track.get());
  chart.grab();
  ASSERT_EQ(chart.Rows().size(), 30u);
  EXPECT_EQ(chart.Rows().front().groundElevation, kGround);
  const auto& altitude = chart.Series(0);
  const auto& ground = chart.Series(1);
  EXPECT_EQ(altitude.dataMin, ground.dataMin);
  EXPECT_EQ(altitude.dataMax, ground.dataMax);
  EXPECT_EQ(altitude.scale.minimum, ground.scale.minimum);
  EXPECT_EQ(altitude.scale.step, ground.scale.step);
  // value is indexed by series number: 1 is the ground and 0 the altitude. The shared range should
  // run from 80 m to the last altitude, written to the file as 158 m.
  EXPECT_EQ(altitude.dataMin, chart.Rows().front().value[1]) << "the ground is the lower end";
  EXPECT_EQ(altitude.dataMax, chart.Rows().back().value[0]) << "the last altitude the higher";
}

TEST_F(CSportGraphWndTest, SelectingNoTrackClearsTheChart) {
  HubTap tap;
  Select(track.get());
  chart.grab();
  EXPECT_EQ(chart.GetLine(), line);
  EXPECT_EQ(chart.Rows().size(), 30u);
  EXPECT_EQ(tap.Codes().back(), kAppHubChartMarksChanged) << "a rebuild tells of the marks";
  EXPECT_EQ(chart.GetMarkPosition(1), chart.GetView().total);
  Select(nullptr);
  // The message alone only makes the chart dirty; the line and the rows are checked after the
  // paint that follows.
  EXPECT_TRUE(chart.Dirty());
  chart.grab();
  EXPECT_EQ(chart.GetLine(), nullptr);
  EXPECT_TRUE(chart.Rows().empty());
}

TEST_F(CSportGraphWndTest, ALineOutsideTheSportDataLeavesTheChartEmptyAndSilent) {
  vrkLine_C* plain = CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"plain", GetTrackType(), nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  // Registered after CreateLine, so only messages sent from here on count against the silence.
  HubTap tap;
  chart.SetData(plain, false);
  chart.grab();
  EXPECT_TRUE(chart.Rows().empty());
  EXPECT_TRUE(tap.messages.empty());
}

TEST_F(CSportGraphWndTest, AUnitChangeToMilesGivesThousandthsOfAMile) {
  Select(track.get());
  chart.grab();
  const double km = track->GetPointTable().back().distance;
  EXPECT_EQ(chart.Rows().back().distance, TruncToInt64(km * 1000.0));
  // The shared unit object is changed before the message goes out, because the repaint converts
  // with it. The base fixture's destructor puts the metric system back.
  duUnits_C::Instance().SetDistanceSystem(1);
  int32_t miles = 1;
  GetAppMsgHub().Send(-1, kAppHubDistanceUnitChanged, miles);
  EXPECT_EQ(chart.UnitSystem(), 1);
  EXPECT_TRUE(chart.Dirty());
  chart.grab();
  // One kilometre gives 1000 in the metric system but about 621 in thousandths of a mile. The
  // bound of 0.7 below proves that a conversion took place at all.
  const int64_t thousandths = TruncToInt64(duUnits_C::Instance().KmToDisplayOrSame(km * 1000.0));
  EXPECT_LT(thousandths, TruncToInt64(km * 1000.0 * 0.7));
  EXPECT_EQ(chart.Rows().back().distance, thousandths);
  EXPECT_EQ(chart.GetView().total, thousandths) << "the axis length follows";
  // The same system again still asks for a rebuild.
  chart.SetUnitSystem(1);
  EXPECT_TRUE(chart.Dirty());
}

TEST_F(CSportGraphWndTest, ReleasingOnAPointSendsItsRecordThenItsPosition) {
  Select(track.get());
  chart.grab();
  const std::vector<QPoint>& points = chart.GetScreenPoints(0);
  ASSERT_GT(points.size(), 10u);
  // Copied before the events, since the list itself belongs to the chart.
  const QPoint at = points[10];
  HubTap tap;
  CSportPointInfo seen;
  utHubLatLon_S place;
  tap.onMessage = [&](const HubTap::Message& m) {
    // The record is copied inside the callback because the parameter is valid only during the
    // broadcast.
    if (m.code == kAppHubTrackPointChanged) seen = *m.param.Read(kAppHubTrackPointChanged);
    if (m.code == kAppHubTrackPositionChanged) place = m.param.Read(kAppHubTrackPositionChanged);
  };
  Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  // The tap was listening before the move and the press, so this exact list also proves that
  // neither of them sends anything.
  EXPECT_EQ(tap.Codes(), (std::vector<int32_t>{kAppHubTrackPointChanged, kAppHubTrackPositionChanged}));
  for (const HubTap::Message& m : tap.messages) EXPECT_EQ(m.sender, chart.GetListenerId()) << "never heard by itself";
  ASSERT_NE(seen.waypoint, nullptr);
  EXPECT_EQ(seen.speed, 36.0);
  EXPECT_GT(seen.elapsed, 0);
  EXPECT_EQ(place.latitude, seen.lat);
  EXPECT_EQ(place.longitude, seen.lon);
}

}  // namespace

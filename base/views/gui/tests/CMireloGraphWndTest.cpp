/*
 * Builds small tracks in a temporary project, shows them in a chart and checks the rows and
 * figures it derives, as well as its traffic on a message hub. Points are inserted with chosen
 * times, speeds and heights, the chart is given the line, and a paint brings its rows up to date
 * before they are read. Hub tests broadcast codes to the chart or register a second listener that
 * records what the chart sends. The chart asks a callback for the open project, which the tests
 * can set apart from the project the chart already holds.
 */
#include "CMireloGraphWnd.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "GraphFormat.h"
#include "ItemObject.h"
#include "QtAppTest.h"
#include "SportPointTable.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "utMsgHub.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// Times on points and the chart's spans count 100-nanosecond ticks, as Windows file times do; the
// rows' own times are in milliseconds.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kStart = 1700000000;  // Unix seconds of every line's first point

// The chart with its rows and figures open to the tests.
class MireloProbe : public CMireloGraphWnd {
 public:
  using CMireloGraphWnd::CMireloGraphWnd;
  using CMireloGraphWnd::OnCursorMoved;
  const std::vector<GraphRow_S>& Rows() const { return m_rows; }
  const std::vector<GraphPlacemark_S>& Placemarks() const { return m_placemarks; }
  int64_t StoppedTime() const { return m_stoppedTime; }
  double MaxSpeed() const { return m_maxSpeed; }
  double TotalAscent() const { return m_totalAscent; }
  double TotalDescent() const { return m_totalDescent; }
  const GraphView_S& View() const { return m_view; }
  bool Dirty() const { return m_dirty; }
  using CMireloGraphWnd::InfoPanelRows;
};

// Everything the hub carried to a listener of its own.
struct HubSpy {
  struct Message {
    // Fields that do not belong to the received code keep their null or zero.
    int32_t code;
    vrkLine_C* line;
    vrkWayPoint_C* waypoint;
    double longitude;
  };
  std::vector<Message> messages;

  // Static because the hub is given a plain function and a user pointer, through which the spy
  // gets itself back. The type of the parameter depends on the code, so it is read only after the
  // code has been compared.
  static int32_t Receive(int32_t, int32_t code, utHubParam_C param, void* user) {
    Message m{code, nullptr, nullptr, 0.0};
    if (code == CMireloGraphWnd::kHubLineChosen)
      m.line = static_cast<vrkLine_C*>(param.Read(CMireloGraphWnd::kHubLineChosen).object);
    if (code == CMireloGraphWnd::kHubCursorPoint) m.waypoint = param.Read(CMireloGraphWnd::kHubCursorPoint);
    if (code == CMireloGraphWnd::kHubCursorPosition) {
      m.waypoint = param.Read(CMireloGraphWnd::kHubCursorPosition).point;
      m.longitude = param.Read(CMireloGraphWnd::kHubCursorPosition).longitude;
    }
    static_cast<HubSpy*>(user)->messages.push_back(m);
    return 0;
  }
};

class CMireloGraphWndTest : public testsupport::QtAppTest {
 protected:
  // One point: seconds after the start, km/h; a negative second makes a waypoint without log.
  struct Pt {
    int64_t second;
    double speed;
    double alt = 100.0;
  };

  void SetUp() override {
    app();
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "project.db").string()).c_str()));
    type_ = project_->GetStore()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkPOI);
    // Kept apart from project_ so that a test can close the project for the chart without
    // destroying it.
    open_ = project_.get();
    // The lambda reads open_ at the time of the call, so a later change to the member is seen by
    // the chart.
    chart_ = std::make_unique<MireloProbe>(0, hub_, [this] { return open_; });
    chart_->resize(800, 300);
    chart_->SetProject(project_.get());
  }

  // The distance system lives in a shared instance, so it goes back to kilometres after each test;
  // otherwise a test that switched to miles would change the figures of the next.
  void TearDown() override { duUnits_C::Instance().SetDistanceSystem(0); }

  // A line going east by 0.001 degrees a point.
  vrkLine_C* Line(const char16_t* name, const std::vector<Pt>& points) {
    // Each point is inserted after the previous one, with null before the first, so the line keeps
    // the order of the list. Unlogged points also move the longitude on, which means they add
    // distance. At 48 degrees north a step is about 74 m.
    vrkLine_C* line = CreateLine(project_.get(), name, type_, nullptr, nullptr);
    utFileTime_C start;
    start.SetFromUnix(kStart, 0);
    // Sets the line's own time to that of second 0, the base to which the points' seconds are
    // added.
    vrkObj::SetTimes(line, start.high, start.low);
    vrkWayPoint_C* w = nullptr;
    double lon = 11.0;
    for (const Pt& p : points) {
      const duCoordinate_C c(lon, 48.0, p.alt);
      lon += 0.001;
      if (p.second < 0) {
        w = InsertWayPointAfter(project_.get(), line, duPoint_C(0, 0), c, nullptr, w, 0, false, vrkMeasures_S());
      } else {
        utFileTime_C t;
        t.SetFromUnix(kStart + p.second, 0);
        vrkLogValues_S log;
        log.timeHigh = t.high;
        log.timeLow = t.low;
        log.speed = p.speed;
        w = InsertWayPointWithLogAfter(project_.get(), line, duPoint_C(0, 0), c, nullptr, w, 0, false,
                                       vrkMeasures_S(), log);
      }
      EXPECT_NE(w, nullptr);
    }
    return line;
  }

  std::vector<vrkWayPoint_C*> WayPoints(const vrkLine_C* line) {
    utList_C<vrkWayPoint_C*> list;
    vrkLine::ListWayPoints(line, list, -1);
    std::vector<vrkWayPoint_C*> out;
    // GetNext() returns the current element and moves pos on, which is why the loop header has no
    // step.
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) out.push_back(utList_C<vrkWayPoint_C*>::GetNext(pos));
    return out;
  }

  // Rows and figures are refreshed by painting, so setting the line alone would leave the old ones
  // in place.
  void Show(vrkLine_C* line) {
    chart_->SetData(line, false);
    Render();
  }
  void Render() { chart_->grab(); }

  utMsgHub_C hub_;
  std::unique_ptr<vrkProject_C> project_;
  // The project the workspace has open, as the chart reads it.
  vrkProject_C* open_ = nullptr;
  vrkType_C* type_ = nullptr;
  // Declared last and so destroyed first, while the hub and the project it was given still exist.
  std::unique_ptr<MireloProbe> chart_;
};

TEST_F(CMireloGraphWndTest, StoppedTimeAndMaximumSpeed) {
  std::vector<Pt> tenSlowMinutes = {{0, 20.0}};
  // 61 slow points from second 10 to 610, so the slow stretch is 600 s long, measured from its
  // first point to its last.
  for (int64_t s = 10; s <= 610; s += 10) tenSlowMinutes.push_back({s, 0.5});
  tenSlowMinutes.push_back({620, 20.0});
  struct Case {
    const char* name;
    std::vector<Pt> points;
    // In seconds; the check multiplies by kTicksPerSecond. A lone slow point has no length and
    // gives 0, a gap of 120 s between moving points counts whole, and one of exactly 60 s does not
    // count.
    int64_t stoppedSeconds;
    double maxSpeed;
  };
  const std::vector<Case> cases = {
      {"ten slow minutes between moving points", tenSlowMinutes, 600, 20.0},
      {"a single slow point", {{0, 20.0}, {10, 0.5}, {20, 25.0}}, 0, 25.0},
      {"a two-minute gap", {{0, 20.0}, {120, 20.0}}, 120, 20.0},
      {"a 60-second gap", {{0, 20.0}, {60, 20.0}}, 0, 20.0},
      {"3500 km/h is a slow point", {{0, 20.0}, {10, 3500.0}, {20, 3500.0}, {30, 20.0}}, 10, 20.0},
  };
  // The cases share one chart, so figures left over from the previous line would show up here as
  // well.
  for (const Case& c : cases) {
    Show(Line(u"case", c.points));
    EXPECT_EQ(chart_->StoppedTime(), c.stoppedSeconds * kTicksPerSecond) << c.name;
    EXPECT_EQ(chart_->MaxSpeed(), c.maxSpeed) << c.name;
    EXPECT_EQ(chart_->Rows().size(), c.points.size()) << c.name;
  }
}

TEST_F(CMireloGraphWndTest, RowsSkipUnloggedPointsButCountTheirDistance) {
  vrkLine_C* line = Line(u"l", {{0, 20.0, 100}, {-1, 0.0}, {20, 30.0, 150}, {30, 10.0, 250}});
  Show(line);
  ASSERT_EQ(chart_->Rows().size(), 3u);
  const std::vector<vrkWayPoint_C*> points = WayPoints(line);
  const double twoSteps = CoordinateDistanceKm(vrkWayPoint::GetCoordinate(points[0]), vrkWayPoint::GetCoordinate(points[1])) +
                          CoordinateDistanceKm(vrkWayPoint::GetCoordinate(points[1]), vrkWayPoint::GetCoordinate(points[2]));
  // Row 1 is the third point, because the second has no log. Its distance still runs over both
  // steps, in metres cut to a whole number.
  EXPECT_EQ(chart_->Rows()[1].distance, static_cast<int64_t>(twoSteps * 1000.0));
  EXPECT_EQ(chart_->Rows()[1].time, 20000);
  // Speeds are held in hundredths, so 30 km/h is 3000, while altitudes are whole metres.
  EXPECT_EQ(chart_->Rows()[1].value[0], 3000);
  EXPECT_EQ(chart_->Rows()[2].value[1], 250);
}

TEST_F(CMireloGraphWndTest, TheWayBetweenTheOwnersPiecesIsNotCountedOnTheDistanceAxis) {
  // Two pieces, the second one beginning at the third point; the owner's figures hold.
  vrkLine_C* line = Line(u"merged", {{0, 20.0}, {10, 20.0}, {4000, 25.0}, {4010, 25.0}});
  const std::vector<vrkWayPoint_C*> points = WayPoints(line);
  // The points are evenly spaced on one latitude, so this step stands for each of the three. Two
  // lie inside the pieces and one between them, giving 2 * step where a plain sum would give 3.
  const double step =
      CoordinateDistanceKm(vrkWayPoint::GetCoordinate(points[0]), vrkWayPoint::GetCoordinate(points[1]));
  chart_->SetLineFigures([&](vrkLine_C* shown) {
    EXPECT_EQ(shown, line);
    // The flags run parallel to the points, and the true at index 2 marks the third point as the
    // start of a piece. Distance is given in kilometres, so the rows hold it times 1000.
    return CMireloGraphWnd::LineFigures_S{2 * step, 0, 25.0, {false, false, true, false}};
  });
  chart_->SetDistanceAxis();
  Show(line);
  ASSERT_EQ(chart_->Rows().size(), 4u);
  EXPECT_EQ(chart_->Rows()[2].distance, chart_->Rows()[1].distance) << "no way into the second piece";
  // The tolerance of 1 covers the cut to whole metres.
  EXPECT_NEAR(static_cast<double>(chart_->Rows()[3].distance), 2 * step * 1000.0, 1.0);
  EXPECT_NEAR(static_cast<double>(chart_->View().total), 2 * step * 1000.0, 1.0)
      << "the axis ends where the data ends";
  // The gap from second 10 to 4000 is far over a minute and would count as a stop without the
  // owner's figures.
  EXPECT_EQ(chart_->StoppedTime(), 0) << "the time between the pieces is not a stop";
  EXPECT_EQ(chart_->MaxSpeed(), 25.0);
}

// 4010 s from the first point to the last, 3990 s of them between the two pieces: 20 s moving.
TEST_F(CMireloGraphWndTest, TheInfoPanelsMovingTimeLeavesOutTheTimeBetweenThePieces) {
  vrkLine_C* line = Line(u"merged", {{0, 20.0}, {10, 20.0}, {4000, 25.0}, {4010, 25.0}});
  chart_->SetLineFigures([](vrkLine_C*) {
    // The last value is the time between the pieces in ticks. The moving time is what remains
    // after it is taken from the whole span.
    return CMireloGraphWnd::LineFigures_S{1.0, 0, 25.0, {false, false, true, false}, 3990 * kTicksPerSecond};
  });
  Show(line);
  const auto rows = chart_->InfoPanelRows();
  // Ends the test if rows are missing, since the lines below index into them.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1].first, QStringLiteral("Moving Time: ") +
                               QString::fromStdU16String(
                                   std::u16string(FormatSpanHoursMinutes(20 * kTicksPerSecond).GetStr())));
  EXPECT_EQ(rows[2].second, QStringLiteral("Average Speed: 180.00km/h")) << "1 km in 20 s";
}

TEST_F(CMireloGraphWndTest, ClimbAndDescentComeFromThePointTable) {
  // About 1.5 km up 300 m and back down.
  std::vector<Pt> points;
  // Rises by 30 m a point from 100 m to 400 m at i = 10, then falls the same way back to 100 m at
  // i = 20.
  for (int i = 0; i <= 20; ++i) points.push_back({i * 10, 20.0, 100.0 + 30.0 * (i <= 10 ? i : 20 - i)});
  vrkLine_C* line = Line(u"hill", points);
  Show(line);
  const SportPointTable table = BuildPointTable(line);
  ASSERT_FALSE(table.empty());
  EXPECT_GT(chart_->TotalAscent(), 0.0);
  // The table's figures are running totals, so its last entry holds those of the whole line. Exact
  // equality is meant: the chart must show the same sums, not similar ones.
  EXPECT_EQ(chart_->TotalAscent(), table.back().climb);
  EXPECT_EQ(chart_->TotalDescent(), table.back().descent);
  // In miles the climb is given in feet.
  int32_t imperial = 1;
  // Unit 1 stands for miles. The message alone is not enough; the panel is read after the next
  // paint.
  hub_.Broadcast(-1, CMireloGraphWnd::kHubDistanceUnit, imperial);
  Render();
  const auto rows = chart_->InfoPanelRows();
  ASSERT_EQ(rows.size(), 4u);
  // The cast cuts the feet to a whole number, as the panel does, instead of rounding.
  EXPECT_EQ(rows[3].first,
            QStringLiteral("Total Ascent: %1(ft)").arg(static_cast<int>(table.back().climb * 3.2808399)));
}

TEST_F(CMireloGraphWndTest, PlacemarksOnlyOnLoggedPoints) {
  vrkLine_C* line = Line(u"l", {{0, 20.0}, {-1, 0.0}, {20, 30.0}});
  const std::vector<vrkWayPoint_C*> points = WayPoints(line);
  vrkPOI_C* onLogged = project_->GetStore()->CreatePOI(kVrkPOI, u"a", duPoint_C(0, 0), duCoordinate_C(11, 48, 0), type_, nullptr, 0);
  vrkPOI_C* onUnlogged = project_->GetStore()->CreatePOI(kVrkPOI, u"b", duPoint_C(0, 0), duCoordinate_C(11, 48, 0), type_, nullptr, 0);
  ASSERT_NE(AttachPOIAtWayPoint(project_.get(), u"a", type_, line, onLogged, points[2]), nullptr);
  // points[1] is the point without a log, so it has no row on which this object could be placed.
  ASSERT_NE(AttachPOIAtWayPoint(project_.get(), u"b", type_, line, onUnlogged, points[1]), nullptr);
  Show(line);
  ASSERT_EQ(chart_->Placemarks().size(), 1u);
  const GraphPlacemark_S& p = chart_->Placemarks()[0];
  EXPECT_EQ(p.object, onLogged);
  // A row index, not a point index: the third point is the second logged one.
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(p.distance, chart_->Rows()[1].distance);
  EXPECT_EQ(p.value[0], 3000);
  EXPECT_EQ(p.photo, nullptr);
}

TEST_F(CMireloGraphWndTest, AnOpenedOrReloadedProjectIsTheWorkspacesNotTheOneTheChartHad) {
  QComboBox combo;
  chart_->SetControls(nullptr, nullptr, nullptr, &combo);
  vrkLine_C* line = Line(u"ride", {{0, 20.0}, {10, 20.0}, {20, 20.0}});
  vrkProject_C other(nullptr);
  ASSERT_TRUE(other.Open(utFromUtf8((tempPath() / "other.db").string()).c_str()));
  // Neither code carries a parameter, so the chart has to get the project from its callback.
  for (utHubCode_T<void> code : {CMireloGraphWnd::kHubProjectOpened, CMireloGraphWnd::kHubProjectReloaded}) {
    // The owner still holds no project, or the one closed before, when the chart hears the code.
    chart_->SetProject(code == CMireloGraphWnd::kHubProjectOpened ? nullptr : &other);
    // Clears the line so that finding it again below can only be the work of the broadcast.
    chart_->SetData(nullptr, true);
    hub_.Broadcast(-1, code);
    EXPECT_EQ(chart_->GetProject(), project_.get()) << code;
    EXPECT_EQ(chart_->GetLine(), line) << code;
    EXPECT_EQ(combo.count(), 1) << code;
    Render();
    EXPECT_EQ(chart_->Rows().size(), 3u) << code;
  }
  // With the callback returning null, the line and the combo entries from the loop above have to
  // go.
  open_ = nullptr;
  hub_.Broadcast(-1, CMireloGraphWnd::kHubProjectOpened);
  EXPECT_EQ(chart_->GetLine(), nullptr) << "no project open, no line";
  EXPECT_EQ(combo.count(), 0);
}

TEST_F(CMireloGraphWndTest, ProjectHubCodes) {
  QComboBox combo;
  chart_->SetControls(nullptr, nullptr, nullptr, &combo);
  vrkLine_C* first = Line(u"first", {{0, 20.0}, {10, 20.0}});
  vrkLine_C* second = Line(u"second", {{0, 20.0}, {10, 20.0}, {20, 20.0}});
  utList_C<vrkLine_C*> lines;
  // The query's order decides which line the chart picks, so the test takes that order from the
  // same project instead of assuming the order of creation. The lambda builds a filter that lets
  // through lines alone and is called on the spot.
  project_->QueryObjects(lines, nullptr, duGeoRect_C(), [] {
    vrkTypeFilter_S f{};
    f.Add(kVrkLine);
    return f;
  }(), nullptr, -1);
  vrkLine_C* listedFirst = lines.GetHeadOrNull();
  vrkLine_C* listedSecond = listedFirst == first ? second : first;

  for (utHubCode_T<void> code : {CMireloGraphWnd::kHubProjectOpened, CMireloGraphWnd::kHubProjectReloaded}) {
    // Starting from the second listed line shows that both codes go back to the first.
    chart_->SetData(listedSecond, false);
    hub_.Broadcast(-1, code);
    EXPECT_EQ(chart_->GetLine(), listedFirst) << code;
    EXPECT_EQ(combo.count(), 2) << code;
    EXPECT_EQ(combo.currentIndex(), 0) << code;
  }

  // Sent under -1, not the chart's own id, so the chart follows it and moves the combo along.
  utHubSelection_S choice{listedSecond, 0};
  hub_.Broadcast(-1, CMireloGraphWnd::kHubLineChosen, choice);
  EXPECT_EQ(chart_->GetLine(), listedSecond);
  EXPECT_EQ(combo.currentIndex(), 1);

  // Brings the chart up to date, so that the dirty flag is clear when the loop starts.
  Render();
  const size_t rows = chart_->Rows().size();
  const std::pair<int32_t, std::function<void()>> changes[] = {
      {CMireloGraphWnd::kHubDataChanged, [this] { hub_.Broadcast(-1, CMireloGraphWnd::kHubDataChanged, 0); }},
      {CMireloGraphWnd::kHubObjectChanged,
       [this] { hub_.Broadcast(-1, CMireloGraphWnd::kHubObjectChanged, utHubObjectChange_S{}); }},
  };
  for (const auto& [code, broadcast] : changes) {
    // Inserting a point does not reach the chart by itself: the flag stays clear until the message
    // arrives, and the paint after it rebuilds the rows.
    InsertWayPointWithLogAfter(project_.get(), listedSecond, duPoint_C(0, 0), duCoordinate_C(11.1, 48, 0), nullptr,
                               nullptr, 0, false, vrkMeasures_S(), vrkLogValues_S{});
    EXPECT_FALSE(chart_->Dirty()) << code;
    broadcast();
    EXPECT_TRUE(chart_->Dirty()) << code;
    Render();
    // Each pass adds one logged point to the same line, hence one more row after the first message
    // and two after the second.
    EXPECT_EQ(chart_->Rows().size(), rows + (code == CMireloGraphWnd::kHubDataChanged ? 1 : 2)) << code;
  }

  // Miles: the rows and the range in thousandths of a mile, speeds in mi/h.
  Show(first);
  const int64_t kmTotal = chart_->View().total;
  const int64_t kmDistance = chart_->Rows()[1].distance;
  int32_t imperial = 1;
  hub_.Broadcast(-1, CMireloGraphWnd::kHubDistanceUnit, imperial);
  Render();
  // The tolerance allows for both totals having been cut to whole numbers.
  EXPECT_NEAR(static_cast<double>(chart_->View().total), kmTotal * 0.621504, 1.0);
  EXPECT_EQ(chart_->View().span, chart_->View().total);
  EXPECT_NEAR(static_cast<double>(chart_->Rows()[1].distance), kmDistance * 0.621504, 1.0);
  // 20 km/h * 0.621504 is 12.43 mi/h, held in hundredths as 1243.
  EXPECT_EQ(chart_->Rows()[1].value[0], 1243);
  EXPECT_EQ(utToUtf8(chart_->GetDistanceUnitText().GetStr()), "mi");
}

TEST_F(CMireloGraphWndTest, OwnMessagesGoOutAndAreNotHeard) {
  HubSpy spy;
  const int32_t spyId = hub_.Register(&HubSpy::Receive, &spy);
  QComboBox combo;
  chart_->SetControls(nullptr, nullptr, nullptr, &combo);
  vrkLine_C* first = Line(u"first", {{0, 20.0}, {10, 20.0}});
  vrkLine_C* second = Line(u"second", {{0, 20.0}, {10, 20.0}});
  chart_->SetData(first, true);
  // The order of the combo entries is not assumed; the entry that does not hold the first line is
  // looked up.
  const int other = ObjectOfItem<vrkLine_C>(combo.itemData(0)) == first ? 1 : 0;
  combo.setCurrentIndex(other);
  // Called directly, in place of a user's choice. Exactly one message is expected, so setting the
  // index above must not send one of its own.
  chart_->OnLineComboChanged();
  ASSERT_EQ(spy.messages.size(), 1u);
  EXPECT_EQ(spy.messages[0].code, CMireloGraphWnd::kHubLineChosen);
  EXPECT_EQ(spy.messages[0].line, second);
  EXPECT_EQ(chart_->GetLine(), second);

  vrkWayPoint_C* w = WayPoints(second)[1];
  chart_->OnCursorMoved(w, 1);
  // One cursor move sends two messages, the point and then its position, on top of the one from
  // the combo.
  ASSERT_EQ(spy.messages.size(), 3u);
  EXPECT_EQ(spy.messages[1].code, CMireloGraphWnd::kHubCursorPoint);
  EXPECT_EQ(spy.messages[1].waypoint, w);
  EXPECT_EQ(spy.messages[2].code, CMireloGraphWnd::kHubCursorPosition);
  EXPECT_EQ(spy.messages[2].waypoint, w);
  EXPECT_EQ(spy.messages[2].longitude, w->lon);

  // Its own code 9, 10 and 14 do not come back to it.
  utHubSelection_S choice{first, 1};
  // Broadcast under the chart's own listener id, the hub must pass it over. The choice names the
  // first line, so hearing it would show as a change of line.
  hub_.Broadcast(chart_->GetListenerId(), CMireloGraphWnd::kHubLineChosen, choice);
  hub_.Broadcast(chart_->GetListenerId(), CMireloGraphWnd::kHubCursorPoint, w);
  EXPECT_EQ(chart_->GetLine(), second);
  // The spy is a local that ends with this test, while hub_ lives on in the fixture, so the hub
  // must not keep its address.
  hub_.Unregister(spyId);
}

TEST_F(CMireloGraphWndTest, SegmentBetweenTheMarks) {
  vrkLine_C* line = Line(u"l", {{0, 20.0, 100}, {60, 30.0, 110}, {120, 10.0, 130}});
  Show(line);
  MarkerInfo_S info;
  // Without marks shown there is no segment to report, and the call returns false.
  EXPECT_FALSE(chart_->GetMarkerInfo(info));
  chart_->ShowMarks(true);
  chart_->SetMarkPosition(0, chart_->Rows()[0].distance);
  // One unit short of the last row, to show that a mark between rows is taken to the nearest one:
  // the figures below are those of row 2.
  chart_->SetMarkPosition(1, chart_->Rows()[2].distance - 1);
  ASSERT_TRUE(chart_->GetMarkerInfo(info));
  EXPECT_EQ(info.span, 120 * kTicksPerSecond);
  // Differences run from mark 0 to mark 1 and keep their sign: 10 - 20 km/h is -10, and 130 - 100
  // m is 30.
  EXPECT_EQ(info.speedDifference, -10.0);
  EXPECT_EQ(info.altitudeDifference, 30.0);
  EXPECT_NEAR(info.distanceDifference, static_cast<double>(chart_->Rows()[2].distance) / 1000.0, 1e-9);
  // Metres per minute: 30 m of climb in 120 s.
  EXPECT_EQ(info.verticalSpeed, 15.0);
}

}  // namespace

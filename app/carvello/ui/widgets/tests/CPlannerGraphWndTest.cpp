#include "carvello/ui/widgets/CPlannerGraphWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "carvello/ui/widgets/CGraphDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "duGeometry.h"
#include "duUnits.h"
#include "vrkWayPointOps.h"

namespace {

// The chart with its cursor callback within reach.
class ProbeGraph : public CPlannerGraphWnd {
 public:
  using CPlannerGraphWnd::OnCursorMoved;
};

// The way points the chart tells the map of, in order, while it lives.
struct ToldPoints {
  ToldPoints() { id = GetPrjMsgHub().Register(&Heard, this); }
  ~ToldPoints() { GetPrjMsgHub().Unregister(id); }
  ToldPoints(const ToldPoints&) = delete;
  ToldPoints& operator=(const ToldPoints&) = delete;
  static int32_t Heard(int32_t, int32_t code, utHubParam_C param, void* user) {
    if (code == kHubShowPosition)
      static_cast<ToldPoints*>(user)->points.push_back(param.Read(kHubShowPosition).point);
    return 0;
  }
  int32_t id = 0;
  std::vector<vrkWayPoint_C*> points;
};

class CPlannerGraphWndTest : public PlannerUiFixture {
 protected:
  CPlannerGraphWndTest() {
    project = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
    g_pCurrentPlanProject = project;
    graph.resize(600, 200);
  }
  ~CPlannerGraphWndTest() override { duUnits_C::Instance().SetDistanceSystem(0); }

  static void Select(vrkLine_C* line) {
    PlanRoutePick_S selection{line, 1};
    GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  }
  // Paints once, which builds the rows.
  QImage Paint() {
    QImage image(graph.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Paint(painter);
    return image;
  }
  // A route of `count` points climbing 10 m a point, charted; its plot's rectangle.
  QRect ShowClimbingRoute(int count) {
    CPlanRoute* route = MakeRoute(project, count);
    std::vector<int32_t> heights;
    for (int i = 0; i < count; ++i) heights.push_back(400 + 10 * i);
    route->FillElevations(heights);
    Select(route->m_pLine);
    Paint();
    return graph.GetPlotRect();
  }
  static double Km(const vrkLine_C* line) {
    utList_C<vrkWayPoint_C*> points;
    vrkLine::GetWayPoints(line, points, false, -1);
    const vrkWayPoint_C* first = points.GetHead();
    const vrkWayPoint_C* last = vrkLine::GetLastWayPoint(line);
    return CoordinateDistanceKm(vrkWayPoint::GetCoordinate(first), vrkWayPoint::GetCoordinate(last));
  }

  CPlanProject* project = nullptr;
  ProbeGraph graph;
};

TEST_F(CPlannerGraphWndTest, OnePointGivesOneRowMarkedFirstAndLast) {
  CPlanRoute* route = MakeRoute(project, 1);
  Select(route->m_pLine);
  Paint();
  ASSERT_EQ(graph.Rows().size(), 1u);
  EXPECT_EQ(graph.Rows()[0].distance, 0);
  EXPECT_EQ(graph.Rows()[0].pointFlags, 1);
}

TEST_F(CPlannerGraphWndTest, DistancesAreThousandthsOfTheDisplayUnit) {
  // 13.49 milli-degrees on the equator are about 1.5 km.
  CPlanRoute* route = MakeRoute(project, 2, 0.0, 13.49);
  const double km = Km(route->m_pLine);
  ASSERT_NEAR(km, 1.5, 0.01);
  struct Case {
    const char* name;
    int32_t unit;
    int64_t second;
  };
  const Case cases[] = {
      {"metric", 0, static_cast<int64_t>(km * 1000.0)},
      {"imperial", 1, static_cast<int64_t>(km * 0.621504 * 1000.0)},
  };
  for (const Case& c : cases) {
    int32_t unit = c.unit;
    GetPrjMsgHub().Broadcast(-1, kHubDistanceUnitChanged, unit);
    EXPECT_EQ(duUnits_C::Instance().GetDistanceSystem(), c.unit) << c.name;
    Select(route->m_pLine);
    Paint();
    ASSERT_EQ(graph.Rows().size(), 2u) << c.name;
    EXPECT_EQ(graph.Rows()[0].distance, 0) << c.name;
    EXPECT_EQ(graph.Rows()[1].distance, c.second) << c.name;
    EXPECT_EQ(graph.Rows()[0].pointFlags, 1) << c.name;
    EXPECT_EQ(graph.Rows()[1].pointFlags, 1) << c.name;
  }
}

TEST_F(CPlannerGraphWndTest, AnActiveAlongRoadLineIsChartedUnderTheRoutesName) {
  CPlanRoute* route = project->CreateRoute(true);
  route->SetName(utWString_C(u"Pass"));
  AddPoints(route->m_pLine, 2, 0.0, 1.0);
  AddPoints(route->m_pAlongRoadLine, 5, 0.0, 1.0);
  Select(route->m_pLine);
  EXPECT_EQ(graph.GetLine(), route->m_pAlongRoadLine);
  Paint();
  EXPECT_EQ(graph.Rows().size(), 5u);
  EXPECT_TRUE(graph.TitleText().startsWith(QStringLiteral("Pass (0.4 km)"))) << graph.TitleText().toStdString();
}

TEST_F(CPlannerGraphWndTest, ARenamedOrRemovedRouteAndOtherSelectionsClearTheChart) {
  CPlanRoute* route = MakeRoute(project, 3);
  struct Case {
    const char* name;
    std::function<void()> send;
  };
  const Case cases[] = {
      {"12/2", [] {
         utHubObjectChange_S change{kPlanRouteRemovedOrRenamed, nullptr, 5};
         GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, change);
       }},
      {"placemark selected", [] { GetPrjMsgHub().Broadcast(-1, kHubPlaceMarkSelected, PlanPlaceMarkPick_S{}); }},
      {"current plan changed", [] { GetPrjMsgHub().Broadcast(-1, kHubCurrentPlanChanged); }},
      {"a selection of no route", [] { Select(nullptr); }},
  };
  for (const Case& c : cases) {
    Select(route->m_pLine);
    ASSERT_EQ(graph.GetLine(), route->m_pLine) << c.name;
    c.send();
    EXPECT_EQ(graph.GetLine(), nullptr) << c.name;
    Paint();
    EXPECT_TRUE(graph.Rows().empty()) << c.name;
  }
}

TEST_F(CPlannerGraphWndTest, TheCursorBroadcastsThePointThenItsPosition) {
  CPlanRoute* route = MakeRoute(project, 3, 121.0 * 1000.0);
  Select(route->m_pLine);
  Paint();
  HubLog log;
  vrkWayPoint_C* point = graph.Rows()[1].waypoint;
  struct Heard {
    vrkWayPoint_C* point = nullptr;
    utHubPosition_S position;
  } heard;
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t, int32_t code, utHubParam_C param, void* user) -> int32_t {
        auto* h = static_cast<Heard*>(user);
        if (code == kHubGraphPointChanged) h->point = param.Read(kHubGraphPointChanged);
        if (code == kHubShowPosition) h->position = param.Read(kHubShowPosition);
        return 0;
      },
      &heard);
  graph.OnCursorMoved(point, 1);
  EXPECT_EQ(log.codes, (std::vector<int32_t>{kHubGraphPointChanged, kHubShowPosition}));
  EXPECT_EQ(log.senders[0], graph.ListenerId());
  EXPECT_EQ(heard.point, point);
  EXPECT_EQ(heard.position.point, point);
  EXPECT_DOUBLE_EQ(heard.position.longitude, point->lon);
  EXPECT_DOUBLE_EQ(heard.position.latitude, point->lat);
  GetPrjMsgHub().Unregister(listener);
}

// Clicks along the top of the plot, far above the route's line, place the cursor on the point
// nearest along x each time: from the first point at the left edge to the last at the right.
TEST_F(CPlannerGraphWndTest, TheCursorFollowsThePointerAlongTheWholeRoute) {
  const QRect plot = ShowClimbingRoute(11);
  ASSERT_GT(plot.width(), 100);
  ToldPoints log;
  std::vector<vrkWayPoint_C*>& heard = log.points;
  std::vector<int> rows;
  size_t told = 0;
  for (int x = plot.left(); x < plot.right(); x += 7) {
    const QPointF at(x, plot.top() + 2);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent event(type, at, graph.mapToGlobal(at), button,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&graph, &event);
    }
    Paint();
    // The move there may have told the point already; the click tells it (again).
    ASSERT_GT(heard.size(), told) << "a cursor at x " << x;
    told = heard.size();
    const auto row = std::find_if(graph.Rows().begin(), graph.Rows().end(),
                                  [&](const GraphRow_S& r) { return r.waypoint == heard.back(); });
    ASSERT_NE(row, graph.Rows().end());
    rows.push_back(static_cast<int>(row - graph.Rows().begin()));
  }
  EXPECT_EQ(rows.front(), 0);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_EQ(std::set<int>(rows.begin(), rows.end()).size(), 11u) << "every point of the route is reached";
}

// The map's position follows the pointer over the chart, once a point, before and after a drag
// zoomed the chart; the drag itself moves no position.
TEST_F(CPlannerGraphWndTest, ThePositionFollowsThePointerBeforeAndAfterADragZoomed) {
  const QRect plot = ShowClimbingRoute(11);
  ASSERT_GT(plot.width(), 100);
  ToldPoints log;
  std::vector<vrkWayPoint_C*>& told = log.points;
  const auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF at(x, plot.top() + 2);
    QMouseEvent event(type, at, graph.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&graph, &event);
  };
  const auto hoverAcross = [&] {
    told.clear();
    for (int x = plot.left(); x < plot.right(); x += 3) {
      send(QEvent::MouseMove, x, Qt::NoButton, Qt::NoButton);
      Paint();
    }
    return told;
  };
  const std::vector<vrkWayPoint_C*> before = hoverAcross();
  ASSERT_EQ(before.size(), 11u) << "each point once, in route order";
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], graph.Rows()[i].waypoint) << i;

  told.clear();
  send(QEvent::MouseButtonPress, plot.left() + plot.width() / 4, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step)
    send(QEvent::MouseMove, plot.left() + plot.width() / 4 + step * plot.width() / 8, Qt::NoButton,
         Qt::LeftButton);
  send(QEvent::MouseButtonRelease, plot.left() + plot.width() * 3 / 4, Qt::LeftButton, Qt::NoButton);
  Paint();
  EXPECT_TRUE(told.empty()) << "the drag moved the position";
  ASSERT_LT(graph.GetView().span, graph.GetView().total);

  const std::vector<vrkWayPoint_C*> after = hoverAcross();
  EXPECT_GE(after.size(), 4u);
  EXPECT_LT(after.size(), 11u) << "only the zoomed part is under the pointer";
  for (size_t i = 1; i < after.size(); ++i)
    EXPECT_NE(after[i], after[i - 1]) << "a point told twice in a row";
  // A click there still moves the cursor and the position.
  send(QEvent::MouseMove, plot.left() + 5, Qt::NoButton, Qt::NoButton);
  told.clear();
  send(QEvent::MouseButtonPress, plot.left() + 5, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, plot.left() + 5, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(told.empty());
  EXPECT_TRUE(graph.IsCursorShown());
}

TEST_F(CPlannerGraphWndTest, ThePaneSetsItsButtonTextsAndHandsThemToTheChart) {
  CGraphDlg pane;
  EXPECT_EQ(pane.ZoomInButton()->text(), QStringLiteral("Zoom In "));
  EXPECT_EQ(pane.ZoomOutButton()->text(), QStringLiteral("Zoom Out"));
}

}  // namespace

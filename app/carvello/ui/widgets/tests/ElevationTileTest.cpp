#include "carvello/ui/widgets/CPlacemarkPropDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "carvello/ui/widgets/CPlannerGraphWnd.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "DtedTileCache.h"
#include "carvello/PlanExport.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanList.h"
#include "carvello/PlannerStart.h"
#include "QtAppTest.h"
#include "TestHttpServer.h"

namespace {

// The one QApplication of the test program, for a fixture that is not a widget test.
struct QtApp : testsupport::QtAppTest {
  using QtAppTest::app;
  using QtAppTest::waitFor;
};

// Every sample of the served tile holds 200 plus its row.
std::string TileBytes() {
  std::string bytes;
  for (int32_t i = 0; i < DtedTileCache::kSamples; ++i) {
    const uint16_t v = static_cast<uint16_t>(200 + i / 120);
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  return bytes;
}

// A served tile of the elevation tiles at fifty degrees east, where no other test asks for one.
class ElevationTileTest : public PlanFixtureOn<testsupport::WebServiceTest> {
 protected:
  ElevationTileTest() { QtApp::app(); }

  // The reply comes after a pause that a look-up which waited for it could not have missed.
  void ServeTileAt(double latitude, double longitude) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(latitude, longitude, cell));
    const std::u16string tile = cell.TilePath();
    server_.Serve("/DTED/" + std::string(tile.begin(), tile.end()),
                  testsupport::ServedReply(200, TileBytes(), 300));
    SetSetting(u"DtedServerAddress", server_.HttpBase());
  }
};

// The dialog opens at once with the record's own altitude and shows the ground's once the tile came.
TEST_F(ElevationTileTest, TheAltitudeComesFromTheServedTileIntoTheCopy) {
  // Fifty degrees east, where no other test asks for a tile.
  const double latitude = 0.05;
  const double longitude = 50.05;
  ServeTileAt(latitude, longitude);
  DtedCell_S cell;
  FindDtedCell(latitude, longitude, cell);
  const int32_t expected = 200 + cell.sample / 120;

  struct Case {
    int32_t unit;
    QString own;
    QString text;
  };
  const Case cases[] = {
      {0, QStringLiteral("1 m"), QStringLiteral("%1 m").arg(expected)},
      {1, QStringLiteral("3 ft"), QStringLiteral("%1 ft").arg(static_cast<int>(expected * 3.2808399))},
  };
  bool first = true;
  for (const Case& c : cases) {
    CRegistrySetting::g_SetDistanceUnit(c.unit);
    PlaceMarkProp_S record;
    record.name = utWString_C(u"Hut");
    record.latitude = latitude;
    record.longitude = longitude;
    record.altitude = 1.0;
    CPlacemarkPropDlg dialog(record);
    if (first) {
      EXPECT_EQ(dialog.AltitudeText()->text(), c.own) << "the tile is on its way";
    }
    first = false;
    EXPECT_TRUE(QtApp::waitFor([&] { return dialog.AltitudeText()->text() == c.text; }))
        << c.unit << ": " << dialog.AltitudeText()->text().toStdString();
    dialog.accept();
    EXPECT_EQ(dialog.Record().altitude, expected) << "the looked-up height, not the caller's";
  }
  EXPECT_EQ(server_.Requests().size(), 1u) << "fetched once, then read from the cache";
}

// The chart is drawn at once without the ground and again through the rows' screen points in the
// series colour once the tile came.
TEST_F(ElevationTileTest, TheChartDrawsTheTileElevationsAlongTheRoute) {
  ServeTileAt(0.15, 50.15);
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Desert"));
  g_pCurrentPlanProject = project;
  CPlanRoute* route = project->CreateRoute(false);
  vrkWayPoint_C* last = nullptr;
  for (int i = 0; i < 9; ++i) {
    const duCoordinate_C c(50.101 + i * 0.01, 0.101 + i * 0.01, 0.0);
    last = InsertWayPointAfter(Store(), route->m_pLine, duPoint_C(), c, nullptr, last, 0, false, vrkMeasures_S());
  }
  CPlannerGraphWnd graph;
  const QRgb curve = qRgb(250, 0, 200);
  graph.SetSeriesColor(0, curve);
  graph.resize(800, 300);
  PlanRoutePick_S selection{route->m_pLine, 1};
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  const auto paint = [&graph] {
    QImage image(graph.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.Paint(painter);
    return image;
  };
  paint();
  ASSERT_EQ(graph.Rows().size(), 9u);
  EXPECT_EQ(graph.Rows()[8].groundElevation, 0) << "no height while the tile is on its way";
  graph.show();
  // The rows are built again only by a paint that follows the tile's arrival.
  ASSERT_TRUE(QtApp::waitFor([&] {
    return graph.Rows().size() == 9u && graph.Rows()[8].groundElevation > 0;
  })) << "the chart is drawn again when the tile comes";
  const QImage image = paint();
  EXPECT_GT(graph.Rows()[8].groundElevation, graph.Rows()[0].groundElevation) << "the ground rises across the tile";
  const std::vector<QPoint>& points = graph.GetScreenPoints(0);
  ASSERT_GE(points.size(), 2u);
  const QRect plot = graph.GetPlotRect();
  int inside = 0;
  int onCurve = 0;
  for (const QPoint& p : points) {
    // The axes are drawn over the curve's ends.
    if (p.x() <= plot.left() + 2 || p.x() >= plot.right() - 2) continue;
    ++inside;
    bool hit = false;
    for (int dx = -1; dx <= 1 && !hit; ++dx)
      for (int dy = -1; dy <= 1 && !hit; ++dy) hit = image.pixel(p.x() + dx, p.y() + dy) == curve;
    onCurve += hit ? 1 : 0;
  }
  EXPECT_GE(inside, 7);
  EXPECT_EQ(onCurve, inside) << "every row's point lies on the drawn curve";
  EXPECT_NE(image.pixel(plot.center().x(), plot.top() + 2), curve) << "nothing of the curve above it";
}

}  // namespace

namespace {

// The elevations of the file's points, in file order.
std::vector<double> FileElevations(const std::string& text) {
  std::vector<double> elevations;
  for (size_t at = text.find("<ele>"); at != std::string::npos; at = text.find("<ele>", at + 1))
    elevations.push_back(std::stod(text.substr(at + 5)));
  return elevations;
}

}  // namespace

// An export's worker fills the cache from slow tiles while the chart rebuilds its rows from the same
// cache and repaints on a timer: both get every point's tile elevation, and each tile is fetched once.
TEST_F(ElevationTileTest, TheChartReadsTheTilesWhileAnExportFetchesThem) {
  constexpr int kTiles = 4;
  for (int i = 0; i < kTiles; ++i) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(0.05, 60.05 + 0.1 * i, cell));
    const std::u16string tile = cell.TilePath();
    server_.Serve("/DTED/" + std::string(tile.begin(), tile.end()),
                  testsupport::ServedReply(200, TileBytes(), 100));
  }
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  PlannerStart();
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Steppe"));
  g_pCurrentPlanProject = project;
  CPlanRoute* route = project->CreateRoute(false);
  std::vector<double> expected;
  vrkWayPoint_C* last = nullptr;
  for (int i = 0; i < 2 * kTiles; ++i) {
    const duCoordinate_C c(60.02 + i * 0.05, 0.01 + i * 0.01, 0.0);
    last = InsertWayPointAfter(Store(), route->m_pLine, duPoint_C(), c, nullptr, last, 0, false,
                               vrkMeasures_S());
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(c.GetLat(), c.GetLon(), cell));
    expected.push_back(200 + cell.sample / 120);
  }
  CPlannerGraphWnd graph;
  graph.resize(800, 300);
  const PlanRoutePick_S selection{route->m_pLine, 1};
  int paints = 0;
  // The chart builds its rows when it is painted.
  const auto paint = [&] {
    GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
    QImage image(graph.size(), QImage::Format_ARGB32);
    QPainter on(&image);
    graph.Paint(on);
    ++paints;
  };
  QTimer painter;
  QObject::connect(&painter, &QTimer::timeout, paint);
  painter.start(10);
  const std::filesystem::path file = tempPath() / "steppe.gpx";
  const PlanExportResult result = ExportPlanProjectToFile(*project, file, kPlanExportGpx);
  painter.stop();
  SetPlanElevationSource(nullptr);
  ASSERT_EQ(result, PlanExportResult::kWritten);
  EXPECT_GT(paints, 0) << "the chart was drawn during the export";
  EXPECT_EQ(FileElevations(testsupport::TempDir::readFile(file)), expected);
  // The last paint during the export may come before the last tile: the chart is told of it and
  // shows it at its next paint.
  const auto chartElevations = [&] {
    paint();
    std::vector<double> shown;
    for (const auto& row : graph.Rows()) shown.push_back(row.groundElevation);
    return shown;
  };
  QtApp::waitFor([&] { return chartElevations() == expected; });
  EXPECT_EQ(chartElevations(), expected);
  EXPECT_EQ(server_.Requests().size(), static_cast<size_t>(kTiles));
}

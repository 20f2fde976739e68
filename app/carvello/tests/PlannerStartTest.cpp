#include "carvello/PlannerStart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "carvello/CPlanRoute.h"
#include "carvello/CPlanSection.h"
#include "DtedTileCache.h"
#include "carvello/tests/PlanFixture.h"
#include "TestHttpServer.h"

namespace {

// Sample value of the served tile: every sample differs from its neighbours in both directions.
int32_t TileValue(int32_t sample) { return 100 + sample % 120 + 3 * (sample / 120); }

std::string TileBytes() {
  std::string bytes;
  for (int32_t i = 0; i < DtedTileCache::kSamples; ++i) {
    const uint16_t v = static_cast<uint16_t>(TileValue(i));
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  return bytes;
}

class PlannerStartTest : public PlanFixtureOn<testsupport::WebServiceTest> {
 protected:
  PlannerStartTest() { project = CreatePlanProject(g_planProjects, utWString_C(u"Trip")); }
  ~PlannerStartTest() override { SetPlanElevationSource(nullptr); }

  static std::vector<double> Altitudes(const CPlanRoute* route) {
    std::vector<double> altitudes;
    utList_C<vrkWayPoint_C*> points;
    vrkLine::GetWayPoints(route->m_pLine, points, false, -1);
    for (utListNode_S* pos = points.GetHeadPosition(); pos;)
      altitudes.push_back(vrkWayPoint::GetCoordinate(utList_C<vrkWayPoint_C*>::GetNext(pos)).GetAlt());
    return altitudes;
  }

  // The route's points take the elevations looked up for their positions, as an export does: on a
  // worker, since the interface thread (once a test made the QApplication) never waits for a tile.
  static void FillElevations(CPlanRoute* route) {
    const std::vector<duCoordinate_C> positions = route->GetActiveLinePositions();
    std::vector<int32_t> metres;
    DtedTileCache::Instance().TakePlaces();
    std::thread worker([&] {
      for (const duCoordinate_C& position : positions)
        metres.push_back(PlanElevationAt(position.GetLon(), position.GetLat()));
    });
    worker.join();
    route->FillElevations(metres);
  }

  CPlanProject* project = nullptr;
};

// Where a point of the road lies in the tiles.
DtedCell_S CellAt(double lonMilli) {
  DtedCell_S cell;
  EXPECT_TRUE(FindDtedCell(0.0, lonMilli / 1000.0, cell));
  return cell;
}

}  // namespace

TEST_F(PlannerStartTest, RoutesGetTheTileElevationsAndClimbs) {
  // The road's first five milli-degrees lie in one tile.
  const std::u16string tile = CellAt(0.0).TilePath();
  server_.Serve("/DTED/" + std::string(tile.begin(), tile.end()), testsupport::ServedReply(200, TileBytes()));
  SetSetting(u"DtedServerAddress", server_.HttpBase());
  PlannerStart();

  CPlanRoute* route = MakeRoute(project, 5, 0.0, 1.0);
  ASSERT_NE(route, nullptr);
  ASSERT_NE(project->AddPlaceMark(utWString_C(u"B"), route, 0.0, 0.002, 0.0), nullptr);
  FillElevations(route);
  std::vector<int32_t> expected;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(CellAt(i).TilePath(), tile) << "point " << i;
    expected.push_back(TileValue(CellAt(i).sample));
  }
  ASSERT_NE(expected[0], expected[2]) << "the road climbs across the tile";
  const std::vector<double> altitudes = Altitudes(route);
  ASSERT_EQ(altitudes.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(altitudes[i], expected[i]) << "point " << i;
  EXPECT_EQ(PlanElevationAt(0.002, 0.0), expected[2]);

  const auto& sections = route->BuildSections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0]->m_nClimb, expected[2] - expected[0]) << "start to B";
  EXPECT_EQ(sections[1]->m_nClimb, expected[4] - expected[2]) << "B to the end";
  EXPECT_EQ(server_.Requests().size(), 1u) << "one tile, fetched once";
}

TEST_F(PlannerStartTest, WithoutTileServerElevationsStayUnknown) {
  PlannerStart();
  // Ten degrees east, away from any tile an earlier test fetched.
  CPlanRoute* route = MakeRoute(project, 3, 10000.0, 1.0);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(PlanElevationAt(10.001, 0.0), kNoElevation);
  FillElevations(route);
  EXPECT_EQ(Altitudes(route), std::vector<double>(3, 0.0)) << "the points keep their altitudes";
  const auto& sections = route->BuildSections();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->m_nClimb, 0);
  EXPECT_TRUE(server_.Requests().empty());
}

/*
 * Checks the plan model: projects, routes and placemarks in memory, standing on POIs, lines and
 * text fields in a store. Most tests build a plan through the model's own calls and then look
 * either at the stored fields or at what Reload brings back. Reload rebuilds g_planProjects from
 * the store, so pointers taken before it are not used after it; what must be compared across it is
 * kept as an id or a value. Other tests cover the thinning of long routes, removal, sorting and
 * fields changed behind the model's back.
 */
#include <gtest/gtest.h>

#include <string>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanProject.h"
#include "carvello/PlanFields.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanList.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

class PlanModelTest : public PlanFixture {};

TEST_F(PlanModelTest, MissingFieldsReadEmptyAndZero) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  CPlanRoute* route = project->CreateRoute(false);
  CPlaceMark* placeMark = project->AddPlaceMark(utWString_C(u"Inn"), nullptr, 0.0, 0.0, 0.0);
  // The parts start at 1, so the zeros checked below can only come from the call.
  int32_t parts[6] = {1, 1, 1, 1, 1, 1};
  route->GetStartDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  for (int32_t part : parts) EXPECT_EQ(part, 0);
  EXPECT_EQ(route->GetArriveTime(), 0);
  EXPECT_TRUE(route->GetDescription().IsEmpty());
  EXPECT_EQ(placeMark->GetArriveTime(0), 0);
  EXPECT_EQ(placeMark->GetTypeCode(), 0);
  EXPECT_TRUE(placeMark->GetDescription().IsEmpty());
  EXPECT_EQ(Text(project->GetName()), u"Trip");
  EXPECT_EQ(Text(route->GetName()), u"Route");
}

// The setters are called first and the fields are then read by name as raw text. This pins the
// names and text forms that stored plans use: a changed name, even a corrected spelling of
// PLACEMARK_ASSOCATED_ROUTE_ID, would leave the values of existing plans unread.
TEST_F(PlanModelTest, FieldNamesAndForms) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  CPlanRoute* route = project->CreateRoute(true);
  CPlaceMark* placeMark = project->AddPlaceMark(utWString_C(u"Inn"), route, 1.0, 2.0, 3.0);
  placeMark->SetArriveTime(0, 75);
  // The visit's index becomes the end of the field name, so this value lands in ArriveTimeField_1.
  // Negative times are stored with their sign.
  placeMark->SetArriveTime(1, -5);
  placeMark->SetRestTime(1, 30);
  // The six parts are stored as plain numbers with blanks between them and no leading zeros, "2026
  // 12 24 8 15 0".
  route->SetStartDateTime(2026, 12, 24, 8, 15, 0);
  vrkType_C* poiType = GetPlaceMarkType();
  vrkType_C* lineType = PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
  struct Case {
    const char* name;
    const vrkObj_C* object;
    const vrkType_C* type;
    const char16_t* field;
    // An owned string, because the expected ids are known only once the objects exist.
    std::u16string text;
  };
  const Case cases[] = {
      {"first visit", placeMark->m_pPOI, poiType, u"ArriveTimeField_0", u"75"},
      {"second visit", placeMark->m_pPOI, poiType, u"ArriveTimeField_1", u"-5"},
      {"rest", placeMark->m_pPOI, poiType, u"RestTimeField_1", u"30"},
      {"project", placeMark->m_pPOI, poiType, u"PMPlanProjectID",
       Text(PlanFields::IntText(project->GetPOIID()))},
      {"route", placeMark->m_pPOI, poiType, u"PLACEMARK_ASSOCATED_ROUTE_ID",
       Text(PlanFields::IntText(route->m_pLine->GetID()))},
      {"start", route->m_pLine, lineType, u"StartDateTime", u"2026 12 24 8 15 0"},
      {"along road", route->m_pLine, lineType, u"RouteIsAlongRoadField", u"1"},
      {"companion", route->m_pLine, lineType, u"AlongRoadLineID",
       Text(PlanFields::IntText(route->m_pAlongRoadLine->GetID()))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(PlanFields::ReadText(c.object, c.type, c.field)), c.text) << c.name;
  // The route was created to run along the road, so its active line is the companion and not its
  // own line.
  EXPECT_EQ(route->GetActiveLine(), route->m_pAlongRoadLine);
}

TEST_F(PlanModelTest, RenamingARouteRenamesBothLines) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  CPlanRoute* route = project->CreateRoute(false);
  // A route has its companion line even when it is not created to run along the road, and that
  // line bears the same name from the start.
  EXPECT_EQ(Text(vrkLine::GetName(route->m_pAlongRoadLine)), u"Route");
  route->SetName(utWString_C(u"Coast"));
  EXPECT_EQ(Text(vrkLine::GetName(route->m_pLine)), u"Coast");
  EXPECT_EQ(Text(vrkLine::GetName(route->m_pAlongRoadLine)), u"Coast");
}

TEST_F(PlanModelTest, UpdateTimeHalvesKeepTheirBits) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  project->SetWebID(utWString_C(u"w-1"));
  // 2106-02-08: the low half of the file time has its top bit set.
  const int64_t seconds = 4294967296LL + 86400;
  project->SetWebLastUpdateTime(seconds);
  Reload();
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(g_planProjects[0]->m_tWebLastUpdate, seconds);
  EXPECT_EQ(FindPlanProjectByWebID(g_planProjects, utWString_C(u"w-1")), g_planProjects[0].get());
  // An empty id must find nothing instead of matching some project.
  EXPECT_EQ(FindPlanProjectByWebID(g_planProjects, utWString_C(u"")), nullptr);
}

TEST_F(PlanModelTest, LoadRebuildsProjectsRoutesAndPlaceMarks) {
  CPlanProject* a = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  CPlanProject* b = CreatePlanProject(g_planProjects, utWString_C(u"B"));
  CPlanRoute* ra = MakeRoute(a, 5);
  CPlanRoute* rb = b->CreateRoute(true);
  a->AddPlaceMark(utWString_C(u"on A"), ra, 0.0, 0.002, 0.0);
  b->AddPlaceMark(utWString_C(u"free"), nullptr, 0.0, 0.0, 0.0);
  CPlaceMark* orphan = b->AddPlaceMark(utWString_C(u"orphan"), nullptr, 0.0, 0.0, 0.0);
  // Blanking the project field leaves a POI that still has the placemark type but names no
  // project.
  PlanFields::WriteText(orphan->m_pPOI, GetPlaceMarkType(), u"PMPlanProjectID", utWString_C(u""));
  // The id is taken now because the line object may not outlast Reload.
  const int32_t alongId = rb->m_pAlongRoadLine->GetID();
  Reload();

  ASSERT_EQ(g_planProjects.size(), 2u);
  CPlanProject& la = *g_planProjects[0];
  CPlanProject& lb = *g_planProjects[1];
  EXPECT_EQ(Text(la.GetName()), u"A");
  ASSERT_EQ(la.m_routes.size(), 1u);
  ASSERT_EQ(la.m_placeMarks.size(), 1u);
  EXPECT_EQ(la.m_placeMarks[0]->m_pRoute, la.m_routes[0].get());
  // The lookup from a line to its route must be filled by loading too, not only by creating a
  // route.
  EXPECT_EQ(FindPlanRoute(la.m_routes[0]->m_pLine), la.m_routes[0].get());
  ASSERT_EQ(lb.m_routes.size(), 1u);
  EXPECT_TRUE(lb.m_routes[0]->m_bAlongRoad);
  ASSERT_NE(lb.m_routes[0]->m_pAlongRoadLine, nullptr);
  EXPECT_EQ(lb.m_routes[0]->m_pAlongRoadLine->GetID(), alongId);
  // The orphan reads project 0 and stays registered, of no project.
  ASSERT_EQ(lb.m_placeMarks.size(), 1u);
  utList_C<vrkPOI_C*> pois;
  Store()->GetPOIs(pois, nullptr, duGeoRect_C());
  bool orphanFound = false;
  // GetNext returns the current POI and moves the position on, so the continue below still makes
  // progress. The list holds the projects' own POIs as well, which is why the orphan is picked by
  // its name.
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    if (Text(vrkPOI::GetName(poi)) != u"orphan") continue;
    orphanFound = true;
    // This has to stop the test, since the next line reads through the pointer.
    ASSERT_NE(FindPlaceMark(poi), nullptr);
    EXPECT_EQ(FindPlaceMark(poi)->m_pProject, nullptr);
  }
  // Without this check a store that lost the orphan would pass, because the loop would have
  // compared nothing.
  EXPECT_TRUE(orphanFound);
}

TEST_F(PlanModelTest, AlongRoadLineGoneFallsBackToTheOwnLine) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  CPlanRoute* route = project->CreateRoute(true);
  // The route's stored fields still ask for the companion line, but the line itself is gone when
  // the plan is loaded.
  DeleteLine(route->m_pAlongRoadLine, false);
  Reload();
  CPlanRoute& loaded = *g_planProjects[0]->m_routes[0];
  // Loading must turn the flag off together with the pointer; with the flag left on, the active
  // line would be a null line.
  EXPECT_FALSE(loaded.m_bAlongRoad);
  EXPECT_EQ(loaded.m_pAlongRoadLine, nullptr);
  EXPECT_EQ(loaded.GetActiveLine(), loaded.m_pLine);
}

// A new route is cut only when it has more than 99 points, and in steps. Of 2 unset and 98 level 1
// points the unset ones go, and the 98 left are few enough. Of 60 level 1 and 50 level 15 points
// the high ones go, which leaves 60. Of 150 unset and 150 level 1 points, the 150 left after the
// first step are still too many, so 99 are kept.
TEST_F(PlanModelTest, ThinningOfNewRoutes) {
  struct Case {
    const char* name;
    int unset;     // points without a display level
    int levelOne;  // points of level 1
    int high;      // points of level 15
    int expected;
  };
  const Case cases[] = {
      {"99 points stay", 99, 0, 0, 99},
      {"100 lose the unset ones first", 2, 98, 0, 98},
      {"high levels go next", 0, 60, 50, 60},
      {"more of levels 0 and 1 than the logger holds keep its 99", 0, 120, 0, 99},
      {"unset and level 1 points together", 150, 150, 0, 99},
  };
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  for (const Case& c : cases) {
    vrkLine_C* line = CreateLine(Store(), u"imported",
                                 PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType"), nullptr, nullptr);
    // Level -1 stands for a point without a display level.
    AddPoints(line, c.unset, 0.0, 1.0, -1);
    AddPoints(line, c.levelOne, 1000.0, 1.0, 1);
    AddPoints(line, c.high, 2000.0, 1.0, 15);
    // The route takes over the line made above, so its point count is that line's count after
    // thinning.
    CPlanRoute* route = project->CreateRouteForLine(false, line);
    EXPECT_EQ(Points(route->m_pLine), c.expected) << c.name;
  }
}

// A route of a long track, all of whose points the line's levels keep, still goes to the logger.
TEST_F(PlanModelTest, AThinnedRouteFitsTheLoggersNumberedPoints) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  vrkLine_C* line = CreateLine(Store(), u"imported", PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType"),
                               nullptr, nullptr);
  AddPoints(line, 295, 0.0, 1.0, 0);
  CPlanRoute* route = project->CreateRouteForLine(false, line);
  // The count from before the cut is kept on the route, so it can still be told how long the track
  // was.
  EXPECT_EQ(route->m_nPointsBeforeThinning, 295);
  EXPECT_EQ(project->NumberDevicePoints(), CPlanProject::kNumberingOk);
  // The project has no placemarks, so the route's numbers begin at 1 and its 99 points use up the
  // last number.
  EXPECT_EQ(route->m_nLastDeviceNo, CPlanProject::kDeviceNumberedPoints);
}

// Thinning belongs to the creation of a route. Points stored later, 250 of them here and without a
// display level, must survive loading, or opening a plan would destroy data.
TEST_F(PlanModelTest, LoadedRoutesKeepEveryStoredPoint) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  CPlanRoute* route = project->CreateRoute(false);
  // The points are added after the route exists, so they do not pass through the thinning of new
  // routes.
  AddPoints(route->m_pLine, 250, 0.0, 1.0, -1);
  Reload();
  ASSERT_EQ(g_planProjects[0]->m_routes.size(), 1u);
  EXPECT_EQ(Points(g_planProjects[0]->m_routes[0]->m_pLine), 250);
}

TEST_F(PlanModelTest, RemovingARouteFreesItsPlaceMarks) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  CPlanRoute* route = MakeRoute(project, 10);
  CPlaceMark* placeMark = project->AddPlaceMark(utWString_C(u"P"), route, 0.0, 0.003, 0.0);
  // Taken before the removal, because the route may not be read afterwards. It serves as the key
  // for the lookup below.
  const vrkLine_C* own = route->m_pLine;
  project->RemoveRoute(route);
  EXPECT_TRUE(project->m_routes.empty());
  EXPECT_EQ(placeMark->m_pRoute, nullptr);
  EXPECT_EQ(FindPlanRoute(own), nullptr);
  // The stored link has to be cleared along with the pointer, or loading would read the id of a
  // route that is gone.
  EXPECT_EQ(PlanFields::ReadInt(placeMark->m_pPOI, GetPlaceMarkType(), u"PLACEMARK_ASSOCATED_ROUTE_ID"), 0);
  Reload();
  ASSERT_EQ(g_planProjects[0]->m_placeMarks.size(), 1u);
  EXPECT_EQ(g_planProjects[0]->m_placeMarks[0]->m_pRoute, nullptr);
}

// The big project owns 505 routes with two lines each, and 506 POIs: its own and those of 505
// placemarks. All of them must be gone in one call, while the second project stays whole.
TEST_F(PlanModelTest, RemovingAProjectDeletesEverythingWithoutAPassLimit) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Big"));
  for (int i = 0; i < 505; ++i) project->CreateRoute(false);
  for (int i = 0; i < 505; ++i) project->AddPlaceMark(utWString_C(u"P"), nullptr, 0.0, 0.0, 0.0);
  CPlanProject* other = CreatePlanProject(g_planProjects, utWString_C(u"Other"));
  MakeRoute(other, 3);
  RemovePlanProject(g_planProjects, project);
  ASSERT_EQ(g_planProjects.size(), 1u);
  utList_C<vrkPOI_C*> pois;
  EXPECT_EQ(Store()->GetPOIs(pois, nullptr, duGeoRect_C()), 1);  // the other project's POI
  utList_C<vrkLine_C*> lines;
  vrkTypeFilter_S kinds{};
  kinds.Add(kVrkLine);
  // The two lines left are the other route's own line and its companion.
  EXPECT_EQ(Store()->QueryObjects(lines, nullptr, duGeoRect_C(), kinds, nullptr, -1), 2);
  Reload();
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(Text(g_planProjects[0]->GetName()), u"Other");
}

TEST_F(PlanModelTest, PlaceMarksSortByCodeUnits) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  for (const char16_t* name : {u"b", u"\u00e4", u"B", u"ab", u"a"})
    project->AddPlaceMark(utWString_C(name), nullptr, 0.0, 0.0, 0.0);
  project->SortPlaceMarks();
  std::u16string order;
  for (const auto& placeMark : project->m_placeMarks) order += Text(placeMark->GetName()) + u",";
  EXPECT_EQ(order, u"B,a,ab,b,\u00e4,");
  EXPECT_FALSE(project->m_bSortPlaceMarks);
}

}  // namespace

namespace {

TEST_F(PlanModelTest, FieldsWrittenOrDeletedElsewhereAreSeen) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"A"));
  CPlaceMark* placeMark = project->AddPlaceMark(utWString_C(u"P"), nullptr, 0, 0, 0);
  // The field is read once before it exists, so a getter that remembered its absence would miss
  // the value written next.
  EXPECT_EQ(placeMark->GetRestTime(0), 0);
  vrkValD_C* def =
      mgr.FindOrCreateValueDef(GetPlaceMarkType(), u"RestTimeField_0", PlanFields::kTextKind, true);
  // The value is written past the placemark's own setter, straight into the store.
  vrkVal_C* value = SetObjectValue(Store(), u"25", placeMark->m_pPOI, def);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(placeMark->GetRestTime(0), 25);
  value->Delete();
  EXPECT_EQ(placeMark->GetRestTime(0), 0);
  // After the deletion the setter must store a fresh value, not write to the deleted one; the
  // reload below proves that it reached the store.
  placeMark->SetRestTime(0, 7);
  EXPECT_EQ(placeMark->GetRestTime(0), 7);
  Reload();
  EXPECT_EQ(g_planProjects[0]->m_placeMarks[0]->GetRestTime(0), 7);
}

}  // namespace

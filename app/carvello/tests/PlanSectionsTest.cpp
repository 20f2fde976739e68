/*
 * Checks how a route is cut into sections at its placemarks and what each section then holds: its
 * end distance, start and arrival minutes, rest and climb. The tests lay an evenly spaced road
 * with MakeRoute, pin placemarks to it, set any times, and only then let the route build its
 * sections or order its placemarks. Section times are minutes from midnight of the departure day,
 * while the arrivals stored on the route count from the departure itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanProject.h"
#include "carvello/CPlanRoute.h"
#include "carvello/CPlanSection.h"
#include "carvello/tests/PlanFixture.h"

namespace {

class PlanSectionsTest : public PlanFixture {
 protected:
  CPlanProject* project = nullptr;

  void SetUp() override { project = CreatePlanProject(g_planProjects, utWString_C(u"Trip")); }

  // Takes the longitude first, in thousandths of a degree, but AddPlaceMark wants the latitude
  // first: PlaceAt(route, u"P", 20, 4.5) becomes latitude 0.0045, longitude 0.02 and height 0.
  CPlaceMark* PlaceAt(CPlanRoute* route, const char16_t* name, double lonMilli, double latMilli = 0.0) {
    return project->AddPlaceMark(utWString_C(name), route, latMilli / 1000.0, lonMilli / 1000.0, 0.0);
  }
};

TEST_F(PlanSectionsTest, PinningAndSections) {
  struct Place {
    const char16_t* name;
    double lonMilli;
    double latMilli;
  };
  struct Case {
    const char* name;
    std::vector<Place> places;
    bool outAndBack;                  // the road runs 0..50 and back to 0
    std::vector<int> visits;          // m_nVisit per section
    std::vector<double> endDistance;  // km of each section's end
  };
  const double d = kKmPerMilliDegree;
  // A visit of 0 marks a section that ends at the first pass of a placemark; 1 stands for a second
  // pass and also for the tail behind the last placemark. A placemark on the last point leaves no
  // tail, hence the single section.
  const std::vector<Case> cases = {
      {"no placemarks", {}, false, {1}, {50 * d}},
      {"one on the road", {{u"P", 20, 0}}, false, {0, 1}, {20 * d, 50 * d}},
      {"one 0.5 km beside the road", {{u"P", 20, 4.5}}, false, {0, 1}, {20 * d, 50 * d}},
      {"two in route order, not name order",
       {{u"A", 40, 0}, {u"B", 10, 0}},
       false,
       {0, 0, 1},
       {10 * d, 40 * d, 50 * d}},
      {"passed twice", {{u"P", 10, 0}}, true, {0, 1, 1}, {10 * d, 90 * d, 100 * d}},
      {"on the last point", {{u"End", 50, 0}}, false, {0}, {50 * d}},
  };
  for (const Case& c : cases) {
    CPlanRoute* route = MakeRoute(project, 51);
    // The first 51 points reach 50 milli-degrees and 50 more run from 49 down to 0, so the road is
    // 100 long and a placemark at 10 is met at 10 and again at 90.
    if (c.outAndBack) AddPoints(route->m_pLine, 50, 49.0, -1.0);
    for (const Place& p : c.places) PlaceAt(route, p.name, p.lonMilli, p.latMilli);
    const auto& sections = route->BuildSections();
    ASSERT_EQ(sections.size(), c.visits.size()) << c.name;
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(sections[i]->m_nVisit, c.visits[i]) << c.name << " section " << i;
      EXPECT_NEAR(sections[i]->EndDistance(), c.endDistance[i], 0.01) << c.name << " section " << i;
      EXPECT_EQ(sections[i]->m_nIndex, static_cast<int32_t>(i)) << c.name;
      EXPECT_EQ(sections[i]->m_pNext, i + 1 < sections.size() ? sections[i + 1].get() : nullptr) << c.name;
      EXPECT_EQ(sections[i]->m_pStart, i == 0 ? nullptr : sections[i - 1]->m_pEnd) << c.name;
    }
    // The cases share one project, so the route and its placemarks must go before the next case.
    // Each removal shortens the list, which is why the loop takes the front until none is left.
    project->RemoveRoute(route);
    while (!project->m_placeMarks.empty()) project->RemovePlaceMark(project->m_placeMarks.front().get());
  }
}

TEST_F(PlanSectionsTest, PlaceMarksSharingAPointMoveToTheNextFreeOne) {
  CPlanRoute* route = MakeRoute(project, 11);
  // A and B both lie nearest to point 5: A gets it and B moves on to 6. D lies nearest to point
  // 10, the road's last, which C holds, so it falls back to 9 and comes before C although it was
  // added later.
  CPlaceMark* a = PlaceAt(route, u"A", 5, 0.1);
  CPlaceMark* b = PlaceAt(route, u"B", 5, 0.2);
  CPlaceMark* c = PlaceAt(route, u"C", 10, 0);
  CPlaceMark* late = PlaceAt(route, u"D", 10, 0.1);
  const auto& order = route->GetPlaceMarks();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], a);
  EXPECT_EQ(order[1], b);
  EXPECT_EQ(order[2], late);  // no free point after the last one: the nearest free one before
  EXPECT_EQ(order[3], c);
  EXPECT_NEAR(b->m_dRouteDistance, 6 * kKmPerMilliDegree, 0.01);
  EXPECT_NEAR(late->m_dRouteDistance, 9 * kKmPerMilliDegree, 0.01);
}

TEST_F(PlanSectionsTest, ArrivalsAtTheDefaultSpeedAndShortSections) {
  struct Case {
    const char* name;
    int steps;      // road points after the first, 0.001 degree apart
    int startHour;  // -1: no start time stored
    int startMinute;
    int32_t arriveMin;
    int32_t travel;
    int32_t stored;
  };
  // The default speed works out at 15 km/h, or 4 minutes per km, so 90 steps of about 0.11 km take
  // 40 minutes. Past midnight the count runs on: 23:50 plus 40 minutes is 1470. The short road
  // shows ten minutes in its section while the route stores 0.
  const Case cases[] = {
      {"10 km from 09:00 by default", 90, -1, 0, 9 * 60 + 40, 40, 40},
      {"0.2 km takes ten minutes", 2, 8, 0, 8 * 60 + 10, 10, 0},
      {"over midnight", 90, 23, 50, 24 * 60 + 30, 40, 40},
  };
  for (const Case& c : cases) {
    CPlanRoute* route = MakeRoute(project, c.steps + 1, 0.0, c.steps == 2 ? 0.9 : 1.0);
    if (c.startHour >= 0) route->SetStartDateTime(2026, 3, 1, c.startHour, c.startMinute, 0);
    const auto& sections = route->BuildSections();
    ASSERT_EQ(sections.size(), 1u) << c.name;
    EXPECT_EQ(sections[0]->m_nArriveMin, c.arriveMin) << c.name;
    EXPECT_EQ(sections[0]->m_nTravelMin, c.travel) << c.name;
    EXPECT_EQ(route->GetArriveTime(), c.stored) << c.name;
    int32_t year, month, day, hour, minute, second;
    route->GetStartDateTime(year, month, day, hour, minute, second);
    EXPECT_GE(year, 2000) << c.name;
    project->RemoveRoute(route);
  }
}

TEST_F(PlanSectionsTest, ArrivalsOverSeveralDays) {
  CPlanRoute* route = MakeRoute(project, 121);
  route->SetStartDateTime(2026, 3, 1, 20, 0, 0);
  for (const auto& [name, lon] : {std::pair{u"P1", 30.0}, {u"P2", 60.0}, {u"P3", 90.0}}) {
    CPlaceMark* p = PlaceAt(route, name, lon);
    p->SetRestTime(0, 1500);  // 25 hours
  }
  // Each leg of 30 milli-degrees takes about 13 minutes. From minute 1200 the placemarks are
  // reached near 1213, 2726 and 4239, each followed by 1500 of rest, and the end near 5752, just
  // below the 5760 where a fifth day would begin.
  const auto& sections = route->BuildSections();
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0]->m_nStartMin, 20 * 60);
  for (size_t i = 0; i < sections.size(); ++i) {
    const CPlanSection& s = *sections[i];
    EXPECT_EQ(s.m_nRestMin, i < 3 ? 1500 : 0) << i;
    if (i > 0) {
      EXPECT_EQ(s.m_nStartMin, sections[i - 1]->m_nArriveMin + sections[i - 1]->m_nRestMin) << i;
    }
    EXPECT_EQ(s.m_nTravelMin, s.m_nArriveMin - s.m_nStartMin) << i;
    // About 3.3 km at 15 km/h; each interpolation step truncates to whole minutes.
    EXPECT_NEAR(s.m_nTravelMin, s.m_dDistance * 4.0, 1.5) << i;
  }
  // Three rests of 25 hours: the end is reached on the fourth day.
  EXPECT_GT(sections[3]->m_nArriveMin, 20 * 60 + 3 * 1500);
  EXPECT_EQ(sections[3]->m_nArriveMin / 1440, 3);
  // The stored arrivals are minutes after the start and are taken as fixed next time.
  EXPECT_EQ(route->GetArriveTime(), sections[3]->m_nArriveMin - 20 * 60);
  // Copied out first, so that the comparison does not read through sections once BuildSections has
  // run again.
  const int32_t arrive = sections[3]->m_nArriveMin;
  EXPECT_EQ(route->BuildSections()[3]->m_nArriveMin, arrive);
}

TEST_F(PlanSectionsTest, ArrivalInterpolatedTowardsTheNextFixedOne) {
  CPlanRoute* route = MakeRoute(project, 41);
  route->SetStartDateTime(2026, 3, 1, 6, 0, 0);
  CPlaceMark* middle = PlaceAt(route, u"M", 20);
  // Fixes the end 121 minutes after the start. M lies halfway, so its share is 60.5 minutes, cut
  // to 60, and the second leg gets the remaining 61.
  route->SetArriveTime(121);
  const auto& sections = route->BuildSections();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0]->m_nArriveMin, 6 * 60 + 60);
  EXPECT_EQ(middle->GetArriveTime(0), 60);
  EXPECT_EQ(sections[1]->m_nArriveMin, 6 * 60 + 121);
}

TEST_F(PlanSectionsTest, ManySectionsEachAtTheDefaultSpeed) {
  // 400 sections of about 1.1 km.
  CPlanRoute* route = MakeRoute(project, 801, 0.0, 5.0);
  route->SetStartDateTime(2026, 3, 1, 0, 0, 0);
  for (int i = 1; i < 400; ++i) {
    utWString_C name;
    Format(name, u"P%03d", i);
    PlaceAt(route, name.GetStr(), i * 10.0);
  }
  const auto& sections = route->BuildSections();
  ASSERT_EQ(sections.size(), 400u);
  for (size_t i = 0; i < sections.size(); ++i) {
    // Each section is cut to whole minutes by itself: 1.11 km gives 4.4 minutes, so 4. The lost
    // fractions are not carried forward, or some sections would show 5.
    ASSERT_EQ(sections[i]->m_nTravelMin, static_cast<int32_t>(sections[i]->m_dDistance * 4.0)) << i;
    if (i > 0) {
      ASSERT_EQ(sections[i]->m_nStartMin, sections[i - 1]->m_nArriveMin) << i;
    }
  }
}

TEST_F(PlanSectionsTest, ArrivalClockIsOnOrAfterTheDeparture) {
  CPlanRoute* route = MakeRoute(project, 11);
  route->SetStartDateTime(2026, 3, 1, 1, 0, 0);
  CPlanSection& section = *route->BuildSections()[0];
  struct Case {
    const char* name;
    int32_t startMin;
    int32_t hour;
    int32_t minute;
    int32_t expected;
  };
  // The clock time moves on by whole days until it is not before the start. Minute 3000 is 02:00
  // on the third day: 03:00 is still ahead and gives 3060, while 01:00 has passed and becomes
  // 4380.
  const Case cases[] = {
      {"same day", 600, 11, 0, 660},   {"equal stays", 600, 10, 0, 600}, {"next day", 1430, 0, 20, 1460},
      {"third day", 3000, 3, 0, 3060}, {"fourth day", 3000, 1, 0, 4380},
  };
  for (const Case& c : cases) {
    section.m_nStartMin = c.startMin;
    section.SetArriveClock(c.hour, c.minute);
    EXPECT_EQ(section.m_nArriveMin, c.expected) << c.name;
    // The route leaves at 01:00, minute 60, and its stored arrival counts from there.
    EXPECT_EQ(route->GetArriveTime(), c.expected - 60) << c.name;
  }
}

// Ground only beside the road (north of it); none on the road itself.
int32_t GroundBesideTheRoad(double, double latitude) { return latitude > 0.0001 ? 520 : kNoElevation; }

TEST_F(PlanSectionsTest, APlacemarkWithoutAHeightClimbsToTheGroundOrTheRouteAtItsPlace) {
  SetPlanElevationSource(GroundBesideTheRoad);
  CPlanRoute* route = MakeRoute(project, 11);
  std::vector<int32_t> heights;
  for (int i = 0; i < 11; ++i) heights.push_back(400 + 10 * i);
  route->FillElevations(heights);
  const double unset = kUnsetCoordinate;
  // Own height 300; no height on the road (the route's 440 there); no height beside it (ground 520).
  ASSERT_NE(project->AddPlaceMark(utWString_C(u"Own"), route, 0.0, 0.002, 300.0), nullptr);
  ASSERT_NE(project->AddPlaceMark(utWString_C(u"Road"), route, 0.0, 0.004, unset), nullptr);
  ASSERT_NE(project->AddPlaceMark(utWString_C(u"Ground"), route, 0.0005, 0.007, unset), nullptr);
  const auto& sections = route->BuildSections();
  SetPlanElevationSource(nullptr);
  ASSERT_EQ(sections.size(), 4u);
  // A climb is the height at the section's end less that at its start, so each placemark's height
  // enters two sections.
  const std::vector<int32_t> climbs = {300 - 400, 440 - 300, 520 - 440, 500 - 520};
  for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i]->m_nClimb, climbs[i]) << "section " << i;
}

}  // namespace

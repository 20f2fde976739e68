/*
 * Checks the texts shown for plans, routes and placemarks: a free name for a new project, and
 * labels that add a route's first and last point number or a placemark's letter to its name. The
 * label tests build a project through the fixture and compare whole strings.
 */
#include "carvello/PlanTreeTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "carvello/tests/PlanFixture.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

TEST(NewProjectName, TakesTheLowestFreeNumber) {
  struct Case {
    const char* name;
    std::set<std::u16string> taken;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"none taken", {}, u"New Project"},
      {"plain taken", {u"New Project"}, u"New Project2"},
      {"two taken", {u"New Project", u"New Project2"}, u"New Project3"},
      {"plain free again", {u"New Project2"}, u"New Project"},
      {"a gap", {u"New Project", u"New Project2", u"New Project4"}, u"New Project3"},
      {"numbers of removed plans", {u"New Project", u"New Project10"}, u"New Project2"},
  };
  for (const Case& c : cases) {
    // NewProjectName learns which names exist only through this callback. The plain name is tried
    // first and the numbers start at 2, so a gap at 3 is filled even when 4 is taken.
    const auto isTaken = [&c](const utWString_C& name) { return c.taken.count(Str(name)) > 0; };
    EXPECT_EQ(Str(NewProjectName(isTaken)), c.expected) << c.name;
    // Asking reserves nothing: as long as no project takes the name, the same one comes back.
    EXPECT_EQ(Str(NewProjectName(isTaken)), c.expected) << c.name << ": asked again";
  }
}

using PlanTreeTextsTest = PlanFixture;

TEST_F(PlanTreeTextsTest, RoutesAndPlaceMarksShowTheirLoggerPlaces) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
  CPlanRoute* route = MakeRoute(project, 5);
  route->SetName(utWString_C(u"Pass"));
  CPlaceMark* home = project->AddPlaceMark(utWString_C(u"Home"), nullptr, 0.0, 0.0, 0.0);
  EXPECT_EQ(Str(PlaceMarkItemText(home)), u"Home(A)");
  EXPECT_EQ(Str(RouteItemText(route)), u"Pass(1 - 5)");
}

TEST_F(PlanTreeTextsTest, RelabellingRenumbersOnceAndLabelsEachRouteAndPlaceMark) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
  for (int i = 0; i < 3; ++i) MakeRoute(project, 4, i * 10.0);
  project->AddPlaceMark(utWString_C(u"Hut"), nullptr, 0.0, 0.0, 0.0);
  project->NumberDevicePoints();
  std::vector<std::u16string> labels;
  std::vector<bool> staleWhenLabelled;
  // The flag is sampled inside the callback, because its value after the call would not show
  // whether the numbering was done before the first label.
  RelabelProjectItems(*project, [&](const void*, const utWString_C& text) {
    labels.push_back(Str(text));
    staleWhenLabelled.push_back(project->m_bRenumber);
  });
  // Each route has four points, and one number is left out between routes: 1 to 4, then 6 to 9.
  EXPECT_EQ(labels,
            (std::vector<std::u16string>{u"Route(1 - 4)", u"Route(6 - 9)", u"Route(11 - 14)", u"Hut(A)"}));
  EXPECT_EQ(staleWhenLabelled, (std::vector<bool>{false, false, false, false}))
      << "numbered before the first label, not again";
}

}  // namespace

/*
 * Checks the numbers that placemarks and route points get for the device, the labels made from
 * them and the mapping list written to a file. In name order the first four placemarks take the
 * slots A to D, later ones take numbers from 1, and the routes follow in their order. Numbers up
 * to 99 fit. Asking for a label or writing the list brings the numbering up to date, so the tests
 * change the plan and read the result without a separate call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carvello/CPlanProject.h"
#include "FileReplace.h"
#include "carvello/PlanDeviceLabels.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanMappingList.h"

namespace {

class PlanNumberingTest : public PlanFixture {
 protected:
  // Owned by g_planProjects, so nothing here deletes it.
  CPlanProject* project = nullptr;

  void SetUp() override { project = CreatePlanProject(g_planProjects, utWString_C(u"Trip")); }

  void AddPlaceMarks(int count) {
    for (int i = 1; i <= count; ++i) {
      utWString_C name;
      // The padding makes the order of the names equal the order of creation: P002 sorts before
      // P010, while P2 would sort after P10.
      Format(name, u"P%03d", i);
      project->AddPlaceMark(name, nullptr, 0.0, 0.0, 0.0);
    }
  }
};

// One number stays free before a route unless the route starts at 1. With six placemarks, two take
// numbers 1 and 2, so the first route of 10 points runs from 4 to 13 and the next of 5 from 15 to
// 19. A route without points reads 0 - 0 but still uses a number, so the route after it starts at
// 5.
TEST_F(PlanNumberingTest, NumbersOfPlaceMarksAndRoutes) {
  struct Case {
    const char* name;
    int placeMarks;
    std::vector<int> routePoints;
    std::vector<std::u16string> routeLabels;
    // One past the last number used, so 100 is the highest value that still fits and 101 is an
    // overflow.
    int32_t devicePoints;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"no placemarks", 0, {10}, {u"(1 - 10)"}, 11, CPlanProject::kNumberingOk},
      {"four placemarks start routes at 1", 4, {3}, {u"(1 - 3)"}, 4, CPlanProject::kNumberingOk},
      {"six placemarks and two routes",
       6,
       {10, 5},
       {u"(4 - 13)", u"(15 - 19)"},
       20,
       CPlanProject::kNumberingOk},
      {"a route without points takes one number",
       6,
       {0, 5},
       {u"(0 - 0)", u"(5 - 9)"},
       10,
       CPlanProject::kNumberingOk},
      {"99 route points fit", 0, {99}, {u"(1 - 99)"}, 100, CPlanProject::kNumberingOk},
      {"the 100th route point does not fit", 0, {100}, {u"(1 - 100)"}, 101, CPlanProject::kNumberingOverflow},
      {"103 placemarks fit", 103, {}, {}, 100, CPlanProject::kNumberingOk},
      {"the 104th placemark does not fit", 104, {}, {}, 101, CPlanProject::kNumberingOverflow},
  };
  // The cases share one project, which the loops at the end empty again, so each case starts its
  // count afresh.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddPlaceMarks(c.placeMarks);
    std::vector<CPlanRoute*> routes;
    for (int points : c.routePoints) routes.push_back(MakeRoute(project, points));
    EXPECT_EQ(project->NumberDevicePoints(), c.result);
    EXPECT_EQ(project->m_nDevicePoints, c.devicePoints);
    for (size_t i = 0; i < routes.size(); ++i)
      EXPECT_EQ(Text(GetRouteDeviceLabel(routes[i])), c.routeLabels[i]);
    // The result stays until the next change.
    EXPECT_EQ(project->NumberDevicePoints(), c.result);
    while (!project->m_routes.empty()) project->RemoveRoute(project->m_routes.front().get());
    while (!project->m_placeMarks.empty()) project->RemovePlaceMark(project->m_placeMarks.front().get());
  }
}

TEST_F(PlanNumberingTest, PlaceMarkLabels) {
  AddPlaceMarks(104);
  struct Case {
    int index;  // in name order, from 0
    bool parenthesised;
    const char16_t* label;
  };
  const Case cases[] = {
      {0, false, u"A"},  {3, false, u"D"},    {3, true, u"(D)"}, {4, false, u"1"},
      {4, true, u"(1)"}, {102, false, u"99"}, {103, false, u""}, {103, true, u""},
  };
  for (const Case& c : cases) {
    // Past the four slots the number is the index less 3: index 102 gives 99, the last label.
    // Index 103 gets number 100, which has no label, and then the parentheses are left out too.
    CPlaceMark* placeMark = project->m_placeMarks[static_cast<size_t>(c.index)].get();
    EXPECT_EQ(Text(GetPlaceMarkDeviceLabel(placeMark, c.parenthesised)), c.label) << c.index;
  }
  EXPECT_EQ(project->m_placeMarks[103]->m_nDeviceNo, 100);
  EXPECT_EQ(project->m_placeMarks[103]->m_nDeviceSlot, CPlaceMark::kNoSlot);
  EXPECT_EQ(project->NumberDevicePoints(), CPlanProject::kNumberingOverflow);
  EXPECT_TRUE(GetPlaceMarkDeviceLabel(nullptr, true).IsEmpty());
  EXPECT_TRUE(GetRouteDeviceLabel(nullptr).IsEmpty());
}

TEST_F(PlanNumberingTest, NumberingFollowsNameOrderAndChanges) {
  for (const char16_t* name : {u"e", u"d", u"c", u"b", u"a"})
    project->AddPlaceMark(utWString_C(name), nullptr, 0, 0, 0);
  // Taken while the list is still in the order of adding. The first label sorts the list, which
  // moves "e" from first to fifth place and puts "a" at the front, the one removed below. "e" then
  // moves up to the fourth slot.
  CPlaceMark* e = project->m_placeMarks[0].get();
  EXPECT_EQ(Text(GetPlaceMarkDeviceLabel(e, false)), u"1");
  project->RemovePlaceMark(project->m_placeMarks[0].get());  // "a"
  EXPECT_EQ(Text(GetPlaceMarkDeviceLabel(e, false)), u"D");
}

}  // namespace

namespace {

TEST_F(PlanNumberingTest, MappingListOfTheExample) {
  for (const char16_t* name : {u"P1", u"P2", u"P3", u"P4", u"P5", u"Z\u00fcrich"})
    project->AddPlaceMark(utWString_C(name), nullptr, 0, 0, 0);
  MakeRoute(project, 10)->SetName(utWString_C(u"R1"));
  CPlanRoute* r2 = MakeRoute(project, 5);
  r2->SetName(utWString_C(u"R2"));
  // A description gets a line of its own below its route; R1 has none and gets no empty line.
  r2->SetDescription(utWString_C(u"coast road"));
  const std::filesystem::path file = tempPath() / "mapping.txt";
  EXPECT_EQ(WriteMappingList(*project, file), kMappingListOk);
  EXPECT_EQ(ReadUtf16(file),
            u"Mapping List\r\n\r\nA : P1\r\nB : P2\r\nC : P3\r\nD : P4\r\n1 : P5\r\n2 : Z\u00fcrich\r\n\r\n"
            u"(4 ~ 13) : R1\r\n(15 ~ 19) : R2\r\ncoast road\r\n\r\n");
  // The file starts with the byte order mark of little-endian UTF-16.
  EXPECT_EQ(testsupport::TempDir::readFile(file).substr(0, 2), "\xff\xfe");
  EXPECT_EQ(project->m_nDevicePoints, 20);
}

TEST_F(PlanNumberingTest, MappingListReportsOverflowAndFileErrors) {
  AddPlaceMarks(104);
  const std::filesystem::path file = tempPath() / "mapping.txt";
  // An overflow is reported but the list is still written, with nothing before the colon for the
  // placemark that got no label.
  EXPECT_EQ(WriteMappingList(*project, file), kMappingListOverflow);
  EXPECT_NE(ReadUtf16(file).find(u"\r\n : P104\r\n"), std::u16string::npos);
  // The parent folder does not exist, so the write must fail and report the file and the system's
  // error.
  const std::filesystem::path nowhere = tempPath() / "no" / "mapping.txt";
  FileReplaceResult written;
  EXPECT_EQ(WriteMappingList(*project, nowhere, &written), kMappingListFileError);
  EXPECT_EQ(written.file, nowhere);
  EXPECT_EQ(written.error, std::errc::no_such_file_or_directory);
}

}  // namespace

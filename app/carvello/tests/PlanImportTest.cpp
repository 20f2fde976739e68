/*
 * Checks that GPX files, KML files and zip packages turn into routes and placemarks of a plan, and
 * that input yielding neither is refused. A test writes or copies its input into the temporary
 * workspace, calls an import, then reads back the returned routes together with the plan they
 * joined. Several tests loop over a table of cases and put the case name or file into the failure
 * message. The two tests of big files also send the same data down a second path, which stores the
 * points first and thins them afterwards, and require both results to agree.
 */
#include "carvello/PlanImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "carvello/CarvelloStrings.h"
#include "ImportXmlTrackFile.h"
#include "LoggerTrackBuilding.h"
#include "ParamLogTrackBuilder.h"
#include "carvello/PlanFields.h"
#include "carvello/tests/PlanFixture.h"
#include "TrackTestProject.h"
#include "ZipTestArchive.h"
#include "carvello/vrkKMLReader.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

// Gives each test an empty plan "Trip". The base fixture's constructor has already opened the
// workspace project when SetUp runs, which plan creation relies on. The pointer is only borrowed:
// the plan lives in g_planProjects, which the base destructor clears.
class PlanImportTest : public PlanFixture {
 protected:
  CPlanProject* project = nullptr;
  void SetUp() override { project = CreatePlanProject(g_planProjects, utWString_C(u"Trip")); }

  // Copies under a new name because routes can be named after the file's title. copy_file throws
  // when the target exists, so within one test each `as` has to be different.
  std::filesystem::path Copy(const char* file, const char* as) {
    const std::filesystem::path target = tempPath() / as;
    std::filesystem::copy_file(testsupport::testData(file), target);
    return target;
  }
  // Opening the stream truncates an existing file, so a loop may reuse one name for case after
  // case. The temporary stream closes at the end of the statement, so the text is on disk before
  // the path is returned.
  std::filesystem::path Write(const char* name, const std::string& text) {
    const std::filesystem::path path = tempPath() / name;
    std::ofstream(path) << text;
    return path;
  }
};

// The routes take the file's title; the waypoints become free placemarks.
TEST_F(PlanImportTest, GpxRoutesNamedByFileTitle) {
  struct Case {
    const char* file;
    const char* as;
    size_t routes;
    const char16_t* name;
    std::vector<std::u16string> placeMarks;
  };
  const Case cases[] = {
      {"gpx/gpx_subsecond-sample.gpx", "Alps.gpx", 1, u"Alps", {}},
      {"gpx/bike_gpx.gpx", "Evening ride.gpx", 1, u"Evening ride", {u"LAP001", u"LAP002"}},
      {"gpx/height.gpx", "height.gpx", 1, u"height", {}},
  };
  for (const Case& c : cases) {
    // A plan of its own for each case, so that the placemarks collected below come from this file
    // alone.
    CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Target"));
    std::vector<CPlanRoute*> routes;
    ASSERT_TRUE(ImportGpxPlan(Copy(c.file, c.as), *target, routes)) << c.file;
    ASSERT_EQ(routes.size(), c.routes) << c.file;
    for (CPlanRoute* route : routes) {
      EXPECT_EQ(Text(route->GetName()), c.name) << c.file;
      // The plan route, its line and its along-road line each carry a name, and all three must
      // agree.
      EXPECT_EQ(Text(vrkLine::GetName(route->m_pLine)), c.name) << c.file;
      EXPECT_EQ(Text(vrkLine::GetName(route->m_pAlongRoadLine)), c.name) << c.file;
      EXPECT_GT(Points(route->m_pLine), 1) << c.file;
    }
    std::vector<std::u16string> placeMarks;
    for (const auto& placeMark : target->m_placeMarks) {
      EXPECT_EQ(placeMark->m_pRoute, nullptr) << c.file;
      placeMarks.push_back(Text(placeMark->GetName()));
    }
    EXPECT_EQ(placeMarks, c.placeMarks) << c.file;
  }
}

TEST_F(PlanImportTest, TrackPointsWithoutAValidPositionAreLeftOutAndCounted) {
  struct Case {
    const char* name;
    const char* points;
    int kept;
    int32_t invalid;
  };
  // In the second case latitude 95 lies beyond 90 and the third point has no longitude, so the
  // first and fourth points stay: 2 kept, 2 counted as invalid. In the third case the waypoint's
  // latitude of 200 must not raise the count, which covers track points only.
  const Case cases[] = {
      {"all valid", "<trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"46.2\" lon=\"14.6\"/>", 2, 0},
      {"latitude out of range and longitude missing",
       "<trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"95\" lon=\"14.5\"/><trkpt lat=\"46.2\"/>"
       "<trkpt lat=\"46.3\" lon=\"14.7\"/>",
       2, 2},
      {"a bad waypoint is no route point",
       "<trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"46.2\" lon=\"14.6\"/>", 2, 0},
  };
  for (const Case& c : cases) {
    // The case name is more than a label here: the word "waypoint" in it adds the bad waypoint to
    // the file, so renaming a case can change what it tests.
    const std::string waypoint = std::string(c.name).find("waypoint") != std::string::npos
                                     ? "<wpt lat=\"200\" lon=\"14.5\"><name>W</name></wpt>"
                                     : "";
    const std::filesystem::path path =
        Write("points.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\">" + waypoint +
                                "<trk><trkseg>" + c.points + "</trkseg></trk></gpx>");
    std::vector<CPlanRoute*> routes;
    // Starts at a value no case expects, so an import that never wrote the count would fail even
    // where 0 is right.
    int32_t invalid = -1;
    ASSERT_TRUE(ImportGpxPlan(path, *project, routes, LoggerProgress(), nullptr, &invalid)) << c.name;
    ASSERT_EQ(routes.size(), 1u) << c.name;
    EXPECT_EQ(Points(routes[0]->m_pLine), c.kept) << c.name;
    EXPECT_EQ(invalid, c.invalid) << c.name;
  }
}

// The one read of the import tells whether the file holds routes, which it leaves out.
TEST_F(PlanImportTest, AGpxImportTellsOfTheRoutesItLeftOut) {
  const std::string track =
      "<trk><trkseg><trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"46.2\" lon=\"14.6\"/></trkseg></trk>";
  struct Case {
    const char* name;
    std::string body;
    bool routesLeftOut;
  };
  const Case cases[] = {
      {"no route", track, false},
      {"a route after the track", track + "<rte><rtept lat=\"46.1\" lon=\"14.5\"/></rte>", true},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path =
        Write("routes.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\">" + c.body + "</gpx>");
    std::vector<CPlanRoute*> routes;
    // Starts as the opposite of the expected answer, so the check passes only if the import sets
    // the flag, to false as well as to true.
    bool routesLeftOut = !c.routesLeftOut;
    ASSERT_TRUE(ImportGpxPlan(path, *project, routes, LoggerProgress(), nullptr, nullptr, &routesLeftOut))
        << c.name;
    EXPECT_EQ(routes.size(), 1u) << c.name;
    EXPECT_EQ(routesLeftOut, c.routesLeftOut) << c.name;
  }
}

TEST_F(PlanImportTest, GpxWithoutTrackIsAFailure) {
  struct Case {
    const char* name;
    std::filesystem::path path;
  };
  const Case cases[] = {
      {"missing file", tempPath() / "missing.gpx"},
      {"not XML", Write("bad.gpx", "no xml")},
      {"no track", Write("empty.gpx", "<gpx version=\"1.1\" creator=\"t\"/>")},
  };
  for (const Case& c : cases) {
    std::vector<CPlanRoute*> routes;
    EXPECT_FALSE(ImportGpxPlan(c.path, *project, routes)) << c.name;
    EXPECT_TRUE(routes.empty()) << c.name;
  }
  // Checked on the plan itself after all cases, since an empty result list alone would not show
  // that nothing was added to it.
  EXPECT_TRUE(project->m_routes.empty());
}

// Untimed tracks of these lengths; the first two wind (their levels spread over many values), the
// others run straight with a few bends.
std::string BigRoutes(const std::vector<int>& lengths) {
  std::ostringstream gpx;
  // The default of six significant digits would leave latitudes such as 46.0123 only four decimals
  // and flatten the fine winding; ten digits leave eight.
  gpx.precision(10);
  gpx << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">";
  for (size_t track = 0; track < lengths.size(); ++track) {
    gpx << "<trk><trkseg>";
    for (int i = 0; i < lengths[track]; ++i) {
      // The winding tracks add a slow wave of 0.02 degrees and a quick one of 0.003. The others
      // jump by 0.01 degrees at every 40th point: with 99 points, indexes 0 to 39 lie at 0, 40 to
      // 79 at 0.01 and 80 to 98 at 0 again. Adding the track index to the latitude keeps the
      // tracks a degree apart.
      const double wind =
          track < 2 ? 0.02 * std::sin(i * 0.013) + 0.003 * std::sin(i * 0.41) : (i / 40 % 2) * 0.01;
      gpx << "<trkpt lat=\"" << 46.0 + track + wind << "\" lon=\"" << 7.0 + i * 2e-5 << "\"><ele>"
          << 500 + i % 97 << "</ele></trkpt>";
    }
    gpx << "</trkseg></trk>";
  }
  gpx << "</gpx>";
  return gpx.str();
}

// A big GPX file comes in thinned as its lines are read: the saved project grows by the kept points
// alone, not by rows of the points thinned away, and the routes are those that storing every point
// and thinning the routes as they join the plan gives. The longest line has more leaf ends (points
// of level 0) than a plan keeps, so that the points holding its shape are picked among them; the
// next one is thinned by its levels alone.
TEST_F(PlanImportTest, ABigRouteIsThinnedBeforeItIsStored) {
  // The last two lengths lie on either side of the limit: 150 points must be thinned, while 99
  // still fit and stay as they are.
  const std::vector<int> lengths = {52000, 20000, 150, 99};
  const std::filesystem::path file = Write("big.gpx", BigRoutes(lengths));
  const std::filesystem::path stored = tempPath() / "ws" / "plannerPrj" / "oxuser.poi";
  // Saving first puts the plan created in SetUp into the file, so the growth measured later
  // belongs to the import. The second save is needed for the same reason: the size on disk is
  // compared, not the state in memory.
  ASSERT_EQ(mgr.SaveProject(), 0);
  const uintmax_t before = std::filesystem::file_size(stored);
  std::vector<CPlanRoute*> routes;
  ASSERT_TRUE(ImportGpxPlan(file, *project, routes));
  ASSERT_EQ(routes.size(), lengths.size());
  int32_t kept = 0;
  for (CPlanRoute* route : routes) kept += Points(route->m_pLine);
  ASSERT_EQ(mgr.SaveProject(), 0);
  // A waypoint and its log record take well under 300 bytes of the file; pages of the new lines,
  // styles and fields come on top.
  EXPECT_LE(std::filesystem::file_size(stored), before + static_cast<uintmax_t>(kept) * 300 + 64 * 1024)
      << kept << " points kept";

  // Every point stored first, then thinned as the routes join another plan.
  CPlanProject* whole = CreatePlanProject(g_planProjects, utWString_C(u"Whole"));
  LogPointList points(false);
  ASSERT_EQ(ImportXmlTrackFile(file.u16string().c_str(), points, 0, nullptr), 0);
  utList_C<vrkLine_C*> lines;
  ParamLogTrackBuilder builder(*Store(), PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType"), lines);
  // BigRoutes writes no times, so the builder has to be told to take points without them.
  builder.AcceptUntimedPoints();
  LoggerProgress progress;
  ASSERT_EQ(builder.BuildTracks(points, progress), 0);
  // GetNext moves the position on as it returns the line, which is why the loop header has no
  // step.
  for (utListNode_S* position = lines.GetHeadPosition(); position;)
    whole->CreateRouteForLine(false, utList_C<vrkLine_C*>::GetNext(position));
  ASSERT_EQ(whole->m_routes.size(), routes.size());
  for (size_t i = 0; i < routes.size(); ++i) {
    const CPlanRoute& expected = *whole->m_routes[i];
    EXPECT_EQ(StoredTrackPoints(routes[i]->m_pLine), StoredTrackPoints(expected.m_pLine)) << i;
    EXPECT_EQ(routes[i]->m_nPointsBeforeThinning, expected.m_nPointsBeforeThinning) << i;
    // The count before thinning is recorded only for a route that was thinned: 52000, 20000 and
    // 150 for the first three, 0 for the one with 99 points.
    EXPECT_EQ(routes[i]->m_nPointsBeforeThinning, lengths[i] > 99 ? lengths[i] : 0) << i;
    EXPECT_EQ(Text(routes[i]->GetName()), u"big") << i;
  }
  // The first route fills the limit exactly because points are picked up to it; the second,
  // thinned by whole levels, ends below it.
  EXPECT_EQ(Points(routes[0]->m_pLine), 99);
  EXPECT_LT(Points(routes[1]->m_pLine), 99);
}

// A KML line string goes the same way.
TEST_F(PlanImportTest, ABigKmlLineIsThinnedBeforeItIsStored) {
  std::ostringstream kml;
  kml.precision(10);
  kml << "<kml><Placemark><name>Long</name><LineString><coordinates>";
  for (int i = 0; i < 5000; ++i) kml << 7.0 + i * 2e-5 << "," << 46.0 + 0.02 * std::sin(i * 0.013) << ",500 ";
  kml << "</coordinates></LineString></Placemark></kml>";
  const std::filesystem::path file = Write("long.kml", kml.str());
  std::vector<CPlanRoute*> routes;
  ASSERT_TRUE(ImportKmlPlan(*project, file, routes));
  ASSERT_EQ(routes.size(), 1u);
  // Of the 5000 points only the kept ones ever became waypoints.
  EXPECT_EQ(Store()->GetStore()->GetDB()->GetTable(kVrkWP)->GetHighest(), Points(routes[0]->m_pLine));

  CPlanProject* whole = CreatePlanProject(g_planProjects, utWString_C(u"Whole"));
  LogPointList points(false);
  ASSERT_EQ(vrkKMLReader_C().ReadFile(file.u16string().c_str(), points), 0);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(
      ImportLoggerTracks(*Store(), PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType"), points, lines),
      0);
  // A single line is required before GetHead, so that the comparison covers the whole track and
  // not a piece of it.
  ASSERT_EQ(lines.GetCount(), 1);
  const CPlanRoute& expected = *whole->CreateRouteForLine(false, lines.GetHead());
  EXPECT_EQ(StoredTrackPoints(routes[0]->m_pLine), StoredTrackPoints(expected.m_pLine));
  EXPECT_EQ(routes[0]->m_nPointsBeforeThinning, 5000);
  EXPECT_EQ(Text(routes[0]->GetName()), u"Long");
}

TEST_F(PlanImportTest, KmlRoutesAndFreePlaceMarks) {
  struct Case {
    const char* file;
    size_t routes;
    size_t placeMarks;
    const char16_t* firstPlaceMark;
  };
  // A null first name skips the name check for that file. The first file has placemarks but no
  // line, and the import must still succeed with no routes.
  const Case cases[] = {
      {"kml/kml-points.kml", 0, 9, u"GCEBB"},
      {"kml/gpx_garmin_extensions-kml_track.kml", 2, 9, nullptr},
  };
  for (const Case& c : cases) {
    CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"K"));
    std::vector<CPlanRoute*> routes;
    ASSERT_TRUE(ImportKmlPlan(*target, testsupport::testData(c.file), routes)) << c.file;
    EXPECT_EQ(routes.size(), c.routes) << c.file;
    EXPECT_EQ(target->m_routes.size(), c.routes) << c.file;
    ASSERT_EQ(target->m_placeMarks.size(), c.placeMarks) << c.file;
    for (const auto& placeMark : target->m_placeMarks) EXPECT_EQ(placeMark->m_pRoute, nullptr) << c.file;
    if (c.firstPlaceMark) {
      EXPECT_EQ(Text(target->m_placeMarks[0]->GetName()), c.firstPlaceMark) << c.file;
    }
  }
}

// Routes take their placemark's name, else the file's title; gx:Track paths are routes too, and
// positions that are not numbers are left out.
TEST_F(PlanImportTest, KmlRoutesAreNamedAndHoldOnlyNumbers) {
  std::vector<CPlanRoute*> routes;
  ASSERT_TRUE(ImportKmlPlan(*project, Copy("kml/lake-tour.kml", "Zurich lake.kml"), routes));
  struct Expected {
    const char16_t* name;
    int points;
  };
  // The third name is the title of the copied file, given to a route whose placemark has none; the
  // other names come from the placemarks.
  const Expected expected[] = {{u"BELLEVUE", 4}, {u"Quai", 3}, {u"Zurich lake", 3}, {u"Morning walk", 3}};
  ASSERT_EQ(routes.size(), std::size(expected));
  for (size_t i = 0; i < routes.size(); ++i) {
    EXPECT_EQ(Text(routes[i]->GetName()), expected[i].name) << i;
    EXPECT_EQ(Points(routes[i]->m_pLine), expected[i].points) << i;
    // A position that is not a number would carry through into the summed length, so a finite,
    // positive distance shows that none got in.
    const double km = vrkLine::GetTotalDistance(routes[i]->m_pLine);
    EXPECT_TRUE(std::isfinite(km) && km > 0.0) << i << ": " << km;
  }
  ASSERT_EQ(project->m_placeMarks.size(), 2u);
  EXPECT_EQ(Text(project->m_placeMarks[0]->GetName()), u"Ferry pier");
}

TEST_F(PlanImportTest, KmlLineStringsStayApartWithAltitudes) {
  std::vector<CPlanRoute*> routes;
  ASSERT_TRUE(ImportKmlPlan(*project,
                            Write("two.kml",
                                  "<kml><Placemark><LineString><coordinates>1,2,10 1.1,2,20"
                                  "</coordinates></LineString></Placemark><Placemark><LineString>"
                                  "<coordinates>3,4,30 3.1,4,40 3.2,4</coordinates></LineString>"
                                  "</Placemark></kml>"),
                            routes));
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(Points(routes[0]->m_pLine), 2);
  EXPECT_EQ(Points(routes[1]->m_pLine), 3);
  vrkWayPoint_C* last = vrkLine::GetLastWayPoint(routes[1]->m_pLine);
  ASSERT_NE(last, nullptr);
  // "3.2,4" has no altitude of its own and takes none from the tuple before it.
  EXPECT_EQ(last->alt, kUnsetCoordinate);
  // The point before does have an altitude, 40, which shows that the unset value belongs to the
  // last tuple alone and altitudes are not dropped for the whole line.
  vrkWayPoint_C* before = vrkWayPoint::GetPrev(last, -1);
  ASSERT_NE(before, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(before->alt), 40.0f);
}

TEST_F(PlanImportTest, KmlFailuresAddNothing) {
  struct Case {
    const char* name;
    std::filesystem::path path;
  };
  // In the last case each of the three tuples has one coordinate that is "nan" or "inf". Number
  // parsers commonly accept these words, so they must be rejected as positions; no point is then
  // left and the import fails despite well-formed XML.
  const Case cases[] = {
      {"not a KML document", Write("a.kml", "<gpx><Placemark/></gpx>")},
      {"not XML", Write("b.kml", "<kml>")},
      {"missing", tempPath() / "missing.kml"},
      {"no usable position", Write("c.kml", "<kml><Placemark><name>X</name><LineString><coordinates>nan,1 "
                                            "1,nan inf,2</coordinates></LineString></Placemark></kml>")},
  };
  for (const Case& c : cases) {
    std::vector<CPlanRoute*> routes;
    EXPECT_FALSE(ImportKmlPlan(*project, c.path, routes)) << c.name;
  }
  EXPECT_TRUE(project->m_routes.empty());
  EXPECT_TRUE(project->m_placeMarks.empty());
}

TEST_F(PlanImportTest, PlanPackages) {
  const std::string gpx =
      testsupport::TempDir::readFile(testsupport::testData("gpx/gpx_subsecond-sample.gpx"));
  struct Case {
    const char* name;
    std::vector<ziptest::Item> items;
    bool result;
    size_t routes;
  };
  const Case cases[] = {
      {"package of one GPX", {ziptest::Item("project1.gpx", gpx)}, true, 1},
      {"package of a GPX without track", {ziptest::Item("project2.gpx", "<gpx/>")}, false, 0},
      {"empty package", {}, false, 0},
      {"entry leaving the folder", {ziptest::Item("../evil.gpx", gpx)}, false, 0},
  };
  for (const Case& c : cases) {
    CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"P"));
    const std::filesystem::path package = tempPath() / "package.gpz";
    // The same package path serves each case, so the previous archive is removed first; remove
    // does not fail when there is none yet.
    std::filesystem::remove(package);
    ASSERT_TRUE(ziptest::Write(package, c.items)) << c.name;
    EXPECT_EQ(ImportPlanPackage(package, *target), c.result) << c.name;
    EXPECT_EQ(target->m_routes.size(), c.routes) << c.name;
  }
  // From a folder directly below the temporary one, "../evil.gpx" would lead here, so the refused
  // entry must not have left a file in this place.
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "evil.gpx"));
  CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Q"));
  EXPECT_FALSE(ImportPlanPackage(tempPath() / "missing.gpz", *target));
  EXPECT_FALSE(ImportPlanPackage(Write("notzip.gpz", "plain text"), *target));
}

}  // namespace

/*
 * Exports plan projects as GPX, KML and packages and checks the results with tools independent of
 * the exporter: schema validation, gpsbabel and unzip. The project's own importers then bring the
 * files back for comparison. Each test starts with a project named "Trip" and an elevation source
 * that derives the height from the longitude, so positions and heights can be computed in advance.
 * An export first looks up the elevations, then turns the progress window's title to "Save to
 * file" and only then writes; two tests hook into that moment through Qt event filters.
 */
#include "carvello/PlanExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include "CPDlg.h"
#include "OutsideTools.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanImport.h"
#include "carvello/PlannerWorkspace.h"
#include "QtAppTest.h"
#include "utUtf8Text.h"
#include "vrkPOIOps.h"
#include "vrkPageEscape.h"

namespace {

namespace fs = std::filesystem;

// EXCHANGE_SCHEMA_DIR has to be defined as a string by the build.
const std::string kGpxSchema = std::string(EXCHANGE_SCHEMA_DIR) + "/gpx11.xsd";
const std::string kKmlSchema = std::string(EXCHANGE_SCHEMA_DIR) + "/ogckml22.xsd";

// Altitude of the fake elevation tiles: 100 m plus 1 m per milli-degree of longitude.
int32_t FakeElevation(double longitude, double) {
  // Rounding matters because a product such as longitude * 1000 can land just below a whole
  // number, and a plain cast would then lose a metre. Longitude 0.042 gives 142.
  return 100 + static_cast<int32_t>(std::lround(longitude * 1000));
}

// The application object the progress window needs.
struct GuiApp : testsupport::QtAppTest {
  using QtAppTest::app;
};

// An expected line point, in degrees and metres.
struct Point {
  double lat;
  double lon;
  double ele;
};

// The elevation source is set by a free function and outlives the fixture object, so the
// constructor installs the fake and the destructor takes it out again before another test runs.
// The application object is made first, because an export opens a progress window.
class PlanExportTest : public PlanFixture {
 protected:
  PlanExportTest() {
    GuiApp::app();
    SetPlanElevationSource(FakeElevation);
    project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  }
  ~PlanExportTest() override { SetPlanElevationSource(nullptr); }

  // The points a route line gets: longitudes first, first + 1, ... milli-degrees, all with a
  // display level.
  static std::vector<Point> Expected(int count, double firstMilli) {
    // Expected(3, 20.0) gives longitudes 0.020, 0.021 and 0.022 with altitudes 120, 121 and 122,
    // all at latitude 0. The altitudes follow the same rule as FakeElevation.
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
      const double milli = firstMilli + i;
      points.push_back({0.0, milli / 1000.0, 100.0 + milli});
    }
    return points;
  }

  // Reads the file back with gpsbabel ("-t", "-r" or "-w").
  UnicsvTable ReadBack(const std::string& selection, const std::string& format, const fs::path& file) {
    const std::string output = (tempPath() / "back.csv").string();
    const OutsideResult result = GpsbabelToUnicsv(selection, format, file.string(), output);
    // EXPECT is needed here: the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(result.exitCode, 0) << file;
    return ParseUnicsv(result.output);
  }

  static void ExpectPoints(const UnicsvTable& table, const std::vector<Point>& points, bool withAltitude,
                           const std::string& what) {
    // A wrong count ends this helper before it reads cells that do not exist; the calling test
    // goes on.
    ASSERT_EQ(table.rows.size(), points.size()) << what;
    for (size_t i = 0; i < points.size(); ++i) {
      // A millionth of a degree is about 0.1 m, far finer than the 0.001 degrees between
      // neighbouring points.
      EXPECT_NEAR(std::stod(table.Cell(i, "Latitude")), points[i].lat, 1e-6) << what << " point " << i;
      EXPECT_NEAR(std::stod(table.Cell(i, "Longitude")), points[i].lon, 1e-6) << what << " point " << i;
      if (withAltitude) {
        EXPECT_NEAR(std::stod(table.Cell(i, "Altitude")), points[i].ele, 0.01) << what << " point " << i;
      }
    }
  }

  // An along-road route (its own line far from its along-road line), a plain route, a placemark
  // on the first route and a free placemark with a description and a type.
  void BuildPlan() {
    // Each route has a decoy on the line that is not active. Here the along-road line counts, with
    // 4 points from 0.000, while the route's own line starts at 0.500; for the plain route it is
    // the reverse, 3 points from 0.020 against a decoy from 0.700. An export that picks the wrong
    // line differs in both count and position.
    CPlanRoute* alongRoad = project->CreateRoute(true);
    ASSERT_NE(alongRoad, nullptr);
    alongRoad->SetName(utWString_C(u"Coast"));
    AddPoints(alongRoad->m_pLine, 2, 500.0, 1.0, 3);
    AddPoints(alongRoad->m_pAlongRoadLine, 4, 0.0, 1.0, 3);
    CPlanRoute* plain = project->CreateRoute(false);
    ASSERT_NE(plain, nullptr);
    plain->SetName(utWString_C(u"Hills"));
    AddPoints(plain->m_pLine, 3, 20.0, 1.0, 5);
    AddPoints(plain->m_pAlongRoadLine, 2, 700.0, 1.0, 5);
    // The placemark sits exactly on the third point of the active line, so it has to be told from
    // the vertex by more than its position.
    CPlaceMark* onRoute = project->AddPlaceMark(utWString_C(u"Harbour"), alongRoad, 0.0, 0.002, 0.0);
    ASSERT_NE(onRoute, nullptr);
    onRoute->SetDescription(utWString_C(u"On the route"));
    onRoute->SetTypeCode(2);
    CPlaceMark* free = project->AddPlaceMark(utWString_C(u"Lookout"), nullptr, 0.25, 0.5, 30.0);
    ASSERT_NE(free, nullptr);
    // The ampersand has to be escaped in the file and come back as a plain character.
    free->SetDescription(utWString_C(u"View & cake"));
    free->SetTypeCode(7);
  }

  // BuildPlan's placemarks as the only points of the table: the one on a route, then the free one.
  // A KML description is HTML, which its viewer shows as the text.
  static void ExpectThePlaceMarksAlone(const UnicsvTable& table, const std::string& what, bool htmlDescriptions) {
    // The plan has 7 line points as well; if they were exported as waypoints too, there would be
    // more than 2 rows.
    ASSERT_EQ(table.rows.size(), 2u) << what << ": the vertices are none";
    const struct {
      const char* name;
      const char* description;
      double latitude;
      double longitude;
    } marks[] = {{"Harbour", "On the route", 0.0, 0.002}, {"Lookout", "View & cake", 0.25, 0.5}};
    for (size_t i = 0; i < std::size(marks); ++i) {
      EXPECT_EQ(table.Cell(i, "Name"), marks[i].name) << what;
      std::u16string html;
      // The expected HTML text is built with vrkPageEscape, so the comparison covers the placing
      // of the description and its XML encoding, not the HTML escaping itself.
      vrkPageEscape::AppendHtmlText(html, utFromUtf8(marks[i].description).c_str());
      EXPECT_EQ(table.Cell(i, "Description"), htmlDescriptions ? utToUtf8(html) : marks[i].description) << what;
      EXPECT_NEAR(std::stod(table.Cell(i, "Latitude")), marks[i].latitude, 1e-6) << what << " " << marks[i].name;
      EXPECT_NEAR(std::stod(table.Cell(i, "Longitude")), marks[i].longitude, 1e-6) << what << " " << marks[i].name;
    }
  }

  // The points of BuildPlan's active lines in route order.
  static std::vector<Point> PlanLinePoints() {
    // Four points of "Coast" come first, then three of "Hills", in the order in which the routes
    // were created. gpsbabel's table lists them as one run of 7 rows.
    std::vector<Point> points = Expected(4, 0.0);
    const std::vector<Point> plain = Expected(3, 20.0);
    points.insert(points.end(), plain.begin(), plain.end());
    return points;
  }

  fs::path Out(const char* name) const { return tempPath() / name; }

  CPlanProject* project = nullptr;
};

TEST_F(PlanExportTest, GpxHoldsTheActiveLinesAndThePlaceMarks) {
  BuildPlan();
  const fs::path file = Out("trip.gpx");
  ASSERT_EQ(ExportPlanProjectToFile(*project, file, kPlanExportGpx), PlanExportResult::kWritten);
  EXPECT_EQ(ValidateWithSchema(kGpxSchema, file.string()).exitCode, 0);

  // The true asks for altitudes as well: the GPX file must carry the looked-up heights.
  ExpectPoints(ReadBack("-t", "gpx", file), PlanLinePoints(), true, "tracks");

  ExpectThePlaceMarksAlone(ReadBack("-w", "gpx", file), "waypoints", false);

  const std::string text = testsupport::TempDir::readFile(file);
  EXPECT_NE(text.find("<name><![CDATA[Coast]]></name>"), std::string::npos);
  EXPECT_NE(text.find("<name><![CDATA[Hills]]></name>"), std::string::npos);
  // The code 7 belongs to "Lookout". It is looked for in the raw text, since the table read back
  // is only compared by name, description and position.
  EXPECT_NE(text.find(">7</extType>"), std::string::npos) << "the type travels as an extension";
}

// The placemarks, also the one on a route, are named placemarks of the file; the route vertices are
// none.
TEST_F(PlanExportTest, KmlHoldsTheRoutesAndThePlaceMarks) {
  BuildPlan();
  const fs::path file = Out("trip.kml");
  ASSERT_EQ(ExportPlanProjectToFile(*project, file, kPlanExportKml), PlanExportResult::kWritten);
  EXPECT_EQ(ValidateWithSchema(kKmlSchema, file.string()).exitCode, 0);

  // Altitudes are not compared for KML, only the positions of the line points.
  ExpectPoints(ReadBack("-t", "kml", file), PlanLinePoints(), false, "line strings");
  ExpectThePlaceMarksAlone(ReadBack("-w", "kml", file), "placemarks", true);
}

// A line read from a KML file has no times; its export dates none of its points.
TEST_F(PlanExportTest, KmlOfAnUntimedLineHoldsNoTime) {
  const fs::path source = Out("line.kml");
  std::ofstream(source)
      << "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark><name>Ridge</name>"
         "<LineString><coordinates>0.001,0,5 0.002,0,6 0.003,0,7</coordinates></LineString>"
         "</Placemark></Document></kml>";
  std::vector<CPlanRoute*> routes;
  // The line is brought in through the KML importer, because points made by the fixture would not
  // prove anything about a line without times.
  ASSERT_TRUE(ImportKmlPlan(*project, source, routes));
  ASSERT_EQ(routes.size(), 1u);
  const fs::path file = Out("trip.kml");
  ASSERT_EQ(ExportPlanProjectToFile(*project, file, kPlanExportKml), PlanExportResult::kWritten);
  EXPECT_EQ(ValidateWithSchema(kKmlSchema, file.string()).exitCode, 0);

  const std::string text = testsupport::TempDir::readFile(file);
  // The raw text is searched in addition to the table below, as a date written into a description
  // would not appear in the Date and Time cells.
  for (const char* absent : {"1601", "1600", "Time:", "<TimeStamp>", "<when>"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  const UnicsvTable points = ReadBack("-t", "kml", file);
  ExpectPoints(points, Expected(3, 1.0), false, "line string");
  for (size_t i = 0; i < points.rows.size(); ++i) {
    EXPECT_EQ(points.Cell(i, "Date"), "") << "point " << i;
    EXPECT_EQ(points.Cell(i, "Time"), "") << "point " << i;
  }
}

// What a plan's file holds comes back whole from its import: the routes with their names and
// points, the placemarks with their names, descriptions, types and positions, and nothing else (no
// placemark for a route vertex).
TEST_F(PlanExportTest, APlanComesBackWholeFromItsOwnFiles) {
  BuildPlan();
  // Name and description together contain &, <, > and quotation marks, the characters that break
  // XML when they are written unescaped.
  CPlaceMark* inn = project->AddPlaceMark(utWString_C(u"Hut & <Inn>"), nullptr, 0.75, 0.125, 1200.0);
  ASSERT_NE(inn, nullptr);
  inn->SetDescription(utWString_C(u"Beds < 20 & \"cheap\""));
  inn->SetTypeCode(5);
  // The two flags switch off what a case does not compare: route names for the plain GPX import
  // and type codes for KML.
  struct Case {
    const char* name;
    std::function<bool(CPlanProject& target)> roundTrip;
    bool routeNames;
    bool types;
  };
  const Case cases[] = {
      {"package", [this](CPlanProject& target) {
         const PlanPackage package = ExportPlanProjectPackage(*project);
         return !package.file.empty() && ImportPlanPackage(package.file, target);
       }, true, true},
      {"kml", [this](CPlanProject& target) {
         std::vector<CPlanRoute*> routes;
         return ExportPlanProjectToFile(*project, Out("back.kml"), kPlanExportKml) == PlanExportResult::kWritten &&
                ImportKmlPlan(target, Out("back.kml"), routes);
       }, true, false},
      {"gpx", [this](CPlanProject& target) {
         std::vector<CPlanRoute*> routes;
         return ExportPlanProjectToFile(*project, Out("back.gpx"), kPlanExportGpx) == PlanExportResult::kWritten &&
                ImportGpxPlan(Out("back.gpx"), target, routes);
       }, false, true},
  };
  for (const Case& c : cases) {
    // Each case imports into a new project, so the counts below cover one import only.
    CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Back"));
    ASSERT_TRUE(c.roundTrip(*target)) << c.name;
    // The same index is used for both projects from here on, so differing counts have to end the
    // test.
    ASSERT_EQ(target->m_routes.size(), project->m_routes.size()) << c.name;
    for (size_t i = 0; i < project->m_routes.size(); ++i) {
      const CPlanRoute& source = *project->m_routes[i];
      const CPlanRoute& back = *target->m_routes[i];
      if (c.routeNames) {
        EXPECT_EQ(Text(back.GetName()), Text(source.GetName())) << c.name << " route " << i;
      }
      // The active lines are compared, whichever kind of route the import creates. For "Coast"
      // that is the along-road line with 4 points.
      const std::vector<duCoordinate_C> want = source.GetActiveLinePositions();
      const std::vector<duCoordinate_C> got = back.GetActiveLinePositions();
      ASSERT_EQ(got.size(), want.size()) << c.name << " route " << i;
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(got[k].GetLon(), want[k].GetLon(), 1e-6) << c.name << " route " << i << " point " << k;
        EXPECT_NEAR(got[k].GetLat(), want[k].GetLat(), 1e-6) << c.name << " route " << i << " point " << k;
      }
    }
    struct Mark {
      const char16_t* name;
      const char16_t* description;
      int32_t type;
      double latitude;
      double longitude;
    };
    // The placemark on a route comes back without its tie, which no file holds.
    const Mark marks[] = {{u"Harbour", u"On the route", 2, 0.0, 0.002},
                          {u"Lookout", u"View & cake", 7, 0.25, 0.5},
                          {u"Hut & <Inn>", u"Beds < 20 & \"cheap\"", 5, 0.75, 0.125}};
    // Three marks are expected in their original order. The 7 line points must not add any,
    // although "Harbour" shares its position with one of them.
    ASSERT_EQ(target->m_placeMarks.size(), std::size(marks)) << c.name << ": the placemarks alone";
    for (size_t i = 0; i < std::size(marks); ++i) {
      const CPlaceMark& back = *target->m_placeMarks[i];
      EXPECT_EQ(Text(back.GetName()), marks[i].name) << c.name;
      EXPECT_EQ(Text(back.GetDescription()), marks[i].description) << c.name;
      if (c.types) {
        EXPECT_EQ(back.GetTypeCode(), marks[i].type) << c.name;
      }
      EXPECT_EQ(back.m_pRoute, nullptr) << c.name;
      const duCoordinate_C at = vrkPOI::GetCoordinate(back.m_pPOI);
      EXPECT_NEAR(at.GetLat(), marks[i].latitude, 1e-6) << c.name;
      EXPECT_NEAR(at.GetLon(), marks[i].longitude, 1e-6) << c.name;
    }
  }
}

// A plan of placemarks alone is a file of placemarks and comes back from its package.
TEST_F(PlanExportTest, APlanOfPlaceMarksAloneComesBackFromItsPackage) {
  ASSERT_NE(project->AddPlaceMark(utWString_C(u"Hut & <Inn>"), nullptr, 0.75, 0.125, 0.0), nullptr);
  const PlanPackage package = ExportPlanProjectPackage(*project);
  ASSERT_FALSE(package.file.empty());
  CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Back"));
  ASSERT_TRUE(ImportPlanPackage(package.file, *target));
  EXPECT_TRUE(target->m_routes.empty());
  ASSERT_EQ(target->m_placeMarks.size(), 1u);
  EXPECT_EQ(Text(target->m_placeMarks[0]->GetName()), u"Hut & <Inn>");
}

// A plan without a route line and without a free placemark writes no file and says so; its package
// is an empty document.
TEST_F(PlanExportTest, AnEmptyPlanWritesNothing) {
  // A route exists but its line has no points, which counts as empty just like a plan without
  // routes.
  CPlanRoute* empty = project->CreateRoute(false);
  ASSERT_NE(empty, nullptr);
  const char* files[] = {"empty.gpx", "empty.kml"};
  for (int32_t format : {kPlanExportGpx, kPlanExportKml}) {
    // The format constant serves as the index, so the names only fit while GPX is 0 and KML is 1.
    const fs::path file = Out(files[format]);
    EXPECT_EQ(ExportPlanProjectToFile(*project, file, format), PlanExportResult::kEmpty) << file;
    EXPECT_FALSE(fs::exists(file)) << file;
    // The export of several projects must report the same result and leave no file, even with a
    // single project in the list.
    EXPECT_EQ(ExportPlanProjects({project}, file, format), PlanExportResult::kEmpty) << file;
    EXPECT_FALSE(fs::exists(file)) << file;
  }
  EXPECT_FALSE(ExportPlanProjectPackage(*project).file.empty()) << "a package may share an empty plan";
}

// An export also changes the plan: the heights it looks up stay on the route's way points. Three
// points from longitude 0.040 get 140, 141 and 142 m.
TEST_F(PlanExportTest, ElevationsOfTheTilesAreStoredOnTheLine) {
  CPlanRoute* route = MakeRoute(project, 3, 40.0);
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(ExportPlanProjectToFile(*project, Out("e.gpx"), kPlanExportGpx), PlanExportResult::kWritten);
  int i = 0;
  for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(route->m_pLine); w;
       w = vrkWayPoint::GetNext(w, -1), ++i)
    EXPECT_NEAR(vrkWayPoint::GetCoordinate(w).GetAlt(), 140.0 + i, 0.01) << "point " << i;
  // Without this count a line that lost its points would pass, since the loop would check nothing.
  EXPECT_EQ(i, 3);
}

// The progress window's title reads "Save to file" before the file is written.
TEST_F(PlanExportTest, TheProgressTitleSaysSaveToFileBeforeTheWrite) {
  ASSERT_NE(MakeRoute(project, 3, 40.0), nullptr);
  const fs::path file = Out("titled.gpx");
  // Installed on the application object, the filter sees the events of every widget; the cast
  // picks out the progress window. Along with each title it notes whether the file exists at that
  // moment, which cannot be found out afterwards.
  struct TitleLog : QObject {
    fs::path file;
    std::vector<std::pair<QString, bool>> titles;  // title, file there yet
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::WindowTitleChange && qobject_cast<CPDlg*>(watched))
        titles.emplace_back(static_cast<QWidget*>(watched)->windowTitle(), fs::exists(file));
      // False lets the event go on to the window, so that watching does not alter the export.
      return false;
    }
  } log;
  log.file = file;
  QCoreApplication::instance()->installEventFilter(&log);
  const PlanExportResult result = ExportPlanProjectToFile(*project, file, kPlanExportGpx);
  QCoreApplication::instance()->removeEventFilter(&log);
  ASSERT_EQ(result, PlanExportResult::kWritten);
  ASSERT_FALSE(log.titles.empty());
  // The last title must be "Save to file", recorded while the file was not there yet. Together
  // with the check below this puts the write after the title change.
  EXPECT_EQ(log.titles.back(), std::make_pair(QStringLiteral("Save to file"), false));
  EXPECT_TRUE(fs::exists(file));
}

// What happens once the elevations are in, as the window turns to "Save to file", stops the write:
// a Cancel pressed then, or a route whose points changed meanwhile (its elevations are no longer
// its points').
TEST_F(PlanExportTest, ACancelOrAChangedRouteAfterTheLookUpWritesNothing) {
  struct Case {
    const char* name;
    // The action runs inside the export call, at the moment the title changes.
    std::function<void(CPDlg* window, CPlanRoute* route)> meanwhile;
    PlanExportResult result;
    std::errc error;
  };
  const Case cases[] = {
      {"cancel", [](CPDlg* window, CPlanRoute*) { window->cancelButton()->click(); },
       PlanExportResult::kCancelled, std::errc{}},
      {"changed route", [this](CPDlg*, CPlanRoute* route) { AddPoints(route->m_pLine, 1, 90.0, 1.0); },
       PlanExportResult::kFailed, std::errc::resource_unavailable_try_again},
  };
  for (const Case& c : cases) {
    CPlanRoute* route = MakeRoute(project, 3, 40.0);
    ASSERT_NE(route, nullptr) << c.name;
    const fs::path file = Out((std::string(c.name) + ".gpx").c_str());
    // Acts once, on the first change of a CPDlg title to "Save to file". An empty act means that
    // the moment has come.
    struct AtSave : QObject {
      std::function<void(CPDlg*)> act;
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<CPDlg*>(watched);
        if (event->type() == QEvent::WindowTitleChange && window && window->windowTitle() == "Save to file" &&
            act) {
          // The exchange empties act before the call, so a further title change caused by the
          // action cannot start it again.
          std::exchange(act, nullptr)(window);
        }
        return false;
      }
    } atSave;
    // The route is captured by value and the case by reference; both outlive the export below,
    // which is where the action runs.
    atSave.act = [&c, route](CPDlg* window) { c.meanwhile(window, route); };
    QCoreApplication::instance()->installEventFilter(&atSave);
    FileReplaceResult failure;
    const PlanExportResult result = ExportPlanProjectToFile(*project, file, kPlanExportGpx, &failure);
    QCoreApplication::instance()->removeEventFilter(&atSave);
    // If the title never changed, the action never ran and the checks below would say nothing
    // about it.
    EXPECT_FALSE(atSave.act) << c.name << ": the window said Save to file";
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(failure.error.value(), static_cast<int>(c.error)) << c.name;
    EXPECT_FALSE(fs::exists(file)) << c.name;
    // The next case then starts with its own route as the only one in the project.
    project->RemoveRoute(route);
  }
}

// The first project gets the path as given; the others get _2 and _3 before the last dot, or at
// the end if there is none. "my.plans.gpx" therefore becomes "my.plans_2.gpx".
TEST_F(PlanExportTest, SeveralProjectsGoToPathsOfTheirOwn) {
  struct Case {
    const char* name;
    const char* path;
    int32_t format;
    std::vector<const char*> written;
  };
  const Case cases[] = {
      {"gpx", "plans.gpx", kPlanExportGpx, {"plans.gpx", "plans_2.gpx", "plans_3.gpx"}},
      {"kml", "plans.kml", kPlanExportKml, {"plans.kml", "plans_2.kml", "plans_3.kml"}},
      {"no extension", "plans", kPlanExportGpx, {"plans", "plans_2", "plans_3"}},
      {"dotted name", "my.plans.gpx", kPlanExportGpx, {"my.plans.gpx", "my.plans_2.gpx", "my.plans_3.gpx"}},
  };
  const char16_t* names[] = {u"First", u"Second", u"Third"};
  std::vector<CPlanProject*> projects;
  for (int i = 0; i < 3; ++i) {
    // The fixture has already made the first project, so only two more are created.
    CPlanProject* p = i == 0 ? project : CreatePlanProject(g_planProjects, utWString_C(names[i]));
    CPlanRoute* route = MakeRoute(p, 2, 10.0 * i);
    ASSERT_NE(route, nullptr);
    // The route's name is what identifies the project in its file: the first project itself is
    // called "Trip", not "First".
    route->SetName(utWString_C(names[i]));
    projects.push_back(p);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(ExportPlanProjects(projects, Out(c.path), c.format), PlanExportResult::kWritten) << c.name;
    for (size_t i = 0; i < c.written.size(); ++i) {
      const std::string text = testsupport::TempDir::readFile(Out(c.written[i]));
      const std::u16string wide = names[i];
      // Copying each char16_t into a char works because the three names are plain ASCII.
      EXPECT_NE(text.find(std::string(wide.begin(), wide.end())), std::string::npos)
          << c.name << ": " << c.written[i] << " holds its own project";
    }
  }
}

TEST_F(PlanExportTest, PackagesAreNumberedInFoldersOfTheirOwn) {
  MakeRoute(project, 3, 0.0);
  const fs::path current = fs::current_path();
  // The counter is global and other packages may have moved it on, so it is set to make the names
  // below predictable.
  g_nPackageNumber = 1;
  // Kept outside the block so that the folder can be looked for after the packages are destroyed.
  fs::path firstFolder;
  {
    const PlanPackage first = ExportPlanProjectPackage(*project);
    const PlanPackage second = ExportPlanProjectPackage(*project);
    firstFolder = first.folder.path();
    EXPECT_EQ(fs::current_path(), current) << "the current folder is left alone";
    struct Case {
      // A reference suffices, as both packages live to the end of the block; a copy would raise
      // the question of who removes the folder.
      const PlanPackage& package;
      const char* archive;
      const char* inside;
    };
    const Case cases[] = {{first, "project1.gpz", "project1.gpx"}, {second, "project2.gpz", "project2.gpx"}};
    for (const Case& c : cases) {
      ASSERT_FALSE(c.package.file.empty()) << c.archive;
      EXPECT_EQ(c.package.file.filename(), c.archive);
      EXPECT_EQ(c.package.file.parent_path(), c.package.folder.path()) << c.archive;
      // The GPX file that went into the archive must be gone from the folder, leaving the .gpz
      // alone.
      std::vector<fs::path> left;
      for (const auto& entry : fs::directory_iterator(c.package.folder.path())) left.push_back(entry.path());
      EXPECT_EQ(left, std::vector<fs::path>{c.package.file}) << c.archive << ": only the package stays";
      // With -t unzip tests the archive without extracting it and exits with 0 when it finds no
      // error.
      EXPECT_EQ(RunOutside({"unzip", "-tq", c.package.file.string()}, std::string()).exitCode, 0)
          << c.archive;

      // The result stays in scope while its file is validated and read back below.
      const PlannerWorkspace::ExtractedPackage extracted =
          PlannerWorkspace::ExtractPackageToTemp(c.package.file);
      EXPECT_EQ(extracted.file.filename(), c.inside);
      size_t entries = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(extracted.folder.path())) ++entries;
      EXPECT_EQ(entries, 1u) << c.archive << " holds one file";
      EXPECT_EQ(ValidateWithSchema(kGpxSchema, extracted.file.string()).exitCode, 0) << c.archive;
      ExpectPoints(ReadBack("-t", "gpx", extracted.file), Expected(3, 0.0), true, c.archive);
    }
    EXPECT_NE(first.folder.path(), second.folder.path());
    // Two successful packages move the counter from 1 to 3.
    EXPECT_EQ(g_nPackageNumber, 3);
  }
  EXPECT_FALSE(fs::exists(firstFolder)) << "a package's folder goes with it";
}

TEST_F(PlanExportTest, FailedExportsWriteNothing) {
  // The plan needs a line to write; an empty one would give kEmpty instead of the failures tested
  // here.
  MakeRoute(project, 3, 0.0);
  // A plain file stands where a folder is needed, so nothing can be created beneath it.
  const fs::path notFolder = temp().writeFile("plain-file", "x");
  struct Case {
    const char* name;
    fs::path path;
    int32_t format;
  };
  const Case cases[] = {
      {"under a file", notFolder / "trip.gpx", kPlanExportGpx},
      {"missing folder", Out("missing/trip.kml"), kPlanExportKml},
      {"unknown format", Out("trip.txt"), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportPlanProjectToFile(*project, c.path, c.format), PlanExportResult::kFailed) << c.name;
    EXPECT_FALSE(fs::exists(c.path)) << c.name;
  }
  // An export of several projects passes on the failure of its files instead of reporting success.
  std::vector<CPlanProject*> both = {project, project};
  EXPECT_EQ(ExportPlanProjects(both, notFolder / "trip.gpx", kPlanExportGpx), PlanExportResult::kFailed);
}

TEST_F(PlanExportTest, FailedPackagesLeaveNothingBehind) {
  MakeRoute(project, 3, 0.0);
  // A temporary folder used by this test alone makes the check for leftovers exact.
  fs::create_directories(tempPath() / "tmp");
  g_nPackageNumber = 5;
  {
    // The writer fails: no workspace project is open.
    testsupport::ScopedEnv tmp("TMPDIR", (tempPath() / "tmp").string());
    mgr.CloseProject(false);
    EXPECT_EQ(ExportPlanProjectToFile(*project, Out("closed.gpx"), kPlanExportGpx),
              PlanExportResult::kFailed);
    // The caller learns of the failure from the empty file path; no exception is expected.
    const PlanPackage package = ExportPlanProjectPackage(*project);
    EXPECT_TRUE(package.file.empty());
    EXPECT_TRUE(fs::is_empty(tempPath() / "tmp")) << "the temporary folder is removed";
  }
  {
    // Here the package fails one step earlier, because its temporary folder cannot be made.
    testsupport::ScopedEnv tmp("TMPDIR", (tempPath() / "no-such-folder").string());
    EXPECT_TRUE(ExportPlanProjectPackage(*project).file.empty()) << "no temporary folder";
  }
  // The number is taken only on success, so the next good package would still be number 5 and the
  // names have no gaps.
  EXPECT_EQ(g_nPackageNumber, 5) << "a failed package takes no number";
}

}  // namespace

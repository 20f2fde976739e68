// The frame's import and export commands on real files, compared point by point.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "carvello/ui/widgets/CGraphDlg.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/widgets/CPlannerGraphWnd.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "CloseAsUser.h"
#include "HttpCancelScope.h"
#include "ImportXmlTrackFile.h"
#include "ModalWatch.h"
#include "OutsideTools.h"
#include "ParamLogTrackBuilder.h"
#include "carvello/PlanFields.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "QuitDuringRun.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPlanData = CARVELLO_TEST_DATA;
const std::string kGpxSchema = std::string(EXCHANGE_SCHEMA_DIR) + "/gpx11.xsd";
const std::string kKmlSchema = std::string(EXCHANGE_SCHEMA_DIR) + "/ogckml22.xsd";

QString QPathText(const fs::path& path) { return QString::fromStdU16String(path.u16string()); }

struct Position {
  double lat;
  double lon;
  double ele;  // -5000 for none
};

// The route positions of kml/lake-tour.kml, route after route, without those that are not numbers.
const std::vector<Position> kLakeTour = {
    {47.3667, 8.5450, 406.5}, {47.3672, 8.5461, 407.25}, {47.3680, 8.5473, 409.0}, {47.3691, 8.5480, 410.1},
    {47.3650, 8.5400, 405.0}, {47.3660, 8.5420, 406.0},  {47.3662, 8.5430, -5000.0},
    {47.3700, 8.5500, 420.0}, {47.3710, 8.5600, 425.0},  {47.3720, 8.5700, 430.0},
    {47.3600, 8.5300, 412.4}, {47.3601, 8.5302, 412.9},  {47.3603, 8.5306, 413.6},
};

class PlanFileCommandsTest : public PlannerUiFixture {
 protected:
  PlanFileCommandsTest() { frame.resize(1280, 800); }

  // The frame's menu command, with the path the file dialog answers (none: cancelled).
  void Run(int command, const fs::path& path = fs::path()) {
    if (!path.empty()) prompts().paths = {QPathText(path)};
    frame.Action(command)->trigger();
  }
  fs::path Out(const char* name) const { return tempPath() / name; }
  // What the user was told apart from the notice of routes shortened as they joined the plan.
  static std::vector<QString> FailureMessages() {
    std::vector<QString> failures;
    for (const QString& message : prompts().messages)
      if (!message.startsWith(kShortenedNotice)) failures.push_back(message);
    return failures;
  }
  static constexpr QLatin1StringView kShortenedNotice{"A plan keeps at most 99 points of each route"};
  // Runs the command and closes its progress window the user's way once it shows; false when none
  // showed. title, when given, receives the window's title.
  bool RunAndCloseItsProgress(int command, const fs::path& path, testsupport::CloseWay way,
                              QString* title = nullptr) {
    bool closed = false;
    testsupport::ModalWatch watch;
    watch.OnNextModal([&](QWidget* progress) {
      if (title) *title = progress->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(progress)) closed = testsupport::CloseAsUser(*dialog, way);
    });
    Run(command, path);
    return closed;
  }

  // The points of the current plan's route lines, route after route.
  static std::vector<Position> PlanPositions() {
    std::vector<Position> positions;
    for (const auto& route : g_pCurrentPlanProject->m_routes)
      for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(route->GetActiveLine()); w;
           w = vrkWayPoint::GetNext(w, -1))
        positions.push_back({w->lat, w->lon, w->alt});
    return positions;
  }

  UnicsvTable ReadBack(const std::string& selection, const std::string& format, const fs::path& file) {
    const OutsideResult result = GpsbabelToUnicsv(selection, format, file.string(), Out("back.csv").string());
    EXPECT_EQ(result.exitCode, 0) << file;
    return ParseUnicsv(result.output);
  }

  // gpsbabel's table gives altitudes to a tenth of a metre.
  static void ExpectPositions(const UnicsvTable& table, const std::vector<Position>& positions, bool withEle,
                              const std::string& what) {
    ASSERT_EQ(table.rows.size(), positions.size()) << what;
    for (size_t i = 0; i < positions.size(); ++i) {
      EXPECT_NEAR(std::stod(table.Cell(i, "Latitude")), positions[i].lat, 1e-6) << what << " point " << i;
      EXPECT_NEAR(std::stod(table.Cell(i, "Longitude")), positions[i].lon, 1e-6) << what << " point " << i;
      if (!withEle) continue;
      if (positions[i].ele == -5000.0) {
        EXPECT_EQ(table.Cell(i, "Altitude"), "") << what << " point " << i;
      } else {
        EXPECT_NEAR(std::stod(table.Cell(i, "Altitude")), positions[i].ele, 0.051) << what << " point " << i;
      }
    }
  }

  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  CMainFrame frame;
};

TEST_F(PlanFileCommandsTest, KmlRoutesKeepEveryPointAndTheirNamesInBothExports) {
  Run(CMainFrame::kCmdImportKml, kPlanData / "kml" / "lake-tour.kml");
  ASSERT_TRUE(prompts().messages.empty()) << prompts().messages.front().toStdString();
  ASSERT_NE(g_pCurrentPlanProject, nullptr);
  std::vector<std::u16string> names;
  for (const auto& route : g_pCurrentPlanProject->m_routes) names.push_back(Text(route->GetName()));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"BELLEVUE", u"Quai", u"lake-tour", u"Morning walk"}));
  const std::vector<Position> imported = PlanPositions();
  ASSERT_EQ(imported.size(), kLakeTour.size());
  for (size_t i = 0; i < imported.size(); ++i) {
    EXPECT_NEAR(imported[i].lat, kLakeTour[i].lat, 1e-9) << i;
    EXPECT_NEAR(imported[i].lon, kLakeTour[i].lon, 1e-9) << i;
  }

  const fs::path gpx = Out("lake.gpx");
  Run(CMainFrame::kCmdExportGpx, gpx);
  EXPECT_EQ(ValidateWithSchema(kGpxSchema, gpx.string()).exitCode, 0);
  ExpectPositions(ReadBack("-t", "gpx", gpx), kLakeTour, true, "GPX tracks");
  const std::string gpxText = testsupport::TempDir::readFile(gpx);
  for (const char* name : {"BELLEVUE", "Quai", "lake-tour", "Morning walk"})
    EXPECT_NE(gpxText.find(std::string("<name><![CDATA[") + name + "]]></name>"), std::string::npos) << name;
  // Every height with six decimals.
  for (const char* ele : {"<ele>407.250000</ele>", "<ele>408.000000</ele>"})
    EXPECT_NE(gpxText.find(ele), std::string::npos) << ele;
  for (size_t at = gpxText.find("<ele>"); at != std::string::npos; at = gpxText.find("<ele>", at + 1)) {
    const std::string value = gpxText.substr(at + 5, gpxText.find('<', at + 5) - at - 5);
    EXPECT_EQ(value.size() - value.find('.'), 7u) << value;
  }
  // Twelve track points and the pier have an elevation; the kiosk and the end of the quai none.
  EXPECT_EQ(Count(gpxText, "<ele>"), 13u);
  const UnicsvTable waypoints = ReadBack("-w", "gpx", gpx);
  ASSERT_EQ(waypoints.rows.size(), 2u);
  EXPECT_EQ(waypoints.Cell(1, "Name"), "Kiosk");
  EXPECT_EQ(waypoints.Cell(1, "Altitude"), "");

  const fs::path kml = Out("lake.kml");
  Run(CMainFrame::kCmdExportKml, kml);
  EXPECT_EQ(ValidateWithSchema(kKmlSchema, kml.string()).exitCode, 0);
  ExpectPositions(ReadBack("-t", "kml", kml), kLakeTour, false, "KML line strings");
  EXPECT_TRUE(prompts().messages.empty());
}

// Google Earth's gx:Track of a real file becomes a route; both exports hold every one of its points.
TEST_F(PlanFileCommandsTest, AGxTrackIsARouteWhoseEveryPointIsExported) {
  Run(CMainFrame::kCmdImportKml, kPlanData / "kml" / "google_ext.kml");
  ASSERT_EQ(FailureMessages(), std::vector<QString>{});
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  EXPECT_EQ(Text(g_pCurrentPlanProject->m_routes[0]->GetName()), u"Track");
  const std::vector<Position> imported = PlanPositions();
  // The planner keeps at most 99 points of a route.
  ASSERT_GT(imported.size(), 20u);
  EXPECT_NEAR(imported.front().lat, 30.244696, 1e-9);
  EXPECT_NEAR(imported.front().lon, -97.8586, 1e-9);
  const fs::path gpx = Out("track.gpx");
  const fs::path kml = Out("track.kml");
  Run(CMainFrame::kCmdExportGpx, gpx);
  Run(CMainFrame::kCmdExportKml, kml);
  ExpectPositions(ReadBack("-t", "gpx", gpx), imported, true, "GPX");
  ExpectPositions(ReadBack("-t", "kml", kml), imported, false, "KML");
}

// A long route joins the plan shortened, and the user is told how many points it had and kept.
TEST_F(PlanFileCommandsTest, AnImportedRouteThatIsShortenedIsTold) {
  std::string body =
      "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Long</name><trkseg>";
  for (int i = 0; i < 400; ++i)
    body += "<trkpt lat=\"" + std::to_string(46.0 + (i % 7) * 0.001) + "\" lon=\"" +
            std::to_string(7.0 + i * 0.001) + "\"/>";
  body += "</trkseg></trk></gpx>";
  const std::filesystem::path file = temp().writeFile("long.gpx", body);
  Run(CMainFrame::kCmdImportGpx, file);
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  utList_C<vrkWayPoint_C*> points;
  const int32_t kept =
      vrkLine::GetWayPoints(g_pCurrentPlanProject->m_routes[0]->GetActiveLine(), points, false, -1);
  EXPECT_LE(kept, CPlanProject::kDeviceNumberedPoints);
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_TRUE(prompts().messages[0].startsWith(kShortenedNotice)) << prompts().messages[0].toStdString();
  EXPECT_TRUE(prompts().messages[0].contains(QStringLiteral("read from %1,").arg(QString::fromStdString(file.string()))))
      << "the file the routes came from: " << prompts().messages[0].toStdString();
  EXPECT_TRUE(prompts().messages[0].endsWith(QStringLiteral("\nlong: 400 points, %1 kept").arg(kept)))
      << prompts().messages[0].toStdString();
}

// Track points without a valid position are left out, and the user is told how many and of which file.
TEST_F(PlanFileCommandsTest, TrackPointsLeftOutAreTold) {
  const std::string body =
      "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\"><trk><trkseg>"
      "<trkpt lat=\"46.1\" lon=\"14.5\"/><trkpt lat=\"-91\" lon=\"14.5\"/><trkpt lat=\"46.2\" lon=\"181\"/>"
      "<trkpt lat=\"46.3\" lon=\"14.7\"/></trkseg></trk></gpx>";
  const std::filesystem::path file = temp().writeFile("gaps.gpx", body);
  Run(CMainFrame::kCmdImportGpx, file);
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  EXPECT_EQ(prompts().messages,
            std::vector<QString>{QStringLiteral(
                "2 points of %1 were left out: their position is missing or out of range.")
                                     .arg(QPathText(file))});
}

// A failed export names the file once, then why.
TEST_F(PlanFileCommandsTest, AFailedExportNamesTheFileOnceAndTheReason) {
  ASSERT_NE(MakeRoute(g_pCurrentPlanProject, 2, 0.0), nullptr);
  const fs::path path = tempPath() / "no such folder" / "plan.gpx";
  Run(CMainFrame::kCmdExportGpx, path);
  ASSERT_EQ(prompts().messages.size(), 1u);
  const std::string message = prompts().messages[0].toStdString();
  EXPECT_EQ(Count(message, path.string()), 1u) << message;
  EXPECT_EQ(message.rfind("Failed to export the plan to " + path.string() + "!\n", 0), 0u) << message;
  EXPECT_GT(message.size(), message.find('\n') + 1) << "a reason follows: " << message;
  EXPECT_FALSE(fs::exists(path));
}

// A plan that holds nothing a file would hold is not exported, and the user is told so.
TEST_F(PlanFileCommandsTest, AnEmptyPlanIsNotExported) {
  g_pCurrentPlanProject->SetName(utWString_C(u"Alpine Loop"));
  ASSERT_NE(g_pCurrentPlanProject->CreateRoute(false), nullptr);
  for (int command : {CMainFrame::kCmdExportGpx, CMainFrame::kCmdExportKml}) {
    const fs::path path = Out(command == CMainFrame::kCmdExportGpx ? "empty.gpx" : "empty.kml");
    prompts().Reset();
    Run(command, path);
    EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral(
                                      "The plan \"Alpine Loop\" holds no route and no placemark: nothing was "
                                      "exported.")})
        << path;
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

// A route drawn along roads is written as its along-road line, in the route's colour; the
// document holds no style of another plan's lines.
TEST_F(PlanFileCommandsTest, TheKmlHoldsTheStylesOfThePlansOwnLinesInTheirColours) {
  CPlanProject* other = CreatePlanProject(g_planProjects, utWString_C(u"Other"));
  CPlanRoute* elsewhere = MakeRoute(other, 2, 40.0);
  vrkVStyle::SetFillColor(vrkLine::GetStyle(elsewhere->m_pLine), 0, 200, 0, 255);
  CPlanRoute* route = g_pCurrentPlanProject->CreateRoute(true);
  ASSERT_NE(route, nullptr);
  route->SetName(utWString_C(u"My Route"));
  // The map's Route command: its colour 8388608 and width 3 on the route's own line.
  vrkVStyle::SetFillColor(vrkLine::GetStyle(route->m_pLine), 0, 0, 128, 255);
  route->SetLineWidth(3);
  AddPoints(route->m_pLine, 2, 0.0, 5.0);
  AddPoints(route->m_pAlongRoadLine, 4, 0.0, 1.0);

  const fs::path kml = Out("route.kml");
  Run(CMainFrame::kCmdExportKml, kml);
  EXPECT_EQ(ValidateWithSchema(kKmlSchema, kml.string()).exitCode, 0);
  const std::string text = testsupport::TempDir::readFile(kml);
  EXPECT_EQ(Count(text, "<Style id="), 1u) << "the route's line style alone\n" << text;
  EXPECT_NE(text.find("<color>ff800000</color>"), std::string::npos) << text;
  EXPECT_NE(text.find("<width>3</width>"), std::string::npos) << text;
  EXPECT_EQ(text.find("ff00c800"), std::string::npos) << "the other plan's colour";
  ExpectPositions(ReadBack("-t", "kml", kml), {{0, 0, 0}, {0, 0.001, 0}, {0, 0.002, 0}, {0, 0.003, 0}}, false,
                  "the along-road line");
}

TEST_F(PlanFileCommandsTest, AnImportThatBringsNothingLeavesNoNewPlanBehind) {
  const fs::path noPosition = temp().writeFile(
      "nothing.kml", "<kml><Placemark><LineString><coordinates>nan,1 1,nan</coordinates></LineString></Placemark></kml>");
  struct Case {
    const char* name;
    int command;
    fs::path path;
    const char* message;
  };
  const Case cases[] = {
      {"cancelled", CMainFrame::kCmdImportGpx, fs::path(), nullptr},
      {"missing GPX", CMainFrame::kCmdImportGpx, tempPath() / "missing.gpx", "Failed to load GPX file!"},
      {"not KML", CMainFrame::kCmdImportKml, temp().writeFile("bad.kml", "<gpx/>"), "Failed to load KML file!"},
      {"no usable position", CMainFrame::kCmdImportKml, noPosition, "Failed to load KML file!"},
  };
  CPlanProject* const current = g_pCurrentPlanProject;
  const size_t plans = g_planProjects.size();
  for (const Case& c : cases) {
    prompts().messages.clear();
    Run(c.command, c.path);
    EXPECT_EQ(g_planProjects.size(), plans) << c.name;
    EXPECT_EQ(g_pCurrentPlanProject, current) << c.name;
    EXPECT_FALSE(CCarvelloApp::Instance().IsModified()) << c.name;
    if (c.message) {
      ASSERT_EQ(prompts().messages.size(), 1u) << c.name;
      // The message, then the file and why it could not be read.
      const QString expected = QString::fromLatin1(c.message) + QLatin1Char('\n') + QString::fromStdString(c.path.string()) + QStringLiteral(": ");
      EXPECT_TRUE(prompts().messages[0].startsWith(expected)) << c.name << ": " << prompts().messages[0].toStdString();
    } else {
      EXPECT_TRUE(prompts().messages.empty()) << c.name;
    }
  }
}

// The texts of the tree's items, depth first.
std::vector<QString> TreeTexts(const QTreeWidget& tree) {
  std::vector<QString> texts;
  std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
    texts.push_back(item->text(0));
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
  return texts;
}

// What the planner held while its file dialog showed.
struct PlansAtDialog {
  size_t plans = 0;
  CPlanProject* current = nullptr;
  std::vector<QString> tree;
};
const QTreeWidget* g_dialogTree = nullptr;
std::vector<PlansAtDialog> g_atDialog;

// File > Import, GPX or KML: the file is asked for before anything is made, so while the dialog
// shows the tree lists the plans as they were, and Cancel leaves no trace: no plan, no change of
// the current one on the hub, no name of a new project used up.
TEST_F(PlanFileCommandsTest, ImportAsksForTheFileBeforeItMakesAPlan) {
  PlannerPrompts_S asking = RecordedPrompts::Prompts();
  asking.openFile = [](QWidget*, const QString&) {
    g_atDialog.push_back({g_planProjects.size(), g_pCurrentPlanProject, TreeTexts(*g_dialogTree)});
    return QString();
  };
  SetPlannerPrompts(asking);
  g_dialogTree = frame.TreePane()->Tree();
  CPlanProject* const current = g_pCurrentPlanProject;
  const size_t plans = g_planProjects.size();
  const std::vector<QString> tree = TreeTexts(*frame.TreePane()->Tree());
  for (const int command : {CMainFrame::kCmdImportGpx, CMainFrame::kCmdImportKml}) {
    SCOPED_TRACE(command);
    g_atDialog.clear();
    HubLog log;
    Run(command);
    ASSERT_EQ(g_atDialog.size(), 1u);
    EXPECT_EQ(g_atDialog[0].plans, plans);
    EXPECT_EQ(g_atDialog[0].current, current);
    EXPECT_EQ(g_atDialog[0].tree, tree);
    EXPECT_EQ(g_planProjects.size(), plans);
    EXPECT_EQ(g_pCurrentPlanProject, current);
    EXPECT_EQ(TreeTexts(*frame.TreePane()->Tree()), tree);
    EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), kHubCurrentPlanChanged.value), 0);
    EXPECT_FALSE(CCarvelloApp::Instance().IsModified());
    EXPECT_TRUE(prompts().messages.empty());
  }
  g_dialogTree = nullptr;
}

// What a route of an import holds: its names, its line's start time and colour, and every point.
struct RoutePoint {
  double lat;
  double lon;
  double alt;
  uint32_t timeHigh;
  uint32_t timeLow;
  double speed;
  bool operator==(const RoutePoint&) const = default;
};
struct RouteRecord {
  std::u16string name;
  std::u16string lineName;
  uint32_t startHigh = 0;
  uint32_t startLow = 0;
  uint8_t rgba[4] = {};
  std::vector<RoutePoint> points;
};

std::vector<RouteRecord> RouteRecords(const CPlanProject& plan) {
  std::vector<RouteRecord> records;
  for (const auto& route : plan.m_routes) {
    RouteRecord record;
    const utWString_C name = route->GetName();
    record.name.assign(name.GetStr(), name.GetLength());
    record.lineName = vrkLine::GetName(route->m_pLine);
    vrkObj::GetStoredTime(route->m_pLine, record.startHigh, record.startLow);
    vrkVStyle::GetFillColor(vrkLine::GetStyle(route->m_pLine), record.rgba[0], record.rgba[1], record.rgba[2],
                            record.rgba[3]);
    for (const vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(route->m_pLine); w; w = vrkWayPoint::GetNext(w, -1)) {
      RoutePoint point{w->lat, w->lon, w->alt, 0, 0, 0.0};
      vrkWayPoint::GetLogTimeSpeed(w, point.timeHigh, point.timeLow, point.speed);
      record.points.push_back(point);
    }
    records.push_back(record);
  }
  return records;
}

// A track that goes back in time, a waypoint, a track whose first point has a negative speed, an untimed
// track longer than a block of the reader, and an untimed track of one point.
std::string EdgeCaseTracks() {
  std::ostringstream gpx;
  gpx.precision(10);
  gpx << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
         "<trk><name>A</name><trkseg>"
         "<trkpt lat=\"47.1\" lon=\"8.1\"><ele>400</ele><time>2024-05-01T10:00:00Z</time></trkpt>"
         "<trkpt lat=\"47.2\" lon=\"8.2\"><ele>410</ele><time>2024-05-01T10:00:10Z</time></trkpt>"
         "<trkpt lat=\"47.3\" lon=\"8.3\"><ele>420</ele><time>2024-05-01T10:00:05Z</time></trkpt>"
         "</trkseg></trk><wpt lat=\"47.5\" lon=\"8.5\"><name>Hut</name></wpt>"
         "<trk><name>B</name><trkseg><trkpt lat=\"47.35\" lon=\"8.35\"><speed>-1</speed></trkpt>"
         "<trkpt lat=\"47.4\" lon=\"8.4\"><time>2024-05-01T10:00:20Z</time><speed>2.5</speed></trkpt>"
         "<trkpt lat=\"47.45\" lon=\"8.45\"><time>2024-05-01T10:00:30Z</time></trkpt></trkseg></trk>"
         "<trk><name>C</name><trkseg>";
  for (int i = 0; i < 5000; ++i)
    gpx << "<trkpt lat=\"" << 46.0 + i * 0.0005 << "\" lon=\"" << 7.0 + 0.02 * std::sin(i / 40.0) << "\"><ele>"
        << 500 + (i % 70) << "</ele></trkpt>";
  gpx << "</trkseg></trk><trk><name>D</name><trkseg><trkpt lat=\"45\" lon=\"6\"/></trkseg></trk></gpx>";
  return gpx.str();
}

// The frame's GPX import gives the routes that the file's points make when they are all read first
// and built at once: the same lines, names, start times, colours, points and thinning.
TEST_F(PlanFileCommandsTest, AGpxImportGivesTheRoutesOfTheWholeFileBuiltAtOnce) {
  const fs::path file = temp().writeFile("tour.gpx", EdgeCaseTracks());
  vrkProject_C& store = *mgr.GetActiveProject();
  utList_C<vrkLine_C*> existing;
  const int32_t linesBefore = store.GetLines(existing, nullptr, true);
  Run(CMainFrame::kCmdImportGpx, file);
  ASSERT_EQ(FailureMessages(), std::vector<QString>{});
  const std::vector<RouteRecord> imported = RouteRecords(*g_pCurrentPlanProject);
  ASSERT_EQ(g_pCurrentPlanProject->m_placeMarks.size(), 1u) << "the waypoint is a free placemark";
  EXPECT_EQ(Q(g_pCurrentPlanProject->m_placeMarks[0]->GetName()), QStringLiteral("Hut"));

  // The back step splits A; B's first point is not used, so B goes on A's second line; C is thinned.
  ASSERT_EQ(imported.size(), 4u);
  for (size_t i = 0; i < imported.size(); ++i) {
    EXPECT_EQ(imported[i].name, u"tour") << i;
    EXPECT_EQ(imported[i].lineName, u"tour") << i;
    uint8_t rgba[4] = {};
    ASSERT_TRUE(DefaultLineColor(linesBefore + static_cast<int32_t>(i), rgba[0], rgba[1], rgba[2], rgba[3]));
    EXPECT_TRUE(std::equal(rgba, rgba + 4, imported[i].rgba)) << i;
  }
  EXPECT_EQ(imported[0].points.size(), 2u);
  EXPECT_EQ(imported[1].points.size(), 3u);
  EXPECT_EQ(imported[3].points.size(), 1u);
  EXPECT_LE(imported[2].points.size(), 99u);
  EXPECT_GT(imported[2].points.size(), 10u);
  EXPECT_NEAR(imported[1].points[1].speed, 9.0, 1e-9);

  // The whole file read first and built at once, into another plan.
  CPlanProject* whole = CreatePlanProject(g_planProjects, utWString_C(u"Whole"));
  LogPointList points(false);
  ASSERT_EQ(ImportXmlTrackFile(file.u16string().c_str(), points, 0, nullptr), 0);
  LogPointList trackPoints(false);
  for (int32_t i = 0; i < points.GetCount(); ++i)
    if (points.GetAt(i)->kind != LogPoint::kMarkerOnly) trackPoints.Add(*points.GetAt(i));
  utList_C<vrkLine_C*> lines;
  ParamLogTrackBuilder builder(store, PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType"), lines);
  builder.AcceptUntimedPoints();
  LoggerProgress progress;
  ASSERT_EQ(builder.BuildTracks(trackPoints, progress), 0);
  for (utListNode_S* position = lines.GetHeadPosition(); position;)
    whole->CreateRouteForLine(false, utList_C<vrkLine_C*>::GetNext(position))->SetName(utWString_C(u"tour"));
  const std::vector<RouteRecord> expected = RouteRecords(*whole);
  ASSERT_EQ(expected.size(), imported.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(imported[i].startHigh, expected[i].startHigh) << i;
    EXPECT_EQ(imported[i].startLow, expected[i].startLow) << i;
    EXPECT_EQ(imported[i].points, expected[i].points) << i;
  }
}

// Cancel, Escape or the close box of the progress window stop a long GPX or KML import: no plan,
// route or line of it stays, nothing is said and the workspace is as it was.
// Untimed tracks of 5000 points each. A run shows its progress window only after half a second,
// so the tests that close it take a file that takes some seconds to read also on a fast machine.
std::string LongTracks(int tracks) {
  std::ostringstream gpx;
  gpx << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  for (int track = 0; track < tracks; ++track) {
    gpx << "<trk><trkseg>";
    for (int i = 0; i < 5000; ++i) gpx << "<trkpt lat=\"" << track + i * 1e-5 << "\" lon=\"" << i * 1e-5 << "\"/>";
    gpx << "</trkseg></trk>";
  }
  gpx << "</gpx>";
  return gpx.str();
}
constexpr int kTracksToClose = 60;

// The same as line strings of a KML file, with a point placemark.
std::string LongLines(int lines) {
  std::ostringstream kml;
  kml << "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
         "<Placemark><name>Hut</name><Point><coordinates>1,1</coordinates></Point></Placemark>";
  for (int line = 0; line < lines; ++line) {
    kml << "<Placemark><LineString><coordinates>";
    for (int i = 0; i < 5000; ++i) kml << i * 1e-5 << ',' << line + i * 1e-5 << ' ';
    kml << "</coordinates></LineString></Placemark>";
  }
  kml << "</Document></kml>";
  return kml.str();
}

TEST_F(PlanFileCommandsTest, ACancelledFileImportLeavesNothingOfIt) {
  struct Case {
    const char* name;
    int command;
    fs::path file;
    const char* title;
  };
  const Case cases[] = {
      {"GPX", CMainFrame::kCmdImportGpx, temp().writeFile("long.gpx", LongTracks(kTracksToClose)),
       "Importing GPX file..."},
      {"KML", CMainFrame::kCmdImportKml, temp().writeFile("long.kml", LongLines(kTracksToClose)),
       "Importing KML file..."},
  };
  const auto lineCount = [this] {
    utList_C<vrkLine_C*> lines;
    return mgr.GetActiveProject()->GetLines(lines, nullptr, true);
  };
  CPlanProject* const current = g_pCurrentPlanProject;
  const size_t plans = g_planProjects.size();
  const int32_t lines = lineCount();
  // The mark of unsaved work, which a later start would offer.
  const fs::path mark = fs::path(mgr.GetProjectFolder().GetStr()) / "unsaved";
  ASSERT_FALSE(fs::exists(mark));
  for (const Case& c : cases) {
    for (const testsupport::CloseWay way : testsupport::kCloseWays) {
      SCOPED_TRACE(std::string(c.name) + ", " + testsupport::CloseWayName(way));
      QString title;
      EXPECT_TRUE(RunAndCloseItsProgress(c.command, c.file, way, &title));
      EXPECT_EQ(title, QLatin1StringView(c.title));
      EXPECT_TRUE(prompts().messages.empty()) << prompts().messages.front().toStdString();
      EXPECT_EQ(g_pCurrentPlanProject, current);
      EXPECT_EQ(g_planProjects.size(), plans);
      EXPECT_EQ(lineCount(), lines);
      EXPECT_FALSE(CCarvelloApp::Instance().IsModified());
    }
  }
  waitFor([] { return false; }, 3 * EditCommitter::kDelayMs);
  EXPECT_FALSE(fs::exists(mark)) << "nothing is offered after a kill";
}

// A quit of the program (Ctrl+C, SIGTERM) during a GPX import stops it as Cancel does: nothing of
// it stays and nothing is said.
TEST_F(PlanFileCommandsTest, AQuitDuringAGpxImportLeavesNothingOfIt) {
  prompts().paths = {QPathText(temp().writeFile("long.gpx", LongTracks(kTracksToClose)))};
  utList_C<vrkLine_C*> before;
  const int32_t lines = mgr.GetActiveProject()->GetLines(before, nullptr, true);
  CPlanProject* const current = g_pCurrentPlanProject;
  const size_t plans = g_planProjects.size();
  testsupport::QuitDuringRun([&] { frame.Action(CMainFrame::kCmdImportGpx)->trigger(); },
                             [] { return QApplication::activeModalWidget() != nullptr; });
  utList_C<vrkLine_C*> after;
  EXPECT_EQ(mgr.GetActiveProject()->GetLines(after, nullptr, true), lines);
  EXPECT_EQ(g_pCurrentPlanProject, current);
  EXPECT_EQ(g_planProjects.size(), plans);
  EXPECT_FALSE(CCarvelloApp::Instance().IsModified());
  EXPECT_TRUE(prompts().messages.empty());
}

// While a long GPX import runs, the map repaints and a timer walks every line of the plans, as the
// windows do: they see the lines grow between the blocks, and the import ends whole.
TEST_F(PlanFileCommandsTest, TheWindowsReadThePlansWhileAGpxImportMakesItsRoutes) {
  const fs::path file = temp().writeFile("long.gpx", LongTracks(10));
  frame.show();
  std::set<int32_t> totals;
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    utList_C<vrkLine_C*> lines;
    mgr.GetActiveProject()->GetLines(lines, nullptr, true);
    int32_t points = 0;
    for (utListNode_S* position = lines.GetHeadPosition(); position;) {
      utList_C<vrkWayPoint_C*> list;
      points += vrkLine::GetWayPoints(utList_C<vrkLine_C*>::GetNext(position), list, false, -1);
    }
    totals.insert(points);
    frame.repaint();
  });
  readers.start(10);
  Run(CMainFrame::kCmdImportGpx, file);
  readers.stop();
  ASSERT_EQ(FailureMessages(), std::vector<QString>{});
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 10u);
  for (const auto& route : g_pCurrentPlanProject->m_routes) {
    utList_C<vrkWayPoint_C*> kept;
    EXPECT_GT(vrkLine::GetWayPoints(route->GetActiveLine(), kept, false, -1), 0);
  }
  EXPECT_GT(totals.size(), 2u) << "the readers saw the lines grow";
}

// With no elevation tile to ask, the chart draws the heights the GPX file gave its points.
TEST_F(PlanFileCommandsTest, TheChartShowsTheFilesElevationsWhereNoTileAnswers) {
  Run(CMainFrame::kCmdImportGpx, kPlanData / "gpx" / "height.gpx");
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  vrkLine_C* line = g_pCurrentPlanProject->m_routes[0]->m_pLine;
  PlanRoutePick_S selection{line, 1};
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  CPlannerGraphWnd* chart = frame.GraphPane()->Chart();
  chart->resize(600, 200);
  QImage image(chart->size(), QImage::Format_ARGB32);
  {
    QPainter painter(&image);
    chart->Paint(painter);
  }
  const std::vector<Position> points = PlanPositions();
  ASSERT_EQ(chart->Rows().size(), points.size());
  ASSERT_GT(points.size(), 10u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(chart->Rows()[i].groundElevation, points[i].ele, 1e-9) << i;
    EXPECT_GT(chart->Rows()[i].groundElevation, 100.0) << i;
  }
}

}  // namespace

namespace {

// Elevation sources of the export runs below; they are called on the run's worker.
std::atomic<int> g_repaints{0};

// Waits for the windows' timer to have repainted a few times, then gives 100 m plus 1 m per
// milli-degree of longitude.
int32_t ElevationAfterRepaints(double longitude, double) {
  while (g_repaints.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 100 + static_cast<int32_t>(std::lround(longitude * 1000));
}

// Never answers before the run is cancelled, as a tile server that stays silent.
int32_t ElevationUntilCancelled(double, double) {
  const std::atomic<bool>* cancel = HttpCancelScope::Current();
  while (cancel == nullptr || !cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return kNoElevation;
}

struct ElevationSource {
  explicit ElevationSource(PlanElevation_F source) { SetPlanElevationSource(source); }
  ~ElevationSource() { SetPlanElevationSource(nullptr); }
};

}  // namespace

// While an export looks up its elevations, the frame repaints and a timer walks the plan's lines, as
// the windows do; the file holds the elevations found, and the plan's points took them.
TEST_F(PlanFileCommandsTest, TheWindowsReadThePlanWhileAnExportLooksUpItsElevations) {
  const ElevationSource source(&ElevationAfterRepaints);
  g_repaints = 0;
  MakeRoute(g_pCurrentPlanProject, 5, 0.0);
  MakeRoute(g_pCurrentPlanProject, 3, 20.0);
  frame.show();
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    PlanPositions();
    frame.repaint();
    ++g_repaints;
  });
  readers.start(10);
  const fs::path gpx = Out("heights.gpx");
  Run(CMainFrame::kCmdExportGpx, gpx);
  readers.stop();
  EXPECT_TRUE(prompts().messages.empty());
  std::vector<Position> expected;
  for (const double milli : {0.0, 1.0, 2.0, 3.0, 4.0, 20.0, 21.0, 22.0})
    expected.push_back({0.0, milli / 1000.0, 100.0 + milli});
  ExpectPositions(ReadBack("-t", "gpx", gpx), expected, true, "GPX");
  const std::vector<Position> kept = PlanPositions();
  ASSERT_EQ(kept.size(), expected.size());
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].ele, expected[i].ele) << i;
}

// A close of the window while a run goes on (a long GPX import, an export waiting for its
// elevations) ends the run as Cancel does, and the window closes once the command has ended:
// nothing of the run stays and nothing is asked of a workspace without changes.
TEST_F(PlanFileCommandsTest, ACloseDuringARunEndsItAndThenClosesTheWindow) {
  const ElevationSource source(&ElevationUntilCancelled);
  MakeRoute(g_pCurrentPlanProject, 4, 0.0);
  CCarvelloApp::Instance().SetModified(false);
  struct Case {
    const char* name;
    int command;
    fs::path file;
  };
  const Case cases[] = {
      {"GPX import", CMainFrame::kCmdImportGpx, temp().writeFile("long.gpx", LongTracks(kTracksToClose))},
      {"export waiting for its elevations", CMainFrame::kCmdExportGpx, Out("closed.gpx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Position> before = PlanPositions();
    CPlanProject* const current = g_pCurrentPlanProject;
    const size_t plans = g_planProjects.size();
    frame.show();
    bool openDuringTheRun = false;
    testsupport::ModalWatch watch;
    watch.OnNextModal([&](QWidget*) {
      frame.close();
      openDuringTheRun = frame.isVisible();
    });
    Run(c.command, c.file);
    EXPECT_TRUE(watch.Handled());
    EXPECT_TRUE(openDuringTheRun) << "the window waits for the run";
    EXPECT_TRUE(QtAppTest::waitFor([this] { return !frame.isVisible(); })) << "and closes after it";
    EXPECT_EQ(g_pCurrentPlanProject, current);
    EXPECT_EQ(g_planProjects.size(), plans);
    const std::vector<Position> after = PlanPositions();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].ele, before[i].ele) << i;
    EXPECT_TRUE(prompts().messages.empty());
    EXPECT_FALSE(CCarvelloApp::Instance().IsModified());
  }
  EXPECT_FALSE(fs::exists(Out("closed.gpx")));
}

// Cancel (each way the user has) and a quit end an export whose elevations do not come: no file, no
// message, and the plan keeps its heights.
TEST_F(PlanFileCommandsTest, CancelOrAQuitEndsAnExportWaitingForItsElevations) {
  const ElevationSource source(&ElevationUntilCancelled);
  MakeRoute(g_pCurrentPlanProject, 4, 0.0);
  const std::vector<Position> before = PlanPositions();
  const auto expectNothing = [&](const fs::path& file) {
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(prompts().messages.empty());
    const std::vector<Position> after = PlanPositions();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].ele, before[i].ele) << i;
  };
  for (const testsupport::CloseWay way : testsupport::kCloseWays) {
    SCOPED_TRACE(testsupport::CloseWayName(way));
    const fs::path file = Out("cancelled.gpx");
    EXPECT_TRUE(RunAndCloseItsProgress(CMainFrame::kCmdExportGpx, file, way));
    expectNothing(file);
  }
  const fs::path file = Out("quit.kml");
  prompts().paths = {QPathText(file)};
  testsupport::QuitDuringRun([&] { frame.Action(CMainFrame::kCmdExportKml)->trigger(); },
                             [] { return QApplication::activeModalWidget() != nullptr; });
  expectNothing(file);
}

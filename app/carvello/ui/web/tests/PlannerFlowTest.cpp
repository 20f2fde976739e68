#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "carvello/ui/web/CGMapView.h"
#include "carvello/ui/web/CGoogleMapDlg.h"
#include "carvello/ui/widgets/CGraphDlg.h"
#include "carvello/ui/web/CItineraryDlg.h"
#include "carvello/ui/web/CItineraryWebWnd.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/CPlaceMark.h"
#include "carvello/ui/widgets/CPlacemarkPropDlg.h"
#include "carvello/ui/widgets/CPlannerGraphWnd.h"
#include "carvello/CPlanProject.h"
#include "carvello/CPlanRoute.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/ui/widgets/tests/EmptyHomeFixture.h"
#include "CPDlg.h"
#include "ModalGuard.h"
#include "ModalWatch.h"
#include "carvello/ui/web/tests/PageDriving.h"
#include "PageSchemes.h"
#include "carvello/PlanList.h"
#include "carvello/ui/web/PlannerPages.h"
#include "Screenshots.h"
#include "UserDataFolder.h"
#include "WorkspaceMgr.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

const std::filesystem::path kPlanData = CARVELLO_TEST_DATA;

struct Position {
  double lon;
  double lat;
};
using Track = std::vector<Position>;

QString ReadText(const std::filesystem::path& file) {
  return QString::fromUtf8(QByteArray::fromStdString(testsupport::TempDir::readFile(file)));
}

// The positions of each LineString of a KML file, in file order.
std::vector<Track> KmlLines(const std::filesystem::path& file) {
  std::vector<Track> lines;
  const QString text = ReadText(file);
  static const QRegularExpression line(QStringLiteral("<LineString>.*?<coordinates>(.*?)</coordinates>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& m : line.globalMatch(text)) {
    Track& track = lines.emplace_back();
    for (const QString& tuple : m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      const QStringList parts = tuple.split(u',');
      if (parts.size() >= 2) track.push_back({parts[0].toDouble(), parts[1].toDouble()});
    }
  }
  return lines;
}

// The positions of each route or track of a GPX file, in file order.
std::vector<Track> GpxLines(const std::filesystem::path& file) {
  std::vector<Track> lines;
  const QString text = ReadText(file);
  static const QRegularExpression line(QStringLiteral("<(rte|trk)>(.*?)</\\1>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression point(QStringLiteral("<(?:rtept|trkpt) lat=\"([^\"]+)\" lon=\"([^\"]+)\""));
  for (const QRegularExpressionMatch& m : line.globalMatch(text)) {
    Track& track = lines.emplace_back();
    for (const QRegularExpressionMatch& p : point.globalMatch(m.captured(2)))
      track.push_back({p.captured(2).toDouble(), p.captured(1).toDouble()});
  }
  return lines;
}

Track RouteTrack(CPlanRoute& route) {
  Track track;
  utList_C<vrkWayPoint_C*> points;
  vrkLine::GetWayPoints(route.GetActiveLine(), points, false, -1);
  for (utListNode_S* pos = points.GetHeadPosition(); pos;) {
    const duCoordinate_C c = vrkWayPoint::GetCoordinate(utList_C<vrkWayPoint_C*>::GetNext(pos));
    track.push_back({c.GetLon(), c.GetLat()});
  }
  return track;
}

// Both lists hold the same tracks, point by point (to a millionth of a degree).
void ExpectSameTracks(const std::vector<Track>& got, const std::vector<Track>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << what << " track " << i;
    for (size_t k = 0; k < want[i].size(); ++k) {
      EXPECT_NEAR(got[i][k].lon, want[i][k].lon, 1e-6) << what << " track " << i << " point " << k;
      EXPECT_NEAR(got[i][k].lat, want[i][k].lat, 1e-6) << what << " track " << i << " point " << k;
    }
  }
}

// What a plan holds, to compare one start with the next.
struct PlanRecord {
  struct Mark {
    std::u16string name, description, route;
    double lon, lat;
    int32_t rest;
  };
  std::u16string project;
  std::vector<std::u16string> routeNames;
  std::vector<Track> tracks;
  std::vector<Mark> marks;
  std::vector<int32_t> start;
};

std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

PlanRecord Record(CPlanProject& plan) {
  PlanRecord record;
  record.project = Units(plan.GetName());
  for (const auto& route : plan.m_routes) {
    record.routeNames.push_back(Units(route->GetName()));
    record.tracks.push_back(RouteTrack(*route));
    int32_t parts[6];
    route->GetStartDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    record.start.insert(record.start.end(), parts, parts + 5);
  }
  for (const auto& mark : plan.m_placeMarks) {
    const duCoordinate_C c = vrkPOI::GetCoordinate(mark->m_pPOI);
    record.marks.push_back({Units(mark->GetName()), Units(mark->GetDescription()),
                            mark->m_pRoute ? Units(mark->m_pRoute->GetName()) : u"", c.GetLon(), c.GetLat(),
                            mark->GetRestTime(0)});
  }
  return record;
}

// Carvello started in an empty home folder as the program starts, its pages from the built
// program's web folder, driven through its menus and its pages.
class PlannerFlowTest : public PageDriving<EmptyHomeFixture> {
 protected:
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }

  CMainFrame* Start() {
    CCarvelloApp& app = CCarvelloApp::Instance();
    if (!app.InitInstance()) return nullptr;
    const std::filesystem::path install = std::filesystem::path(SUITE_BIN_DIR) / "Carvello";
    WorkspaceMgr::Instance().SetInstallDir(utWString_C(install.u16string().c_str()), UserDataFolder(u"Carvello"));
    CMainFrame* frame = app.MainFrame();
    InstallPlannerPages(*frame);
    frame->resize(1280, 800);
    return frame;
  }

  // The map page once it shows the routes of the current plan with its tools on.
  CWebBrowser2* MapPage(CMainFrame& frame, int routes) {
    auto* map = frame.MapPane()->findChild<CGoogleMapDlg*>();
    auto* browser = map ? qobject_cast<CWebBrowser2*>(map->View().GetControl()) : nullptr;
    if (!browser) return nullptr;
    const QString drawn = QStringLiteral("typeof CarvelloMap === 'object' && CarvelloMap.map() !== null &&"
                                         " Object.keys(CarvelloMap.lines()).length === %1 &&"
                                         " !document.getElementById('placemark_b').classList.contains('disabled')")
                              .arg(routes);
    return waitFor([&] { return Run(browser, drawn).toBool(); }, 30000) ? browser : nullptr;
  }

 private:
  // Progress windows run their course; any other modal window is the test's to answer.
  testsupport::ModalGuard modalGuard_{[](QWidget* modal) { return qobject_cast<CPDlg*>(modal) != nullptr; }};
};

TEST_F(PlannerFlowTest, ImportAttachItineraryExportSaveAndRestartKeepThePlan) {
  const std::filesystem::path kml = kPlanData / "kml" / "three-routes.kml";
  const std::vector<Track> imported = KmlLines(kml);
  ASSERT_EQ(imported.size(), 3u);

  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  prompts().paths = {QString::fromStdU16String(kml.u16string())};
  frame->Action(CMainFrame::kCmdImportKml)->trigger();
  CPlanProject* plan = g_pCurrentPlanProject;
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(plan->m_routes.size(), 3u);
  std::vector<Track> routes;
  for (const auto& route : plan->m_routes) routes.push_back(RouteTrack(*route));
  ExpectSameTracks(routes, imported, "imported routes");
  EXPECT_EQ(Record(*plan).routeNames, (std::vector<std::u16string>{u"Start loop", u"Bridge", u"Park path"}));
  CPlanRoute& loop = *plan->m_routes[0];

  // The placemark tool of the page, then a click on the first route's line; the dialog offers
  // that route.
  CWebBrowser2* map = MapPage(*frame, 3);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(ChooseMapTool(map, QStringLiteral("placemark_b"), QStringLiteral("placemark")));
  testsupport::ModalWatch watch;
  int dialogs = 0;
  QString offered;
  watch.OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CPlacemarkPropDlg*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "not the placemark dialog: " << testsupport::ModalGuard::Describe(*modal).toStdString();
      modal->close();
      return;
    }
    ++dialogs;
    if (dialog->RouteList()->isVisible()) offered = dialog->RouteList()->currentText();
    dialog->NameEdit()->setText(QStringLiteral("Lunch"));
    dialog->accept();
  });
  Click(map, RoutePoint(map, loop.m_pLine->GetID(), 0.5));
  ASSERT_TRUE(waitFor([&] { return plan->m_placeMarks.size() == 1; }, 15000));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(offered, QString::fromStdU16String(Units(loop.GetName())));
  CPlaceMark& lunch = *plan->m_placeMarks[0];
  EXPECT_EQ(Units(lunch.GetName()), u"Lunch");
  EXPECT_EQ(lunch.m_pRoute, &loop);

  // The itinerary of that route, chosen on the map: two sections, from today at 09:00.
  frame->LowerTabs()->setCurrentWidget(frame->ItineraryPane());
  ASSERT_TRUE(waitFor([&] { return Run(map, QStringLiteral("CarvelloMap.mode()")).toString() == "none"; }));
  auto* itinerary = frame->ItineraryPane()->findChild<CItineraryDlg*>();
  ASSERT_NE(itinerary, nullptr);
  auto* page = qobject_cast<CWebBrowser2*>(itinerary->View().GetControl());
  ASSERT_NE(page, nullptr);
  // The click goes where the page shows the line itself, once the map has its size, and is sent
  // again only while the page took none (it may miss one before it is ready): a second click on the
  // same object would be the user's double click.
  const int32_t loopLine = loop.m_pLine->GetID();
  ASSERT_TRUE(waitFor([&] { return MapHasWindowWidth(map); }));
  ASSERT_TRUE(Run(map, QStringLiteral("window.lineClicks = 0; CarvelloMap.lines()[%1].layer.on('click',"
                                      " function () { ++window.lineClicks; }); true")
                           .arg(loopLine))
                  .toBool());
  const auto lineClicks = [&] { return Run(map, QStringLiteral("window.lineClicks")).toInt(); };
  for (int attempt = 0; attempt < 5 && lineClicks() == 0; ++attempt) {
    const QPoint at = OpenLinePoint(map, loopLine);
    ASSERT_NE(at, QPoint(-1, -1)) << "no piece of the route shows on top";
    Click(map, at);
    waitFor([&] { return lineClicks() > 0; }, 10000);
  }
  ASSERT_EQ(lineClicks(), 1);
  ASSERT_TRUE(waitFor([&] {
    return Run(page, QStringLiteral("document.querySelectorAll('table.sections tbody tr').length === 2")).toBool();
  }, 30000));
  EXPECT_EQ(Run(page, QStringLiteral("document.getElementById('startDate').value")).toString(),
            QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
  EXPECT_EQ(Run(page, QStringLiteral("document.getElementById('startTime').value")).toString(), QStringLiteral("09:00"));
  EXPECT_EQ(Run(page, QStringLiteral("document.querySelector('tbody tr td.name:nth-child(3)').textContent")).toString(),
            QStringLiteral("Lunch"));
  // The rest at the placemark, typed into the page.
  Run(page, QStringLiteral("var r = document.querySelectorAll('tbody tr')[0].querySelectorAll('input');"
                           " r[3].value = '1:15'; r[3].dispatchEvent(new Event('change')); true"));
  ASSERT_TRUE(waitFor([&] { return lunch.GetRestTime(0) == 75; }, 15000));
  EXPECT_EQ(lunch.GetRestTime(0), 75);
  // Then, in a row, its description and the route's start time.
  Run(page, QStringLiteral("var d = document.querySelectorAll('tbody tr')[0].querySelector('input.desc');"
                           " d.value = 'Picnic by the lake'; d.dispatchEvent(new Event('change')); true"));
  ASSERT_TRUE(waitFor([&] { return Units(lunch.GetDescription()) == u"Picnic by the lake"; }, 15000))
      << QString::fromStdU16String(Units(lunch.GetDescription())).toStdString();
  Run(page, QStringLiteral("var s = document.getElementById('startTime');"
                           " s.value = '08:30'; s.dispatchEvent(new Event('change')); true"));
  const auto startClock = [&] {
    int32_t parts[6];
    loop.GetStartDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    return parts[3] * 60 + parts[4];
  };
  ASSERT_TRUE(waitFor([&] { return startClock() == 8 * 60 + 30; }, 15000)) << startClock();
  // The page shows the departures that follow from the edit without another route being picked.
  const QString firstDeparture = QStringLiteral("document.querySelectorAll('tbody tr')[0].querySelectorAll('input')[0].value");
  EXPECT_TRUE(waitFor([&] { return Run(page, firstDeparture).toString() == QStringLiteral("08:30"); }, 15000))
      << Run(page, firstDeparture).toString().toStdString();
  EXPECT_EQ(lunch.GetRestTime(0), 75);
  EXPECT_EQ(Units(lunch.GetDescription()), u"Picnic by the lake");

  // Both exports through the menu: every point of every route.
  const std::filesystem::path gpx = tempPath() / "plan.gpx";
  const std::filesystem::path kmlOut = tempPath() / "plan.kml";
  prompts().paths = {QString::fromStdU16String(gpx.u16string()), QString::fromStdU16String(kmlOut.u16string())};
  frame->Action(CMainFrame::kCmdExportGpx)->trigger();
  frame->Action(CMainFrame::kCmdExportKml)->trigger();
  ExpectSameTracks(KmlLines(kmlOut), imported, "KML export");
  ExpectSameTracks(GpxLines(gpx), imported, "GPX export");
  EXPECT_TRUE(ReadText(gpx).contains(QString::fromStdU16String(Units(loop.GetName()))));

  // Save, end, start again: the same plan.
  const PlanRecord before = Record(*plan);
  frame->Action(CMainFrame::kCmdSaveWorkspace)->trigger();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Carvello"));
  EXPECT_TRUE(prompts().messages.empty()) << prompts().messages.front().toStdString();
  EXPECT_TRUE(frame->close());
  EndProgram();
  frame = Start();
  ASSERT_NE(frame, nullptr);
  CPlanProject* reopened = nullptr;
  for (const auto& project : g_planProjects)
    if (Units(project->GetName()) == before.project) reopened = project.get();
  ASSERT_NE(reopened, nullptr);
  const PlanRecord after = Record(*reopened);
  EXPECT_EQ(after.routeNames, before.routeNames);
  ExpectSameTracks(after.tracks, before.tracks, "reopened routes");
  EXPECT_EQ(after.start, before.start);
  ASSERT_EQ(after.start.size(), 15u);
  EXPECT_EQ(after.start[3] * 60 + after.start[4], 8 * 60 + 30) << "the first route starts at 08:30";
  ASSERT_EQ(after.marks.size(), 1u);
  EXPECT_EQ(after.marks[0].name, u"Lunch");
  EXPECT_EQ(after.marks[0].description, u"Picnic by the lake");
  EXPECT_EQ(after.marks[0].route, before.marks[0].route);
  EXPECT_EQ(after.marks[0].rest, 75);
  EXPECT_NEAR(after.marks[0].lon, before.marks[0].lon, 1e-9);
  EXPECT_NEAR(after.marks[0].lat, before.marks[0].lat, 1e-9);
}

// A workspace whose stored project cannot be written: Exit > Yes says what failed, stays on
// Cancel, and closes on Continue without saving.
TEST_F(PlannerFlowTest, ExitWithAWorkspaceThatRefusesTheSave) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  prompts().paths = {QString::fromStdU16String((kPlanData / "kml" / "three-routes.kml").u16string())};
  frame->Action(CMainFrame::kCmdImportKml)->trigger();
  ASSERT_TRUE(CCarvelloApp::Instance().IsModified());
  std::filesystem::remove_all(Workspace() / "plannerPrj");
  std::ofstream(Workspace() / "plannerPrj") << "not a folder";
  prompts().answers = {XMB::kIdYes, XMB::kIdCancel};
  EXPECT_FALSE(frame->close());
  ASSERT_EQ(prompts().messages.size(), 2u);
  EXPECT_TRUE(prompts().messages[1].contains(QStringLiteral("plannerPrj"))) << prompts().messages[1].toStdString();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Carvello*"));
  prompts().answers = {XMB::kIdYes, XMB::kIdContinue};
  EXPECT_TRUE(frame->close());
}

// Under Imperial units the elevation chart of an imported route is in miles and feet from the
// first selection on, its title too, as the itinerary is.
TEST_F(PlannerFlowTest, ImperialUnitsChartAnImportedRouteInMilesAndFeet) {
  CRegistrySetting::g_SetDistanceUnit(1);
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  prompts().paths = {QString::fromStdU16String((kPlanData / "gpx" / "height.gpx").u16string())};
  frame->Action(CMainFrame::kCmdImportGpx)->trigger();
  CPlanProject* plan = g_pCurrentPlanProject;
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(plan->m_routes.size(), 1u);
  CPlanRoute& route = *plan->m_routes[0];
  ASSERT_TRUE(frame->TreePane()->Tree()->SelectRouteItem(route.m_pLine));
  CPlannerGraphWnd* chart = frame->GraphPane()->Chart();
  QImage image(QSize(1280, 200), QImage::Format_ARGB32);
  QPainter painter(&image);
  chart->Paint(painter);
  ASSERT_FALSE(chart->Rows().empty());
  const double miles = vrkLine::GetTotalDistance(route.m_pLine) * 0.621504;
  EXPECT_NEAR(static_cast<double>(chart->Rows().back().distance), miles * 1000.0, 2.0);
  // The height in feet: 3.28 times the whole metres.
  const GraphRow_S& first = chart->Rows().front();
  EXPECT_GT(first.groundElevation, 100.0) << "the file's first point lies 195.78 m high";
  EXPECT_NEAR(static_cast<double>(first.value[0]), std::trunc(first.groundElevation) * 3.28084, 1.0);
  EXPECT_TRUE(chart->TitleText().endsWith(QStringLiteral(" mi)"))) << chart->TitleText().toStdString();
  frame->GraphPane()->resize(1280, 200);
  KeepScreenshot(*frame, "imperial-chart.png");
}

// File > Exit after a GPX route was imported, shown on the map page and saved, and another one
// imported since, the save question answered Yes, ends the program as its main function does (the
// event loop ends, the application exits, the process ends), in a process of its own, so that what
// the sanitizers find while the statics go is told by the exit code.
TEST_F(PlannerFlowTest, FileExitAfterAnImportedRouteWasShownAndSavedEndsTheProgramNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CMainFrame* frame = Start();
        if (!frame) std::exit(10);
        prompts().paths = {QString::fromStdU16String((kPlanData / "gpx" / "height.gpx").u16string())};
        frame->Action(CMainFrame::kCmdImportGpx)->trigger();
        if (!g_pCurrentPlanProject || g_pCurrentPlanProject->m_routes.size() != 1u) std::exit(11);
        if (!MapPage(*frame, 1)) std::exit(12);
        frame->Action(CMainFrame::kCmdSaveWorkspace)->trigger();
        if (CCarvelloApp::Instance().IsModified() || !prompts().messages.empty()) std::exit(13);
        prompts().paths = {QString::fromStdU16String((kPlanData / "gpx" / "bike_gpx.gpx").u16string())};
        frame->Action(CMainFrame::kCmdImportGpx)->trigger();
        if (!CCarvelloApp::Instance().IsModified()) std::exit(14);
        // A long route is shortened as it joins the plan, and told so.
        const size_t told = prompts().messages.size();
        prompts().answers = {XMB::kIdYes};
        QTimer::singleShot(0, frame, [frame] { frame->Action(CMainFrame::kCmdExit)->trigger(); });
        // A frame that stays open would hold the loop: that is an exit code of its own.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(15); });
        const int code = QApplication::exec();
        if (CCarvelloApp::Instance().IsModified() || prompts().messages.size() != told + 1u) std::exit(16);
        CCarvelloApp::Instance().ExitInstance();
        // The application object goes before the statics, as it does at the end of main.
        delete qApp;
        std::exit(::testing::Test::HasFailure() ? 17 : code);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

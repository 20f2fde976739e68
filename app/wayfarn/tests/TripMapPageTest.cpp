/*
 * Checks the map page a trip is drawn on, from the numbers of its files to the JavaScript text of
 * its lines, placemarks and icons. Tests that need a page take a filled TripMapPage_S from the
 * fixture's Page(), change the one field they are about, and pass it to TripMapInitOption for the
 * start values or to WriteTripMapPage for the HTML file, whose text Read() brings back. The page
 * and script numbers come from a counter shared by the whole process, so no test may count on
 * where it stands. Folder and settings tests redirect the environment for one case at a time. The
 * data texts are compared as whole strings, so blanks, key names and order are part of what is
 * fixed here.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <fstream>

#include "CSettingKey.h"
#include "CTempFolder.h"
#include "IconMgr.h"
#include "wayfarn/MapLanguage.h"
#include "MapPageLanguage.h"
#include "wayfarn/MapPageStatus.h"
#include "ScopedEnv.h"
#include "wayfarn/tests/TravelProjectFixture.h"
#include "wayfarn/TripMapPage.h"
#include "utJsonValue.h"
#include "vrkLineLayout.h"
#include "vrkLinkOps.h"

namespace {

namespace fs = std::filesystem;

// Builds on the travel project fixture, which supplies project_, lineType_ and the temporary
// folder; this class adds a ready page description and two ways to look at results.
class TripMapPageTest : public TravelProjectFixture {
 protected:
  // Both folders end in a slash, and the cases that set a folder of their own keep to that form.
  // The project is borrowed from the fixture, so the page must not be used after the test. The
  // tile address is on the loopback host, so no outside server is involved.
  TripMapPage_S Page() {
    TripMapPage_S page;
    page.programFolder = QString::fromStdString((tempPath() / "program").string()) + u'/';
    page.pageFolder = QString::fromStdString(tempPath().string()) + u'/';
    page.project = project_.get();
    page.tiles = {QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"), QStringLiteral("tiles"), QString()};
    return page;
  }
  // A file that cannot be opened gives an empty text, the same as an empty file; an expectation
  // that some text is present then fails.
  static QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // Checks the type apart from the number, because the number is read as an integer either way:
  // -5000 stored as a double and as an integer would return the same value. The check is an
  // EXPECT, so a wrong type is reported with the key's name and the caller goes on with its other
  // members.
  static int64_t Member(const utJsonValue_C& option, const char16_t* key, utJsonValue_C::Type type) {
    // The lookup can add a missing member and is therefore not const. The cast is valid only while
    // the option passed in is not itself a const object, as with those TripMapInitOption returns.
    auto& object = const_cast<utJsonValue_C&>(option);
    const utJsonValue_C* value = object.ObjectGetOrAdd(key);
    EXPECT_EQ(value->GetType(), type) << QString::fromStdU16String(key).toStdString();
    return value->GetInt64(-1);
  }
};

TEST_F(TripMapPageTest, SixWritesCycleThePageAndScriptNumbers) {
  // Winds the shared counter to a known place: once page 4 has been handed out, the next number is
  // 0, whatever earlier tests used up.
  while (NextTripMapPageNumbers().page != 4) {
  }
  std::vector<std::pair<int, int>> numbers;
  for (int i = 0; i < 6; ++i) {
    const MapPageNumbers_S n = NextTripMapPageNumbers();
    numbers.emplace_back(n.page, n.init);
  }
  // The script number runs one ahead of the page number and both wrap after 4, so page 3 goes with
  // script 4 and page 4 with script 0. The sixth pair equals the first.
  EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 1}}));
}

TEST_F(TripMapPageTest, WithoutDataThePageStartsAtTheDefaultView) {
  TripMapPage_S page = Page();
  // No project at all and a project without lines or placemarks must lead to the same start
  // values.
  for (vrkProject_C* project : {static_cast<vrkProject_C*>(nullptr), project_.get()}) {
    page.project = project;
    const std::unique_ptr<utJsonValue_C> option = TripMapInitOption(page);
    // Zoom and start position are integers, while the four bounds are doubles set to -5000, the
    // value that an empty line also gets for its box in TripLineArrayText.
    EXPECT_EQ(Member(*option, u"zoomLevel", utJsonValue_C::TypeInt), 2);
    EXPECT_EQ(Member(*option, u"startLat", utJsonValue_C::TypeInt), 45);
    EXPECT_EQ(Member(*option, u"startLon", utJsonValue_C::TypeInt), 10);
    for (const char16_t* bound : {u"minLon", u"minLat", u"maxLat", u"maxLon"})
      EXPECT_EQ(Member(*option, bound, utJsonValue_C::TypeDouble), -5000);
  }
  // With no project and false as the second argument, the view handed in (zoom 7 at 1.0, 2.0) is
  // passed over for the default one.
  const TripMapView_S view = TripMapStartView(nullptr, false, {7, 1.0, 2.0}, QString(), 800, 600);
  EXPECT_EQ(view.zoom, 2);
  EXPECT_EQ(view.latitude, 45.0);
  EXPECT_EQ(view.longitude, 10.0);
}

TEST_F(TripMapPageTest, ThePageNamesItsEngineAndOnlyASelectedLine) {
  struct Case {
    int32_t engine;
    int32_t line;
    const char* engineText;
    bool lineId;
  };
  for (const Case& c : {Case{0, 0, "gBrowserEngine = 'CHROME';", false}, Case{1, 7, "gBrowserEngine = 'IE';", true}}) {
    TripMapPage_S page = Page();
    page.engine = c.engine;
    page.selectedLineId = c.line;
    const QString path = WriteTripMapPage(page);
    ASSERT_FALSE(path.isEmpty());
    const QString html = Read(path);
    EXPECT_TRUE(html.contains(QLatin1String(c.engineText)));
    // The first check wants the exact assignment; the second looks for the bare name, so that
    // without a selected line the variable may not appear with any value, 0 included.
    EXPECT_EQ(html.contains(QStringLiteral("gvnCurPOIID = 7;")), c.lineId);
    EXPECT_EQ(html.contains(QStringLiteral("gvnCurPOIID")), c.lineId);
    // Nothing from outside: scripts and styles from the program folder only.
    EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("src=['\"]https?:"))));
    EXPECT_TRUE(html.contains(QStringLiteral("Content-Security-Policy")) && html.contains(QStringLiteral("default-src")));
  }
  // The page's folder has to exist already: writing makes no folders on the way, and an empty path
  // is how the failure is told.
  TripMapPage_S nowhere = Page();
  nowhere.pageFolder = QString::fromStdString((tempPath() / "missing" / "folder").string()) + u'/';
  EXPECT_TRUE(WriteTripMapPage(nowhere).isEmpty());
}

TEST_F(TripMapPageTest, ThePageFolderFallsBackToTheCacheFolderAndSaysWhyNot) {
  // A file where a folder should be: nothing can be made below it.
  const std::string blocked = temp().writeFile("blocked", "x").string();
  const std::string cache = (tempPath() / "cache").string();
  // Each case picks what the two environment variables point to; blocked is an ordinary file, so a
  // folder cannot be created under it.
  struct Case {
    const char* name;
    std::string tmp;
    std::string cache;
    // Set only where the folder must land in the cache folder. It is null both for the plain
    // success and for the failure, which are told apart by tmp.
    const std::string* expectedParent;
  };
  const Case cases[] = {
      {"temporary folder", tempPath().string(), blocked, nullptr},
      {"cache folder", blocked, cache, &cache},
      {"neither", blocked, blocked + "/cache", nullptr},
  };
  for (const Case& c : cases) {
    // The variables are set anew in each round, which works only as long as MakeTripMapPageFolder
    // reads them at every call.
    testsupport::ScopedEnv tmp("TMPDIR", c.tmp);
    testsupport::ScopedEnv xdg("XDG_CACHE_HOME", c.cache);
    QString error;
    const std::unique_ptr<QTemporaryDir> folder = MakeTripMapPageFolder(error);
    // Three outcomes: a usable temporary folder gives no message, a fallback gives a folder and a
    // message, and failure of both gives a message alone.
    if (c.tmp != blocked) {
      ASSERT_TRUE(folder) << c.name;
      EXPECT_EQ(fs::path(folder->path().toStdString()).parent_path(), fs::path(c.tmp)) << c.name;
      EXPECT_TRUE(error.isEmpty()) << c.name;
    } else if (c.expectedParent) {
      ASSERT_TRUE(folder) << c.name;
      EXPECT_EQ(fs::path(folder->path().toStdString()).parent_path(), fs::path(*c.expectedParent)) << c.name;
      // A successful fallback still fills error with the place that was refused. Callers must
      // therefore judge success by the returned pointer, not by an empty message.
      EXPECT_TRUE(error.contains(QString::fromStdString(CTempFolder::Pattern(blocked).string())))
          << c.name << error.toStdString();
    } else {
      EXPECT_FALSE(folder) << c.name;
      EXPECT_TRUE(error.contains(QString::fromStdString(CTempFolder::Pattern(blocked).string())))
          << error.toStdString();
      // When both places fail, the message names both of them, not just the last one tried.
      EXPECT_TRUE(error.contains(QString::fromStdString(CTempFolder::Pattern(blocked + "/cache").string())))
          << error.toStdString();
    }
  }
}

TEST_F(TripMapPageTest, AnUnwritableLanguageScriptIsToldAndThePageStillWritten) {
  // Folders in the places of every language script the counter can name.
  for (int n = 0; n < 5; ++n)
    fs::create_directories(tempPath() / ("GMapV3InitFile" + std::to_string(n) + ".js"));
  // Starts with old text to show that a call replaces what was there; the second call below shows
  // that success empties it.
  QString problem = QStringLiteral("stale");
  // The missing language script does not make the write fail: the path comes back filled and the
  // trouble is told through problem alone.
  const QString path = WriteTripMapPage(Page(), &problem);
  EXPECT_FALSE(path.isEmpty());
  EXPECT_TRUE(problem.startsWith(QStringLiteral("Cannot write the file ") +
                                 QString::fromStdString(tempPath().string()) +
                                 QStringLiteral("/GMapV3InitFile")))
      << problem.toStdString();
  // The reason follows the file name after a colon and a blank; the position must be above 0
  // because the message starts with its own words.
  EXPECT_GT(problem.indexOf(QStringLiteral(".js: ")), 0) << "with the reason: " << problem.toStdString();

  // The folders are empty, so remove() takes them away and the next write can use any of the five
  // names.
  for (int n = 0; n < 5; ++n) fs::remove(tempPath() / ("GMapV3InitFile" + std::to_string(n) + ".js"));
  EXPECT_FALSE(WriteTripMapPage(Page(), &problem).isEmpty());
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

TEST_F(TripMapPageTest, ThePhysicalMapTakesTheSecondTileAddressOfTheSettings) {
  struct Case {
    const char16_t* stored;  // nullptr: not stored
    QString option;
  };
  const QString terrain = QStringLiteral("http://127.0.0.2:9/terrain/{z}/{x}/{y}.png");
  for (const Case& c : {Case{nullptr, QString()}, Case{u"http://127.0.0.2:9/terrain/{z}/{x}/{y}.png", terrain}}) {
    // A new settings file in each round keeps the address stored by one case out of the other.
    testsupport::TempDir settings;
    testsupport::ScopedEnv file("KESTAV_SETTINGS_FILE", (settings / "settings.db").string());
    if (c.stored)
      CSettingKey(MapTileServer::kKeyPath, platform::RegKey::currentUser()).SetText(MapTileServer::kPhysicalServerValue, c.stored);
    TripMapPage_S page = Page();
    // Replaces the fixture's tile addresses with those read from the settings file that the
    // environment names at this moment, so it has to come after the value is stored.
    page.tiles = MapTileServer::FromSettings();
    const std::unique_ptr<utJsonValue_C> option = TripMapInitOption(page);
    const utJsonValue_C* physical = option->ObjectGetOrAdd(u"tileUrlPhysical");
    // The member is a string even when nothing is stored: it is then empty, not absent or null.
    ASSERT_EQ(physical->GetType(), utJsonValue_C::TypeString);
    EXPECT_EQ(QString::fromStdU16String(physical->GetString()->GetStr()), c.option);
    // The page may load the physical tiles' images, and only with the address set.
    EXPECT_EQ(Read(WriteTripMapPage(page)).contains(QStringLiteral(" http://127.0.0.2:9")), c.stored != nullptr);
  }
}

TEST_F(TripMapPageTest, TheProgramFolderReachesTheScriptUnchanged) {
  TripMapPage_S page = Page();
  // The apostrophe would end a single-quoted script string and the tag would end the script
  // element, if either were written as it stands. The folder does not exist, and the page is
  // written all the same.
  page.programFolder = QStringLiteral("/opt/it's </script> my folder/");
  const QString html = Read(WriteTripMapPage(page));
  const qsizetype at = html.indexOf(QStringLiteral("gvsProductPath"));
  ASSERT_GE(at, 0);
  // Cuts out the script element around the variable: back to the nearest opening tag, past its
  // closing bracket, and forward to the first end tag. A raw end tag inside the folder's name
  // would cut the script short here and node would fail on it.
  const qsizetype start = html.lastIndexOf(QStringLiteral("<script"), at);
  const qsizetype open = html.indexOf(u'>', start) + 1;
  const qsizetype end = html.indexOf(QStringLiteral("</script>"), at);
  ASSERT_GT(end, open);
  QProcess node;
  // Running the script compares the value the page really gets instead of one particular way of
  // escaping it. Node has no window object, so one is declared first. The test needs node on the
  // search path, else waitForFinished fails.
  node.start(QStringLiteral("node"), {QStringLiteral("-e"), QStringLiteral("var window = {};\n") + html.mid(open, end - open) +
                                                                 QStringLiteral("\nprocess.stdout.write(gvsProductPath);")});
  ASSERT_TRUE(node.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(node.readAllStandardOutput()), page.programFolder) << node.readAllStandardError().toStdString();
}

TEST_F(TripMapPageTest, StatusAndLanguage) {
  int32_t type = -1, zoom = -1;
  double latitude = 0, longitude = 0;
  // The fields are separated by colons: map type 1, zoom 12, latitude 25.1, longitude 121.5, then
  // two more that this test does not read.
  const MapPageStatus_S status = MapPageStatus_S::Parse(QStringLiteral("1:12:25.1:121.5:x:true"));
  ASSERT_TRUE(status.GetMapType(type) && status.GetZoom(zoom) && status.GetCenter(latitude, longitude));
  EXPECT_EQ(std::make_tuple(type, zoom, latitude, longitude), std::make_tuple(1, 12, 25.1, 121.5));
  // With one field short the zoom is refused too, although its own field is in place: the status
  // counts as a whole or not at all.
  EXPECT_FALSE(MapPageStatus_S::Parse(QStringLiteral("1:12:25.1:121.5:x")).GetZoom(zoom));
  // zh-CN leads to the same script and code as zh-TW; there is no separate result for it.
  for (const char* system : {"zh-TW", "zh-CN", "zh-Hant-TW"}) {
    const int32_t index = MapPageLanguageIndex(0, DesktopMapLanguage({QString::fromLatin1(system)}));
    EXPECT_EQ(MapPageLanguageScript(index), u"TraditionalChinese.js") << system;
    EXPECT_EQ(std::u16string(MapPageLanguageCode(index)), u"zh-TW");
  }
}

TEST_F(TripMapPageTest, DataTextsListTheLinesAndPlacemarksAsThePageReadsThem) {
  // An empty list still gives a complete array text with its blanks, so the script that holds it
  // stays valid.
  EXPECT_EQ(TripLineArrayText({}, false), QStringLiteral(" [  ] "));
  EXPECT_EQ(TripMarkerArrayText({}, QString(), false), QStringLiteral(" [  ] "));
  utList_C<vrkLine_C*> lines;
  vrkLine_C* walk = CreateLine(project_.get(), u"Walk \"north\"", lineType_, nullptr, nullptr);
  vrkWayPoint_C* last = nullptr;
  // duCoordinate_C takes longitude first, while the page's arrays have latitude first: (121.0,
  // 25.0) becomes [25.000000,121.000000]. Passing last along puts each point behind the one before
  // it.
  for (const duCoordinate_C& c : {duCoordinate_C(121.0, 25.0, 0), duCoordinate_C(121.001, 25.003, 0),
                                  duCoordinate_C(121.002, 25.001, 0)})
    last = InsertWayPointAfter(project_.get(), walk, duPoint_C(0, 0), c, nullptr, last, 0, false, vrkMeasures_S());
  vrkLine::ComputeDisplayLevels(walk, 0);
  lines.AddTail(walk);
  lines.AddTail(CreateLine(project_.get(), u"Empty", lineType_, nullptr, nullptr));
  utList_C<vrkPOI_C*> pois;
  vrkType_C* place = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
  vrkPOI_C* pier = CreatePOI(project_.get(), u"Pier's end", place, duPoint_C(0, 0), duCoordinate_C(121.5, 25.1, 0), nullptr, 0);
  // Only the first placemark gets a style with an icon. The second shows that the icon of its type
  // is not used instead: its text says null.
  vrkVStyle::SetIconName(CreateObjectStyle(project_.get(), pier), u"DefaultIcon");
  pois.AddTail(pier);
  pois.AddTail(CreatePOI(project_.get(), u"Cape", place, duPoint_C(0, 0), duCoordinate_C(-8.25, -40.5, 0), nullptr, 0));
  // Line names stand in double quotes, so the quotes inside are escaped. The distance 0.592604 is
  // the sum of two segments of about 0.35 and 0.24 km. The line without points has an empty path
  // and -5000 for its box and start.
  EXPECT_EQ(TripLineArrayText(lines, false).toStdString(),
            R"( [ {'id':1,'name':"Walk \"north\"",'pathAry':[[25.000000,121.000000],[25.003000,121.001000],[25.001000,121.002000]],)"
            R"('color':"null",'width':0,'distance':0.592604,'minLat':25.000000,'minLon':121.000000,'maxLat':25.003000,)"
            R"('maxLon':121.002000,'startLat':25.000000,'startLon':121.000000,'marker':null,'startMarker':null} , )"
            R"({'id':2,'name':"Empty",'pathAry':[],'color':"null",'width':0,'distance':0.000000,'minLat':-5000.000000,)"
            R"('minLon':-5000.000000,'maxLat':-5000.000000,'maxLon':-5000.000000,'startLat':-5000.000000,)"
            R"('startLon':-5000.000000,'marker':null,'startMarker':null} ] )");
  // Placemark names stand in single quotes, so here the apostrophe is the one escaped. Key names
  // such as 'vedios' are compared as they are and cannot be renamed on one side alone.
  EXPECT_EQ(TripMarkerArrayText(pois, QStringLiteral("/photos"), false).toStdString(),
            R"( [ {'id':1,'lat':25.100000,'lon':121.500000,'name':'Pier\'s end', 'UTC':[],'memo':'','isdest':false,)"
            R"('icon':'DefaultIcon','lineid':0,'marker':null,'photos':[],'vedios':[]} , )"
            R"({'id':2,'lat':-40.500000,'lon':-8.250000,'name':'Cape', 'UTC':[],'memo':'','isdest':false,'icon':null,)"
            R"('lineid':0,'marker':null,'photos':[],'vedios':[]} ] )");
  // On the China map the drawn points and the start move; the box stays.
  const QString china = TripLineArrayText(lines, true);
  // The three points move by the same amount, latitude down by 0.002640 and longitude up by
  // 0.004400: 25.003000 becomes 25.000360.
  EXPECT_TRUE(china.contains(QStringLiteral("'pathAry':[[24.997360,121.004400],[25.000360,121.005400],[24.998360,121.006400]],")));
  // The start equals the first moved point, while the four bounds still hold the unmoved values.
  EXPECT_TRUE(china.contains(QStringLiteral("'minLat':25.000000,'minLon':121.000000,'maxLat':25.003000,'maxLon':121.002000,"
                                            "'startLat':24.997360,'startLon':121.004400,")));
}

// The icon table names each icon the placemarks' styles name once, with the file the trip's own
// pool has, else the program pool's; names neither has stay out.
TEST_F(TripMapPageTest, TheIconTextGivesEachNamedIconsFileTheTripsOwnFirst) {
  const fs::path pool = tempPath() / "install" / "icon";
  const fs::path own = tempPath() / "stored" / "icon";
  // both.png lies in the trip's own folder and in the program pool, pool.png in the pool alone,
  // which makes the order of the search visible.
  for (const fs::path& file : {pool / "both.png", pool / "pool.png", own / "both.png"}) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "png";
  }
  // The managers are given the folder above "icon". The working folder is never created here, so
  // the trip's own picture is found in the stored folder.
  SystemPoolIconMgr::Instance().SetFolder(utWString_C((tempPath() / "install").u16string().c_str()));
  ProjectIconMgr::Instance().SetFolders(utWString_C((tempPath() / "working").u16string().c_str()),
                                        utWString_C((tempPath() / "stored").u16string().c_str()));
  EXPECT_EQ(TripMarkerIconText({}), QStringLiteral(" {  } "));
  vrkType_C* place = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
  utList_C<vrkPOI_C*> pois;
  // The list has a repeated name, one without a file, an empty one and one with an apostrophe and
  // no file; two entries remain.
  for (const char16_t* icon : {u"both.png", u"pool.png", u"both.png", u"none.png", u"", u"a'b.png"}) {
    vrkPOI_C* poi = CreatePOI(project_.get(), u"P", place, duPoint_C(0, 0), duCoordinate_C(8.0, 46.0, 0), nullptr, 0);
    // An empty name means that the placemark gets no style of its own at all.
    if (*icon) vrkVStyle::SetIconName(CreateObjectStyle(project_.get(), poi), icon);
    pois.AddTail(poi);
  }
  const auto link = [](const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
  };
  // The entries follow the order in which the names first occur. The two links go in with one
  // arg() call, so a percent sign in the first link cannot be taken for the second placeholder.
  EXPECT_EQ(TripMarkerIconText(pois), QStringLiteral(" { 'both.png' : '%1' , 'pool.png' : '%2' } ")
                                          .arg(link(own / "both.png"), link(pool / "pool.png")));
}

}  // namespace

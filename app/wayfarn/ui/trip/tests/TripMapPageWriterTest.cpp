/*
 * Exports trips as web pages and checks the text, the resource files beside it and what is left
 * after a failure. Tests go through the fixture's Write helper, through TripMapPageWriter
 * directly, or through WriteTripPage for the single-file MHT form. Write puts pages into the "out"
 * folder of the test's temporary path, with resources expected in "<base>.files" next to the page.
 * Failures are provoked with real obstacles, such as a file in a folder's place, a deleted asset
 * folder or a file size limit. The archived form is also loaded in the web engine and parsed by
 * Python.
 */
#include "wayfarn/TripMapPageWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>
#include <optional>

#include "wayfarn/CRegistrySetting.h"
#include "FileSizeLimit.h"
#include "MapZoomModel.h"
#include "ScopedEnv.h"
#include "wayfarn/ui/trip/tests/TripFixture.h"
#include "wayfarn/commands/TripPageExport.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "vrkPOIOps.h"

namespace fs = std::filesystem;

namespace {

class TripMapPageWriterTest : public TripFixture {
 protected:
  // Writes a page through the folder or the preview form and returns its text; without lists, of
  // the trip's lines and all photos.
  std::string Write(const std::string& base, bool preview, const std::vector<vrkLine_C*>* lines,
                    const std::vector<CPhoto*>* photos, MapPageFailure_S* failed = nullptr) {
    // A null list pointer means the trip's own lines or photos, while a pointer to an empty list
    // means none at all. A non-null failed says that the caller expects the export to fail.
    TripMapPageWriter writer;
    const fs::path page = tempPath() / "out" / (base + ".htm");
    fs::create_directories(page.parent_path());
    MapPageFailure_S failure;
    const bool written =
        writer.WriteMapPage(Q(page.parent_path() / ""), Q(page), QString::fromStdString(base), preview,
                            lines ? *lines : TripMapPageWriter::TripLines(),
                            photos ? *photos : TripMapPageWriter::TripPhotos(), 0, failure);
    EXPECT_EQ(written, failed == nullptr);
    // Success and an empty failure go together here. A cancelled export returns false with an
    // empty failure, so it can't be tested through this helper.
    EXPECT_EQ(failure.IsEmpty(), written);
    if (failed) *failed = failure;
    return ReadFile(page);
  }
};

TEST_F(TripMapPageWriterTest, TheViewIsTheDefaultOneUnlessTheTripHasSomethingToShow) {
  AddLine(u"ride", 8.0, 5);
  // Longitude comes first: the first case looks for startLon 8.002, startLat 25.0 and zoomLevel 12
  // in the page.
  MapZoomModel::Instance().SetView(8.002, 25.0, 12, 640, 480);
  const std::vector<vrkLine_C*> none;
  const std::vector<CPhoto*> noPhotos;
  // closeTrip runs the case without an open trip, emptyLists passes empty lists in place of null
  // pointers, and view is the text the page's start options must contain.
  struct Case {
    const char* name;
    bool closeTrip;
    bool emptyLists;
    const char* view;
  };
  // The trip's unsaved track goes when the trip is closed: the closing case comes last.
  const Case cases[] = {
      {"tracks of the trip", false, false, "\"startLat\" : 25.0 , \"startLon\" : 8.002 ,"},
      {"empty lists", false, true, "\"startLat\" : 45 , \"startLon\" : 10 , \"tBar\""},
      {"no trip, lists of the trip", true, false,
       "\"maxLat\" : -5000.0 , \"maxLon\" : -5000.0 , \"minLat\" : -5000.0 , \"minLon\" : -5000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.closeTrip) {
      // The photo manager lets go of the trip before the trip is closed, so it holds no pointer to
      // a closed one.
      photos().SetProject(nullptr, nullptr);
      TripMgr::Instance().CloseProject(false);
    }
    const std::string page =
        Write("trip", false, c.emptyLists ? &none : nullptr, c.emptyLists ? &noPhotos : nullptr);
    EXPECT_NE(page.find(c.view), std::string::npos) << page.substr(page.find("gvoInitOption"), 700);
    // Track data may appear in the first case alone: the second passes no lines, and the third has
    // no trip to take them from.
    EXPECT_EQ(page.find("'pathAry'") != std::string::npos, !c.closeTrip && !c.emptyLists);
    if (!c.closeTrip && !c.emptyLists) {
      EXPECT_NE(page.find("\"zoomLevel\" : 12"), std::string::npos);
      // The ride starts at longitude 8.0 with five points; the expected eastern edge is 8.004.
      EXPECT_NE(page.find("\"maxLon\" : 8.004"), std::string::npos);
    }
    int32_t error = 0;
    if (c.closeTrip) {
      ASSERT_NE(TripMgr::Instance().OpenProject(utWString_C(u"Trip"), error), nullptr);
    }
    // Reopening yields a new trip object, so the fixture's pointer and the photo manager must both
    // be set again, or TearDown and later cases would work with the old one.
    project_ = TripMgr::Instance().GetActiveProject();
    photos().SetProject(project_, nullptr);
  }
}

TEST_F(TripMapPageWriterTest, ThePreviewEmbedsTheViewerAndTheFolderFormLinksItWithTheHiddenImages) {
  // Both forms use the same base name, so the second call writes over trip.htm; the texts are
  // compared from the returned strings. The resource files checked at the end belong to the folder
  // form.
  const std::string folder = Write("trip", false, nullptr, nullptr);
  const std::string preview = Write("trip", true, nullptr, nullptr);
  // The folder form links the viewer script by a relative address, while the preview carries a
  // marker comment for the embedded file and must not link it at all.
  EXPECT_NE(folder.find("<script src=\"trip.files/web/js/imgctrl/lytebox.js\""), std::string::npos);
  EXPECT_NE(preview.find("lytebox.js\" -->"), std::string::npos);
  EXPECT_NE(preview.find("lytebox_preview.css\" -->"), std::string::npos);
  EXPECT_EQ(preview.find("trip.files/web/js/imgctrl/lytebox"), std::string::npos);
  EXPECT_NE(folder.find("\"ie6Mht\" : false"), std::string::npos);
  EXPECT_NE(preview.find("\"ie6Mht\" : true"), std::string::npos);
  EXPECT_EQ(Count(folder, "<img style='display:none;' src='trip.files/"), 20u);  // 19 preloads and the logo
  EXPECT_NE(folder.find("<img src='trip.files/web/js/imgctrl/images/blocked.png'>\n"), std::string::npos);
  EXPECT_NE(preview.find("</ol></noscript></body>"), std::string::npos);
  // The preview has no image elements whatever, not even the hidden preloads that the folder form
  // needs.
  EXPECT_EQ(Count(preview, "<img"), 0u);
  // Only the language script comes from the program folder into the folder form.
  EXPECT_EQ(Count(folder, "<!-- embedded"), 1u);
  EXPECT_NE(folder.find("<!-- embedded JSS file from \"EN.js\" -->"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(tempPath() / "out" / "trip.files" / "kestav_logo.png"));
  EXPECT_TRUE(fs::is_regular_file(tempPath() / "out" / "trip.files" / "images" / "locate.png"));
  EXPECT_TRUE(
      fs::is_regular_file(tempPath() / "out" / "trip.files" / "web" / "js" / "gmapV3" / "gmapviewV3.js"));
}

TEST_F(TripMapPageWriterTest, ThePagesHoldNoFolderOfThisMachineAndOnlyTheFilesThePageUses) {
  AddLine(u"ride", 8.0, 5);
  // program() lies below tempPath(), so the second search covers the first; the separate check
  // tells an install folder leak from a leak of the output folder.
  const std::string machine = program().string();
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "folder form");
    const std::string page = Write("trip", preview, nullptr, nullptr);
    EXPECT_EQ(page.find(machine), std::string::npos) << "no install folder in the page";
    EXPECT_EQ(page.find(tempPath().string()), std::string::npos) << "no folder of this machine in the page";
    EXPECT_NE(page.find("<!-- embedded JSS file from \"EN.js\" -->"), std::string::npos);
  }
  // The lists below are checked against the folder form's output: the first one guards against a
  // page with dead links, the second against copying the whole web folder.
  const fs::path web = tempPath() / "out" / "trip.files" / "web";
  for (const char* used : {"js/imgctrl/lytebox.js", "js/imgctrl/lytebox.css", "js/imgctrl/images/blocked.png",
                           "slider/js/slider.js", "slider/css/luna/luna.css", "lib/leaflet/leaflet.js",
                           "lib/leaflet/leaflet.css", "js/gmapV3/gmapviewV3.js", "css/gmapviewV3.css"})
    EXPECT_TRUE(fs::is_regular_file(web / used)) << used;
  // Other programs' pages and the sharing portal's scripts stay out.
  for (const char* unused :
       {"js/webShare", "js/carvello", "js/itinerary", "map.html", "js/facebook", "lib/prototype"})
    EXPECT_FALSE(fs::exists(web / unused)) << unused;
  // The style sheet keeps the body's preload images, thumbnails and the blocked picture out of the layout.
  EXPECT_NE(ReadFile(web / "css" / "gmapviewV3.css").find("body > img { display: none; }"),
            std::string::npos);
}

TEST_F(TripMapPageWriterTest, UserTextsStayInTheirPlaceWhateverTheBaseName) {
  // The setting is global to the process, so the test has to switch it off again; the last check
  // relies on that too.
  CRegistrySetting::g_SetUseChinaGoogleMap(true);
  // The line's name tries to close both the script element and the CDATA block it is written into.
  AddLine(u"</script>]]>", 8.0, 3);
  // The base name mixes a quote, a space, angle brackets and a two-byte UTF-8 letter. On disk the
  // folder keeps these characters, while in the page they are percent-encoded: the quote becomes
  // %27, the space %20, and the letter's bytes C3 9C become %C3%9C.
  const std::string base = "Dad's <script> \xC3\x9C";
  const std::string page = Write(base, false, nullptr, nullptr);
  EXPECT_TRUE(fs::is_directory(tempPath() / "out" / fs::u8path(base + ".files")));
  EXPECT_NE(page.find("gvsProductPath = 'Dad%27s%20%3Cscript%3E%20%C3%9C.files/';"), std::string::npos);
  EXPECT_NE(page.find("src='Dad%27s%20%3Cscript%3E%20%C3%9C.files/web/js/imgctrl/images/blocked.png'"),
            std::string::npos);
  // The page's own script elements only: the linked files, the data block and the body block.
  EXPECT_EQ(Count(page, "</script>"), Count(page, "<script"));
  EXPECT_EQ(Count(page, "]]>"), 2u);
  // With the setting on, the China line stands between the other two; the check after the switch
  // expects these two to follow each other directly.
  EXPECT_NE(page.find("gvnLineType = 11;\ngvbChinaMap = true;\ngApJsCtrl = false;\n"), std::string::npos);
  CRegistrySetting::g_SetUseChinaGoogleMap(false);
  EXPECT_NE(Write("plain", false, nullptr, nullptr).find("gvnLineType = 11;\ngApJsCtrl = false;\n"),
            std::string::npos);
}

TEST_F(TripMapPageWriterTest, TwoPhotosOnOneMarkGiveOneMarkerAndTwoPairsOfImages) {
  CPhoto* first = AddPhoto("a.jpg");
  CPhoto* second = AddPhoto("b.jpg");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The thumbnail file names are built from the record's id, so a photo without a record would
  // crash the test further down.
  ASSERT_NE(first->GetFileRecord(), nullptr);
  vrkPOI_C* mark = CreatePOI(project_, u"view", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(),
                             duCoordinate_C(8.0, 25.0, 0.0), nullptr, 0);
  ASSERT_NE(mark, nullptr);
  first->BindToObject(mark, true, nullptr);
  second->BindToObject(mark, true, nullptr);
  // The first photo is listed twice on purpose. Three list entries on one mark must still give a
  // single marker, and the repeated entry must not raise the thumbnail count above two.
  const std::vector<CPhoto*> twice{first, second, first};
  const std::string page = Write("trip", false, nullptr, &twice);
  EXPECT_EQ(Count(page, "'name':'view'"), 1u);
  const std::string thumb = "<img  src='trip.files/t" + std::to_string(first->GetFileRecord()->id) + ".jpg'>";
  EXPECT_EQ(Count(page, thumb), 2u) << page.substr(page.find("<noscript>"));
  EXPECT_TRUE(fs::is_regular_file(tempPath() / "out" / "trip.files" /
                                  ("t" + std::to_string(second->GetFileRecord()->id) + ".jpg")));
}

// The archived page shows its photos in the engine: each picture inside the one file loads.
TEST_F(TripMapPageWriterTest, TheArchivedPageShowsItsPhotos) {
  CPhoto* photo = AddPhoto("a.jpg");
  ASSERT_NE(photo, nullptr);
  vrkPOI_C* mark = CreatePOI(project_, u"view", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(),
                             duCoordinate_C(8.0, 25.0, 0.0), nullptr, 0);
  ASSERT_NE(mark, nullptr);
  photo->BindToObject(mark, true, nullptr);
  const fs::path mht = tempPath() / "trip.mht";
  TripPageRequest_S request;
  // Selects the single-file form; path is then the MHT file itself and not a page inside a folder.
  request.mht = true;
  request.path = Wide(mht);
  const utList_C<vrkLine_C*> lines;
  const std::vector<CPhoto*> photos{photo};
  // The request holds addresses, so both lists must live until WriteTripPage has returned.
  request.lines = &lines;
  request.photos = &photos;
  MapPageFailure_S failure;
  ASSERT_TRUE(WriteTripPage(request, failure));

  QWebEngineView view;
  view.resize(800, 600);
  // The view is shown so that the engine lays out and loads the page as it does for a user.
  view.show();
  view.load(QUrl::fromLocalFile(QString::fromStdString(mht.string())));
  // The probe gives an empty string until at least one trip picture exists and all of them are
  // complete. A broken image counts as complete too, but has a natural width of 0, so the widths
  // are returned for checking: "160,0" would mean that the second picture failed.
  const QString pictures = QStringLiteral(
      "(function () { var s = Array.prototype.filter.call(document.images, function (i) {"
      " return i.src.indexOf('/photo/') >= 0; }); if (s.length === 0 || !s.every(function (i) {"
      " return i.complete; })) return ''; return s.map(function (i) { return i.naturalWidth; }).join(','); "
      "})()");
  // Archived pages run no script of their own: the probe runs in the program's world.
  const auto run = [&view](const QString& script) {
    std::optional<QVariant> result;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                               [&result](const QVariant& value) { result = value; });
    // runJavaScript answers through a callback, so the call has to wait for it. After ten seconds
    // without an answer the caller gets an invalid variant, whose text is empty, and the outer
    // wait asks again.
    waitFor([&result] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  };
  QString widths;
  // Polls because the pictures may arrive after the load itself; an empty answer means not ready
  // yet, not an error.
  ASSERT_TRUE(waitFor(
      [&] {
        widths = run(pictures).toString();
        return !widths.isEmpty();
      },
      30000))
      << "the page shows no picture of the trip";
  for (const QString& width : widths.split(u','))
    EXPECT_GT(width.toInt(), 0) << widths.toStdString() << ": a photo that did not load";
}

// The failure names what could not be written and why: a missing page file of the program, a
// resource folder that cannot be made.
TEST_F(TripMapPageWriterTest, AFailureNamesTheFileAndTheReason) {
  // Write makes this folder as well, but the blocking file has to be in place before Write runs.
  fs::create_directories(tempPath() / "out");
  std::ofstream(tempPath() / "out" / "taken.files") << "a file where the folder goes";
  MapPageFailure_S failure;
  Write("taken", false, nullptr, nullptr, &failure);
  EXPECT_EQ(failure.path.toStdString(), (tempPath() / "out" / "taken.files").string());
  // Systems differ in what they report when a plain file stands where a folder is needed, so
  // either code is accepted.
  EXPECT_TRUE(failure.error == std::errc::file_exists || failure.error == std::errc::not_a_directory)
      << failure.error.message();
  // The page must not be there without its resources, so a failure in the folder leaves no
  // taken.htm either.
  EXPECT_FALSE(fs::exists(tempPath() / "out" / "taken.htm"));

  // This changes the test's own copy of the program folder, which SetUp makes afresh, so the other
  // tests keep their assets.
  fs::remove_all(program() / "web" / "slider");
  Write("trip", false, nullptr, nullptr, &failure);
  EXPECT_EQ(failure.path.toStdString(), (program() / "web" / "slider").string());
  EXPECT_EQ(failure.error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(tempPath() / "out" / "trip.htm"));
}

// A disk that fills up (the file size limit stands in for it) during the page files, or a page
// that cannot be written, fails the export with the file and the system's reason, and the export
// takes away the folders and files it added: no page folder in part is left. A folder from an
// earlier export stays.
TEST_F(TripMapPageWriterTest, AFailedExportNamesTheFileWithTheReasonAndRemovesWhatItAdded) {
  const fs::path out = tempPath() / "out";
  MapPageFailure_S failure;
  {
    // At 64 * 1024 = 65536 bytes the smaller assets still fit; leaflet.js is expected to be the
    // first file that exceeds the limit. The inner block ends the limit's lifetime before the
    // checks run.
    testsupport::FileSizeLimit full(64 * 1024);
    Write("full", false, nullptr, nullptr, &failure);
  }
  EXPECT_EQ(failure.path.toStdString(),
            (out / "full.files" / "web" / "lib" / "leaflet" / "leaflet.js").string());
  EXPECT_EQ(failure.error, std::errc::file_too_large) << failure.error.message();
  EXPECT_FALSE(fs::exists(out / "full.files"));
  EXPECT_FALSE(fs::exists(out / "full.htm"));

  // A folder in the page's own place lets the resources succeed and the page itself fail, so this
  // covers the clean-up after a complete resource copy.
  fs::create_directories(out / "folder.htm");
  EXPECT_FALSE(TripMapPageWriter().WriteExportPage(Q(out / ""), Q(out / "folder.htm"),
                                                   QStringLiteral("folder"), TripMapPageWriter::TripLines(),
                                                   {}, 0, failure));
  EXPECT_EQ(failure.path.toStdString(), (out / "folder.htm").string());
  // The exact code is left open here, since opening a folder for writing can be reported in
  // different ways; it just has to be set.
  EXPECT_TRUE(failure.error) << "the system's reason";
  EXPECT_FALSE(fs::exists(out / "folder.files"));

  // The first export runs without a limit and must succeed. The second one fails over the same
  // base name, and its clean-up has to tell folders it added from folders it found.
  Write("again", false, nullptr, nullptr);
  {
    testsupport::FileSizeLimit full(64 * 1024);
    Write("again", false, nullptr, nullptr, &failure);
  }
  EXPECT_EQ(failure.error, std::errc::file_too_large);
  EXPECT_TRUE(fs::is_regular_file(out / "again.files" / "kestav_logo.png"))
      << "the earlier export's folder stays";
}

// The single-file form names the file that could not be written, the archived page or the MHT
// file, with the system's reason, and leaves no MHT file.
TEST_F(TripMapPageWriterTest, AFailedMhtExportNamesTheFileWithTheReason) {
  const fs::path mht = tempPath() / "trip.mht";
  const utList_C<vrkLine_C*> lines;
  const std::vector<CPhoto*> photos;
  // One request serves both cases, as the two exports differ in nothing but the size limit.
  TripPageRequest_S request;
  request.mht = true;
  request.path = Wide(mht);
  request.lines = &lines;
  request.photos = &photos;
  // A limit of 64 already stops the page inside the temporary folder. With 512 this page, which
  // has no tracks or photos, gets through, and the MHT file that packs it with its resources is
  // stopped.
  const struct {
    const char* name;
    rlim_t limit;
    bool pageNamed;  // else the MHT file
  } cases[] = {{"the page", 64, true}, {"the packed file", 512, false}};
  for (const auto& c : cases) {
    MapPageFailure_S failure;
    // Starts as true, so that the check below passes only if the call really returned false.
    bool written = true;
    {
      testsupport::FileSizeLimit full(c.limit);
      written = WriteTripPage(request, failure);
    }
    EXPECT_FALSE(written) << c.name;
    EXPECT_EQ(failure.error, std::errc::file_too_large) << c.name << ": " << failure.error.message();
    if (c.pageNamed)
      EXPECT_TRUE(failure.path.endsWith(QStringLiteral("/page.htm"))) << failure.path.toStdString();
    else
      EXPECT_EQ(failure.path.toStdString(), mht.string());
    EXPECT_FALSE(fs::exists(mht)) << c.name;
  }
}

// Cancel in the photo copies' progress fails the folder form, as it fails the MHT form, and
// leaves no page behind.
TEST_F(TripMapPageWriterTest, ACancelOfThePhotoCopiesWritesNoPage) {
  CPhoto* photo = AddPhoto("a.jpg");
  ASSERT_NE(photo, nullptr);
  const std::vector<CPhoto*> photos{photo};
  int asked = 0;
  // The second constructor argument receives the copy step and runs it with a progress callback.
  // That callback returns false to cancel: on the first call asked becomes 1 and 1 > 1 is false,
  // so the copying stops at once.
  TripMapPageWriter writer({}, [&asked](const TripMapPageWriter::Copy_F& copy) {
    copy([&asked](int32_t, const char16_t*) { return ++asked > 1; }, {});
  });
  const fs::path page = tempPath() / "out" / "trip.htm";
  fs::create_directories(page.parent_path());
  MapPageFailure_S failure;
  // Calls the writer directly because Write would demand a filled failure whenever the export
  // returns false.
  EXPECT_FALSE(writer.WriteExportPage(Q(page.parent_path() / ""), Q(page), QStringLiteral("trip"),
                                      TripMapPageWriter::TripLines(), photos, 0, failure));
  // One question is enough: after the refusal the writer must not go on asking.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(failure.IsEmpty()) << "a Cancel is no failure to tell";
  EXPECT_FALSE(fs::exists(page));
}

TEST_F(TripMapPageWriterTest, PreviewsGoToPrivateFoldersThatAreRemovedOnceTheMhtIsWritten) {
  // The same writer makes both previews, so different folders show that a preview doesn't reuse
  // the earlier one's place.
  TripMapPageWriter writer;
  QString first, second;
  MapPageFailure_S failure;
  bool written = false;
  const QString folderA = writer.WritePreview(first, {}, {}, 0, failure, &written);
  EXPECT_TRUE(written);
  const QString folderB = writer.WritePreview(second, {}, {}, 0, failure);
  ASSERT_FALSE(folderA.isEmpty());
  EXPECT_NE(folderA, folderB);
  // An empty or relative result could resolve to the current folder, which RemovePreviewFolder
  // must never be pointed at.
  EXPECT_NE(folderA, QDir::currentPath());
  for (const QString& folder : {folderA, folderB}) {
    // The mask holds the read bits of group and others and the write bit of others; zero means
    // that none of them is set.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/preview.htm")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/preview.files/web/js/gmapV3/gmapviewV3.js")));
  }
  // A preview folder stays until the caller removes it, as the page has to remain readable while
  // it is shown.
  MapPageWriter::RemovePreviewFolder(folderA);
  MapPageWriter::RemovePreviewFolder(folderB);
  EXPECT_FALSE(QFileInfo::exists(folderA));

  const fs::path mht = tempPath() / "trip.mht";
  TripPageRequest_S request;
  request.mht = true;
  request.path = Wide(mht);
  const utList_C<vrkLine_C*> lines;
  const std::vector<CPhoto*> photos;
  request.lines = &lines;
  request.photos = &photos;
  // A temporary folder of this test's own, so that no other program's folders come and go in it.
  const fs::path privateTemp = tempPath() / "tmp";
  fs::create_directories(privateTemp);
  // On Unix, QDir::tempPath() reads TMPDIR, so the listings and the export below both use the
  // private folder. The variable must be set before the first listing.
  const testsupport::ScopedEnv tmpdir("TMPDIR", privateTemp.string());
  const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_TRUE(WriteTripPage(request, failure));
  // A folder is accepted if it was there before or holds no page.htm, so what this catches is a
  // work folder left behind with its page.
  for (const QString& folder : QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    EXPECT_TRUE(before.contains(folder) || !QFileInfo::exists(QDir::tempPath() + QStringLiteral("/") +
                                                              folder + QStringLiteral("/page.htm")))
        << folder.toStdString();
  // Python's own MIME reader finds the page first and every resource with its place; viewers run no
  // script in such a file, so it holds none.
  QProcess python;
  // The script prints one line: the content type, the number of single parts, the location of the
  // first part and how many parts are the map viewer's script. The answer must therefore begin
  // with multipart/related and end with /page.htm 0.
  python.start(
      QStringLiteral("python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import email,sys\n"
                      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                      "parts = [p for p in m.walk() if not p.is_multipart()]\n"
                      "print(m.get_content_type(), len(parts), parts[0]['Content-Location'],\n"
                      "      sum(1 for p in parts if p['Content-Location'].endswith('gmapviewV3.js')))\n"),
       QString::fromStdString(mht.string())});
  ASSERT_TRUE(python.waitForFinished(30000));
  // A Python exception, for instance for a part without a Content-Location, shows up here before
  // the answer is looked at.
  EXPECT_EQ(python.readAllStandardError().toStdString(), "");
  const QString answer = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
  EXPECT_TRUE(answer.startsWith(QStringLiteral("multipart/related "))) << answer.toStdString();
  EXPECT_TRUE(answer.endsWith(QStringLiteral("/page.htm 0"))) << answer.toStdString();
}

}  // namespace

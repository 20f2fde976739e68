/*
 * Exercises the project commands: track export as text formats, KMZ package and web page, the
 * unimplemented save commands, and exit. The tests call a command through its instance or its
 * static entry with parsed JSON, then compare the outcome with what is left on disk, in the
 * messages and in the journal. Status 1 stands for done, 2 for a failure and 0 for nothing done.
 * The page tests use a second fixture, which works with the built program's install folder and a
 * private temporary folder.
 */
#include "velorit/ui/commands/prjCmdObj.h"

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "ScopedEnv.h"
#include "UnzipReader.h"
#include "utUtf8Text.h"
#include "utJsonReader.h"

namespace {

class prjCmdObjTest : public CommandsFixture {
 protected:
  // Each test begins with one line of six points at display level 0, already in the list that the
  // export calls receive.
  prjCmdObjTest() {
    line = MakeLine(u"export", std::vector<int32_t>(6, 0));
    tracks.AddTail(line);
  }
  std::string File(const char* name) const { return (tempPath() / name).string(); }
  utWString_C Path(const char* name) const { return Wide(tempPath() / name); }

  vrkLine_C* line = nullptr;
  utList_C<vrkLine_C*> tracks;
};

TEST_F(prjCmdObjTest, TracksExportInTheFormatsSpelledExactly) {
  struct Case {
    const char16_t* format;
    const char* file;
    bool written;
  };
  // The match is case-sensitive: "gpx" writes its file, while "GPX" is refused just like the
  // unknown "txt", with status 2, no file and one message.
  const Case cases[] = {
      {u"gpx", "a.gpx", true}, {u"nmea", "a.nmea", true}, {u"kml", "a.kml", true},
      {u"csv", "a.csv", true}, {u"GPX", "b.gpx", false},  {u"txt", "a.txt", false},
  };
  for (const Case& c : cases) {
    // Messages pile up over the cases, so they are cleared for the count of exactly one below to
    // hold.
    messages.clear();
    const cmdResult_S* outcome =
        prjCmdObj_C::Instance().ExportTrack(utWString_C(c.format), Path(c.file), tracks, {0}, 1);
    EXPECT_EQ(outcome->status, c.written ? 1 : 2) << c.file;
    EXPECT_EQ(Returned(outcome), c.written ? u"true" : u"false") << c.file;
    EXPECT_EQ(std::filesystem::exists(File(c.file)), c.written) << c.file;
    // The command manager must hold the same outcome as the one returned to the caller.
    EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, outcome->status) << c.file;
    if (c.written) {
      EXPECT_TRUE(messages.empty()) << c.file;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.file;
      EXPECT_EQ(messages[0], "Failed to export track(s)!") << c.file;
    }
  }
}

TEST_F(prjCmdObjTest, TheCsvColumnSetIsTheWritersLocalOffset) {
  // The two calls differ in the offset alone, 0 against 120, so a difference between the files can
  // come from nothing else.
  prjCmdObj_C::Instance().ExportTrack(utWString_C(u"csv"), Path("utc.csv"), tracks, {0}, 1);
  prjCmdObj_C::Instance().ExportTrack(utWString_C(u"csv"), Path("shifted.csv"), tracks, {120}, 1);
  const std::string utc = testsupport::TempDir::readFile(File("utc.csv"));
  const std::string shifted = testsupport::TempDir::readFile(File("shifted.csv"));
  ASSERT_FALSE(utc.empty());
  EXPECT_NE(utc, shifted) << "the local time columns moved";
  // Shifted times take as many characters as unshifted ones, so the sizes stay equal although the
  // contents differ.
  EXPECT_EQ(utc.size(), shifted.size());
}

TEST_F(prjCmdObjTest, EachCsvTrackKeepsItsOwnOffset) {
  // A second track with the same points and times: only the offsets tell their rows apart.
  tracks.AddTail(MakeLine(u"second", std::vector<int32_t>(6, 0)));
  // Exports both tracks with the given offsets and returns the data rows, cut so that rows of
  // different tracks can be compared.
  const auto rows = [&](const char* name, std::vector<int32_t> offsets) {
    prjCmdObj_C::Instance().ExportTrack(utWString_C(u"csv"), Path(name), tracks, offsets, 1);
    std::vector<std::string> out;
    std::istringstream text(testsupport::TempDir::readFile(File(name)));
    std::string row;
    // Reads the heading row and drops it.
    std::getline(text, row);
    // Without the row and track numbers.
    while (std::getline(text, row)) out.push_back(row.substr(row.find(',', row.find(',') + 1)));
    return out;
  };
  const std::vector<std::string> same = rows("same.csv", {120});
  const std::vector<std::string> own = rows("own.csv", {0, 120});
  // Two tracks of six points give 12 rows, so rows 0 and 6 are the first points of the two tracks.
  ASSERT_EQ(same.size(), 12u);
  ASSERT_EQ(own.size(), 12u);
  EXPECT_EQ(same[0], same[6]) << "a single offset stands for every track";
  EXPECT_NE(own[0], own[6]);
  // Either track may come first in the file, so the row with offset 120 is accepted in both
  // places.
  EXPECT_TRUE(own[0] == same[0] || own[6] == same[0]) << "one of the two tracks has the offset 120";
}

TEST_F(prjCmdObjTest, AReplayedExportFindsItsTracksByIdentifier) {
  // The list names the line and an identifier that no track has; the unknown one must not stop the
  // export of the other.
  const std::string args = "{\"ext\": \"csv\", \"exportFileName\": \"" + File("r.csv") +
                           "\", \"exportTrackIdList\": [" + std::to_string(line->GetID()) + ", 99999]}";
  std::unique_ptr<utJsonValue_C> value = utJsonReader_C().ParseNarrow(args.c_str());
  EXPECT_EQ(prjCmdObj_C::Cmd_exportTrack(value.get())->status, 1);
  EXPECT_TRUE(std::filesystem::exists(File("r.csv")));
  const std::unique_ptr<utJsonValue_C> none = utJsonReader_C().ParseNarrow("{\"ext\": \"csv\"}");
  EXPECT_EQ(prjCmdObj_C::Cmd_exportTrack(none.get())->status, 2) << "no tracks: the writer refuses";
}

TEST_F(prjCmdObjTest, TheKmzJournalListsTheTrackIdentifiers) {
  vrkLine_C* second = MakeLine(u"second", std::vector<int32_t>(3, 0));
  tracks.AddTail(second);
  prjCmdObj_C::Instance().ExportKMZ(Path("t.kmz"), tracks, {}, 0);
  const std::string logged = journal.Lines().back();
  const std::string ids =
      "\"exportTrackIdList\":[" + std::to_string(line->GetID()) + "," + std::to_string(second->GetID()) + "]";
  std::string compact;
  // Spaces are taken out so that the checks do not depend on how the journal spaces its JSON. The
  // track names are not looked at, so losing their spaces would not matter.
  for (char ch : logged)
    if (ch != ' ') compact += ch;
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix.
  EXPECT_EQ(compact.rfind("exportKMZ(", 0), 0u) << logged;
  EXPECT_NE(compact.find(ids), std::string::npos) << logged;
  EXPECT_NE(compact.find("\"exportPhotoList\":[]"), std::string::npos) << logged;
  EXPECT_NE(compact.find("\"photoSize\":0"), std::string::npos) << logged;
}

// The package's "icon" folder holds the program's icon pool, which the KML's styles name.
TEST_F(prjCmdObjTest, TheKmzCarriesTheIconPool) {
  // The known length of 300 bytes is compared with the size in the package's entry, which shows
  // that the file's content went in and not just its name.
  const std::string icon(300, 'i');
  std::filesystem::create_directories(tempPath() / "icon");
  std::ofstream(tempPath() / "icon" / "flag.png", std::ios::binary) << icon;
  ASSERT_EQ(prjCmdObj_C::Instance().ExportKMZ(Path("t.kmz"), tracks, {}, 0)->status, 1);
  UnzipHandle_S* zip = UnzipOpenPath(Path("t.kmz").GetStr(), nullptr);
  ASSERT_NE(zip, nullptr);
  int32_t index = -1;
  UnzipEntry_S entry;
  EXPECT_EQ(UnzipLocateEntry(zip, u"icon/flag.png", false, &index, &entry), kUnzOk);
  EXPECT_EQ(entry.uncompressedSize, static_cast<int32_t>(icon.size()));
  // The handle is closed by hand, since no owner object does it.
  UnzipCloseHandle(zip);
}

// The exported pages take the program's web folder.
class prjCmdObjPageTest : public prjCmdObjTest {
 protected:
  // The variable points temporary files at a folder of this test alone, so that a test can tell
  // from an empty folder that nothing was left behind.
  prjCmdObjPageTest() : tmp("TMPDIR", (tempPath() / "tmp").string()) {
    std::filesystem::create_directories(tempPath() / "tmp");
    std::filesystem::create_directories(tempPath() / "out");
    WorkspaceMgr::Instance().SetInstallDir(Wide(std::filesystem::path(SUITE_BIN_DIR) / "Velorit"),
                                           Wide(tempPath() / "data"));
  }
  const cmdResult_S* Export(const char16_t* format, const char* file, const char* prefix) {
    utWString_C text;
    // The empty last path element makes the folder end with a separator, as in "out/".
    return prjCmdObj_C::Instance().ExportHtml(utWString_C(format), Path(file), Wide(tempPath() / "out" / ""),
                                              utWString_C(utFromUtf8(prefix).c_str()), tracks, {}, 0, text);
  }
  testsupport::ScopedEnv tmp;
};

TEST_F(prjCmdObjPageTest, TheFullPageComesWithItsFolder) {
  CRegistrySetting::g_SetGoogleApiKey(utWString_C(u"SECRET-MAP-KEY"));
  // The name holds a space and a "#". Unescaped in a link, the "#" would cut the address off and
  // start a fragment, so the page must write "my%20%23ride.files" while the folder on disk keeps
  // the plain name.
  const cmdResult_S* outcome = Export(u"htm", "out/my #ride.htm", "my #ride");
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Returned(outcome), u"true");
  const std::filesystem::path folder = tempPath() / "out" / "my #ride.files";
  for (const char* inside : {"web/js/gmapV3/gmapviewV3.js", "web/lib/leaflet/leaflet.js",
                             "images/POI_car-racing.png", "kestav_logo.png"})
    EXPECT_TRUE(std::filesystem::exists(folder / inside)) << inside;
  const std::string page = testsupport::TempDir::readFile(File("out/my #ride.htm"));
  EXPECT_NE(page.find("src=\"my%20%23ride.files/web/js/imgctrl/lytebox.js\""), std::string::npos);
  EXPECT_NE(page.find("\"ie6Mht\" : false"), std::string::npos);
  EXPECT_EQ(page.find("Content-Security-Policy"), std::string::npos) << "the page is not shown by the program";
  // Nine sport icons in sport-type order: Car Racing (7) before Other (8).
  const size_t icons = page.find("\"iconTypeAryOpt\"");
  ASSERT_NE(icons, std::string::npos);
  const size_t racing = page.find("POI_car-racing.png", icons);
  EXPECT_LT(page.find("POI_multi-sport.png", icons), racing);
  EXPECT_LT(racing, page.find("POI_other.png", icons));
  // The key was stored at the start of the test so that its absence from the page and from the
  // journal line means something.
  EXPECT_EQ(page.find("SECRET-MAP-KEY"), std::string::npos);
  EXPECT_EQ(journal.Lines().back().find("SECRET-MAP-KEY"), std::string::npos);
  // The setting is static and would otherwise carry over into later tests.
  CRegistrySetting::g_SetGoogleApiKey(utWString_C());
  EXPECT_TRUE(messages.empty());
}

TEST_F(prjCmdObjPageTest, TheSingleFilePagePacksItsPreviewAndRemovesIt) {
  const cmdResult_S* outcome = Export(u"mht", "out/one.mht", "one");
  EXPECT_EQ(outcome->status, 1);
  const std::string mht = testsupport::TempDir::readFile(File("out/one.mht"));
  EXPECT_NE(mht.find("multipart/related"), std::string::npos);
  // The packed parts carry the name of the preview folder, not that of the output file.
  EXPECT_NE(mht.find("preview.files/web/js/gmapV3/gmapviewV3.js"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(tempPath() / "tmp")) << "the preview folder is gone";
  EXPECT_TRUE(messages.empty());
}

TEST_F(prjCmdObjPageTest, FailuresAreShownWithThePath) {
  // A folder cannot be created where a plain file of that name exists, which forces the export to
  // fail.
  std::ofstream(File("out/taken.files")) << "a file where the page folder goes";
  EXPECT_EQ(Export(u"htm", "out/taken.htm", "taken")->status, 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("taken.files"), std::string::npos) << messages[0];
  messages.clear();
  // The format must be "htm" or "mht" as in the tests above; "html" is refused before a page is
  // written.
  EXPECT_EQ(Export(u"html", "out/other.html", "other")->status, 2);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(File("out/other.html")));
  // Failed exports are journaled as well, one line for each of the two calls.
  EXPECT_EQ(journal.Count("exportHtml"), 2u);
}

TEST_F(prjCmdObjTest, StubsAnswerNothingDone) {
  prjCmdObj_C::Instance().RegisterCommands();
  utJsonValue_C none;
  // Run finds each command by name, so its answer of true means the command is registered,
  // although its status is 0.
  for (const char16_t* name : {u"saveProject", u"saveProjectAs", u"exportProject"}) {
    EXPECT_TRUE(cmdMgr_C::Instance().Run(name, &none));
  }
  for (cmdEntryFn entry : {&prjCmdObj_C::Cmd_saveProject, &prjCmdObj_C::Cmd_saveProjectAs,
                           &prjCmdObj_C::Cmd_exportProject}) {
    EXPECT_EQ(entry(&none)->status, 0);
    EXPECT_EQ(entry(&none)->result.GetType(), utJsonValue_C::TypeNone);
  }
  EXPECT_TRUE(journal.Lines().empty());
}

TEST_F(prjCmdObjTest, ExitAsksTheApplicationToQuitOnce) {
  utJsonValue_C none;
  // No event loop runs yet at this point, so the command can only queue the quit; the loop started
  // at the end of the test picks it up.
  const cmdResult_S* outcome = prjCmdObj_C::Cmd_exitProg(&none);
  EXPECT_EQ(outcome->status, 1);
  const utJsonValue_C::Object* object = outcome->result.GetObject();
  ASSERT_NE(object, nullptr);
  // The default of -1 tells a missing or non-numeric item from the expected 0.
  EXPECT_EQ(object->at(u"return").GetInt64(-1), 0);
  EXPECT_EQ(journal.Count("exitProg"), 1u);
  // The queued quit ends the event loop; without it the guard ends it with 1. The guard ends with
  // the test, so that it cannot end a loop of a later test in this process.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  // Ten seconds is the upper limit for a run in which the quit does not arrive.
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace

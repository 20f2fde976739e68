/*
 * Checks the project commands from three sides: what they ask of the document, what they write to
 * the journal, and what outcome they leave, where status 1 is success and 2 failure. A recording
 * fake stands in for the document, so these tests open and save no real project. Commands run
 * either directly on the singleton or by name through the command manager with JSON parameters.
 * Both are shared by all tests, so the fixture installs its document before a test and withdraws
 * it afterwards. The export tests also use real lines, temporary files and the captured message
 * boxes.
 */
#include "wayfarn/commands/prjCmdObj.h"

#include <QMainWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "wayfarn/commands/AppMainFrame.h"
#include "CPhotoManager.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "FileSizeLimit.h"
#include "MapPageWriter.h"
#include "wayfarn/TravelDocument_V.h"
#include "utJsonReader.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

// Keeps each call and answers as told.
class FakeDocument : public TravelDocument_V {
 public:
  // Flags are recorded as 1 or 0 and an empty text leaves nothing between the commas, so "create
  // Trip 2,,1" means no template and a true flag.
  bool CreateProject(const utWString_C& name, const utWString_C& templateName, bool flag) override {
    return Call("create " + Utf8(name) + "," + Utf8(templateName) + "," + (flag ? "1" : "0"));
  }
  bool OpenProject(const utWString_C& name) override { return Call("open " + Utf8(name)); }
  bool SaveProject() override { return Call("save"); }
  bool SaveProjectAs(const utWString_C& name) override { return Call("saveAs " + Utf8(name)); }
  // Ignores answer: the import gives the text in imported even when the document is told to fail.
  // A failed import is played by clearing imported instead.
  utWString_C ImportArchive(const utWString_C& path, bool flag) override {
    Call("import " + Utf8(path) + "," + (flag ? "1" : "0"));
    return utWString_C(imported.c_str());
  }
  bool ExportArchive(const utWString_C& name, const utWString_C& path) override {
    return Call("export " + Utf8(name) + "," + Utf8(path));
  }
  bool DeleteProject(const utWString_C& name, bool notify) override {
    return Call("delete " + Utf8(name) + "," + (notify ? "1" : "0"));
  }
  // Not recorded in calls, so a command may set the flag without upsetting the expected lists.
  void SetModifiedFlag(bool modified) override { this->modified = modified; }
  bool IsModified() const override { return modified; }

  // The order of calls is part of what the tests compare, so every recorded request goes through
  // here.
  bool Call(std::string call) {
    calls.push_back(std::move(call));
    return answer;
  }

  std::vector<std::string> calls;
  bool answer = true;
  bool modified = false;
  std::u16string imported = u"Imported";
};

// A parse error fails the test but does not stop it. The length is counted in char16_t units,
// without the terminator.
utJsonValue_C Json(const char16_t* text) {
  utJsonReader_C reader;
  std::unique_ptr<utJsonValue_C> value = reader.ParseWide(text, std::char_traits<char16_t>::length(text));
  EXPECT_EQ(reader.GetErrorCount(), 0);
  return std::move(*value);
}

std::u16string Replace(std::u16string text, const std::u16string& from, const std::u16string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the marker is not
  // replaced again. The marker must not be empty, as it would match at every position and the loop
  // would not end.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class prjCmdObjTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // The document is a member of the fixture, so TearDown must take the pointer back before the
    // fixture is destroyed.
    SetTravelDocument(&document_);
    prjCmdObj_C::Instance().RegisterCommands();
    // The singleton outlives the test, and so would a writer set by an earlier one. The HTML test
    // counts on starting without a writer.
    prjCmdObj_C::Instance().SetPageWriter(nullptr);
  }
  void TearDown() override {
    SetTravelDocument(nullptr);
    CommandFixture::TearDown();
  }
  static prjCmdObj_C& commands() { return prjCmdObj_C::Instance(); }
  // Runs a command by name as the replay does, with the ids of the two test lines filled in; the
  // manager's last outcome.
  const cmdResult_S& Play(const char16_t* name, std::u16string param) {
    // The markers are bare words, not JSON, so they must become numbers before parsing. In tests
    // without lines both pointers are null and the text stays as it is.
    if (first_ != nullptr) param = Replace(param, u"FIRST", utFromUtf8(std::to_string(first_->GetID())));
    if (second_ != nullptr) param = Replace(param, u"SECOND", utFromUtf8(std::to_string(second_->GetID())));
    // Status 0 is neither success nor failure, so a command that stores no outcome cannot pass
    // with the one left by the command before.
    cmdMgr_C::Instance().SetResult(0, utJsonValue_C());
    utJsonValue_C value = Json(param.c_str());
    // Run is expected to be true even for a command that fails; the failure shows in the status.
    // Read the returned outcome before the next Play, which resets it.
    EXPECT_TRUE(cmdMgr_C::Instance().Run(name, &value)) << utToUtf8(name);
    return cmdMgr_C::Instance().GetResult();
  }
  // Second before first, matching the [SECOND,99999,FIRST] that the export test sends, with the
  // journal's spacing. Needs both lines to exist.
  std::string Ids() const {
    return " [ " + std::to_string(second_->GetID()) + " , " + std::to_string(first_->GetID()) + " ] ";
  }

  FakeDocument document_;
  vrkLine_C* first_ = nullptr;
  vrkLine_C* second_ = nullptr;
};

class prjCmdObjLinesTest : public prjCmdObjTest {
 protected:
  void SetUp() override {
    prjCmdObjTest::SetUp();
    first_ = AddLine(u"First", 121.0, 3);
    second_ = AddLine(u"Second", 122.0, 4);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use both
    // pointers unchecked.
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
  }
};

TEST_F(prjCmdObjTest, DocumentCommandsJournalTheirCallAndStoreTheirOutcome) {
  struct Case {
    const char* name;
    std::function<const cmdResult_S*()> run;
    std::vector<std::string> calls;
    std::vector<std::string> journal;
    std::vector<std::string> afterAFailure = {};  // the calls that follow when the document fails
  };
  const utWString_C archive(u"/trips/a.trip");
  const Case cases[] = {
      {"newProject writes no line", [&] { return commands().NewProject(utWString_C(u"Trip 2")); },
       {"create Trip 2,,1"}, {}},
      {"openProject imports, then opens what the import gave, which goes when it does not open", [&] { return commands().OpenProject(archive); },
       {"import /trips/a.trip,0", "open Imported"}, {"openProject( { \"projectFileName\" : \"/trips/a.trip\" } );"},
       {"delete Imported,1"}},
      {"saveProject", [&] { return commands().SaveProject(); }, {"save"}, {"saveProject();"}},
      {"saveProjectAs", [&] { return commands().SaveProjectAs(utWString_C(u"Copy")); }, {"saveAs Copy"},
       {"saveProjectAs( { \"projectName\" : \"Copy\" } );"}},
      {"exportProject", [&] { return commands().ExportProject(utWString_C(u"Trip"), archive); },
       {"export Trip,/trips/a.trip"},
       {"exportProject( { \"exportFileName\" : \"/trips/a.trip\" , \"projectName\" : \"Trip\" } );"}},
  };
  for (const bool answer : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (answer ? " succeeding" : " failing"));
      // Starting the journal anew for each case leaves just that case's lines to compare.
      cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
      cmdMgr_C::Instance().SetResult(0, utJsonValue_C());
      document_.calls.clear();
      document_.answer = answer;
      const cmdResult_S* outcome = c.run();
      std::vector<std::string> calls = c.calls;
      // For a failing openProject the expected list becomes import, open, delete: the import still
      // gives "Imported", the open fails, and the imported project is removed.
      if (!answer) calls.insert(calls.end(), c.afterAFailure.begin(), c.afterAFailure.end());
      EXPECT_EQ(document_.calls, calls);
      EXPECT_EQ(Journal(), c.journal);
      EXPECT_EQ(outcome->status, answer ? 1 : 2);
      EXPECT_EQ(testsupport::JsonText(outcome->result),
                answer ? " { \"return\" : \"true\" } " : " { \"return\" : \"false\" } ");
      // Only newProject leaves the manager's last outcome alone.
      EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, c.journal.empty() ? 0 : outcome->status);
    }
  }
}

TEST_F(prjCmdObjTest, OpenProjectStopsWhenTheImportGivesNoProject) {
  // The document still answers true, so the empty name alone makes the command fail, before any
  // open or delete.
  document_.imported.clear();
  EXPECT_EQ(Play(u"openProject", u"{\"projectFileName\":\"/x.trip\"}").status, 2);
  EXPECT_EQ(document_.calls, std::vector<std::string>{"import /x.trip,0"});
}

TEST_F(prjCmdObjTest, MissingParametersReadAsEmptyTexts) {
  Play(u"saveProjectAs", u"{}");
  // The number 7 is not a text, so projectName reads as empty just like the absent exportFileName,
  // which gives "export ,".
  Play(u"exportProject", u"{\"projectName\":7}");
  const std::vector<std::string> calls = {"saveAs ", "export ,"};
  EXPECT_EQ(document_.calls, calls);
}

TEST_F(prjCmdObjTest, WithoutDocumentTheCommandsFail) {
  SetTravelDocument(nullptr);
  EXPECT_EQ(commands().SaveProject()->status, 2);
  EXPECT_EQ(commands().NewProject(utWString_C(u"X"))->status, 2);
  EXPECT_TRUE(commands().ImportArchive(utWString_C(u"/a.trip"), true).IsEmpty());
  EXPECT_FALSE(commands().DeleteProject(utWString_C(u"X")));
}

TEST_F(prjCmdObjTest, DeleteAsksTheDocumentToTellTheHub) {
  EXPECT_TRUE(commands().DeleteProject(utWString_C(u"Old")));
  EXPECT_EQ(document_.calls, std::vector<std::string>{"delete Old,1"});
  // Deleting leaves no journal line, so a replay does not repeat it.
  EXPECT_TRUE(Journal().empty());
}

TEST_F(prjCmdObjLinesTest, ExportTrackKeepsTheListedLinesInArrayOrderAndLeavesOutUnknownIds) {
  struct Case {
    const char* ext;
    const char* file;
    const char* expected;  // text the file holds
  };
  const Case cases[] = {
      {"gpx", "out.gpx", "<trk>"},
      {"nmea", "out.nmea", "$GPRMC"},
      {"kml", "out.kml", "<kml"},
      {"csv", "out.csv", ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
    const fs::path out = tempPath() / c.file;
    // The path goes into the JSON unescaped, so it must hold no quotes or backslashes. The id
    // 99999 belongs to no line.
    const std::u16string param = u"{\"ext\":\"" + utFromUtf8(c.ext) + u"\",\"exportFileName\":\"" +
                                 out.u16string() + u"\",\"exportTrackIdList\":[SECOND,99999,FIRST]}";
    const cmdResult_S& outcome = Play(u"exportTrack", param);
    EXPECT_EQ(outcome.status, 1);
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(c.expected), std::string::npos) << text.str().substr(0, 200);
    // The journal gives the keys in name order, not in the order sent, and the id list without
    // 99999.
    const std::vector<std::string> journal = {"exportTrack( { \"exportFileName\" : \"" + out.string() +
                                              "\" , \"exportTrackIdList\" : " + Ids() + " , \"ext\" : \"" + c.ext +
                                              "\" } );"};
    EXPECT_EQ(Journal(), journal);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(prjCmdObjLinesTest, ExportTrackOfAnUnknownKindShowsTheFailureAndAnswersFalse) {
  const fs::path out = tempPath() / "out.txt";
  const cmdResult_S& outcome =
      Play(u"exportTrack", u"{\"ext\":\"txt\",\"exportFileName\":\"" + out.u16string() + u"\",\"exportTrackIdList\":[FIRST]}");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(testsupport::JsonText(outcome.result), " { \"return\" : \"false\" } ");
  // No disk error lies behind this failure, so the box gives the general reason, unlike the full
  // disk test with its "File too large".
  EXPECT_EQ(messages_, std::vector<std::string>{"Failed to export track(s)!\nFailed to write the file " + out.string() +
                                                 ": the export did not complete."});
  EXPECT_EQ(captions_, std::vector<std::string>{"Wayfarn V1"});
  EXPECT_FALSE(fs::exists(out)) << "asking why leaves no file";
}

TEST_F(prjCmdObjLinesTest, AFailedKmzExportShowsTheFileInTheProgramsBox) {
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const fs::path out = tempPath() / "missing" / "out.kmz";
  utList_C<vrkLine_C*> lines;
  lines.AddTail(first_);
  EXPECT_EQ(commands().ExportKMZ(utWString_C(out.u16string().c_str()), lines, {}, 0)->status, 2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_.front().find(out.string()), std::string::npos) << messages_.front();
  EXPECT_EQ(captions_, std::vector<std::string>{"Wayfarn V1"});
  EXPECT_FALSE(fs::exists(out));
}

// A GPX or KMZ file that the disk did not take is told with the writer's own reason.
TEST_F(prjCmdObjLinesTest, ExportsIntoAFullDiskTellTheReason) {
  utList_C<vrkLine_C*> lines;
  lines.AddTail(first_);
  const fs::path gpx = tempPath() / "out.gpx";
  const fs::path kmz = tempPath() / "out.kmz";
  {
    // The limit holds for this block only; the photo copies made further down must not fall under
    // it.
    testsupport::FileSizeLimit full(64);
    EXPECT_EQ(commands()
                  .ExportTrack(utWString_C(u"gpx"), utWString_C(gpx.u16string().c_str()), lines, false)
                  ->status,
              2);
  }
  const std::string told = "Failed to write the file " + gpx.string() + ": File too large.";
  // The track export puts its own line before the reason, while the KMZ export below shows the
  // reason alone. LastWriteFailure gives the text without that line.
  EXPECT_EQ(messages_, std::vector<std::string>{"Failed to export track(s)!\n" + told});
  EXPECT_EQ(Utf8(commands().LastWriteFailure()), told);
  messages_.clear();
  // Each file the package is made of fits, the package does not.
  CPhotoManager& photos = CPhotoManager::GetInstance();
  // The photo manager is a singleton too, so it gets the project for this test and is emptied and
  // detached before the checks.
  photos.SetProject(project_, nullptr);
  std::vector<CPhoto*> taken;
  for (const char* name : {"a.jpg", "b.jpg"}) {
    fs::copy_file(fs::path(PHOTO_TEST_DATA) / "kodak-dc210.jpg", tempPath() / name);
    taken.push_back(photos.AddPhotoFile((tempPath() / name).u16string()));
    ASSERT_NE(taken.back(), nullptr);
  }
  {
    // The limit of 122880 bytes must lie above the size of one photo and below that of the package
    // holding both. Another test photo needs another limit.
    testsupport::FileSizeLimit full(120 * 1024);
    EXPECT_EQ(commands().ExportKMZ(utWString_C(kmz.u16string().c_str()), lines, taken, 0)->status, 2);
  }
  photos.ClearAll();
  photos.SetProject(nullptr, nullptr);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Failed to write the file " + kmz.string() + ": File too large."});
  // A file that was cut short is removed, not left half written.
  EXPECT_FALSE(fs::exists(gpx));
  EXPECT_FALSE(fs::exists(kmz));
}

TEST_F(prjCmdObjLinesTest, ExportHtmlHandsTheRequestToThePageWriter) {
  std::vector<TripPageRequest_S> requests;
  std::vector<int32_t> lineCounts;
  const cmdResult_S& noWriter = Play(u"exportHtml", u"{\"ext\":\"htm\",\"exportFileName\":\"/p.htm\"}");
  EXPECT_EQ(noWriter.status, 2);
  commands().SetPageWriter([&](const TripPageRequest_S& request, MapPageFailure_S&) {
    requests.push_back(request);
    // The request carries a pointer to the lines, so the count is taken during the call instead of
    // from the stored copy afterwards. It is 1 because id 7 matches no line.
    lineCounts.push_back(request.lines->GetCount());
    return true;
  });
  EXPECT_EQ(Play(u"exportHtml", u"{\"ext\":\"mht\",\"exportFileName\":\"/p.mht\",\"htmlURL\":\"http://x/\","
                                u"\"filePrefix\":\"trip\",\"exportTrackIdList\":[FIRST,7],\"photoSize\":640}")
                .status,
            1);
  // The unknown kind fails before it reaches the writer, which is why one request is expected and
  // not two.
  EXPECT_EQ(Play(u"exportHtml", u"{\"ext\":\"doc\",\"exportFileName\":\"/p.doc\"}").status, 2);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].mht);
  EXPECT_EQ(Utf8(requests[0].filePrefix), "trip");
  EXPECT_EQ(requests[0].photoSize, 640);
  EXPECT_EQ(lineCounts, std::vector<int32_t>{1});
  // Index 0 is the call made without a writer: a failed export is journaled as well, so the mht
  // call comes second.
  const std::string line = Journal()[1];
  EXPECT_NE(line.find("\"photoSize\" : 640"), std::string::npos) << line;
  EXPECT_NE(line.find("\"htmlURL\" : \"http://x/\""), std::string::npos) << line;

  // What the writer could not write is what the export tells; a Cancel tells nothing.
  for (const bool cancelled : {false, true}) {
    commands().SetPageWriter([cancelled](const TripPageRequest_S&, MapPageFailure_S& failure) {
      if (!cancelled)
        failure = {QStringLiteral("/p.files/images"), std::make_error_code(std::errc::permission_denied)};
      return false;
    });
    EXPECT_EQ(Play(u"exportHtml", u"{\"ext\":\"htm\",\"exportFileName\":\"/p.htm\"}").status, 2);
    EXPECT_EQ(Utf8(commands().LastWriteFailure()),
              cancelled ? "" : "Failed to write the file /p.files/images: Permission denied.");
  }
}

TEST_F(prjCmdObjTest, ExitStepsRunOnceAndAReplayClosesTheMainWindow) {
  int runs = 0;
  // The steps' return value becomes the command's result, as a number and not as the "true" or
  // "false" text of the document commands.
  commands().SetExitSteps([&] {
    ++runs;
    return 3;
  });
  {
    QMainWindow frame;
    SetAppMainFrame(&frame);
    frame.show();
    utJsonValue_C none;
    const cmdResult_S* replayed = prjCmdObj_C::Cmd_exitProg(&none);
    EXPECT_EQ(replayed->status, 1);
    // Waits for the window to go instead of checking at once, as the close may need the event
    // loop. The replay closes the window without running the exit steps.
    EXPECT_TRUE(waitFor([&] { return !frame.isVisible(); }));
    EXPECT_EQ(runs, 0);
  }
  // The window was destroyed with its block, so the pointer is cleared before the direct calls.
  SetAppMainFrame(nullptr);
  const cmdResult_S* first = commands().ExitProg();
  EXPECT_EQ(testsupport::JsonText(first->result), " { \"return\" : 3 } ");
  // The second call answers with the 3 kept from the first and leaves runs at 1.
  const cmdResult_S* second = commands().ExitProg();
  EXPECT_EQ(second->status, 1);
  EXPECT_EQ(testsupport::JsonText(second->result), " { \"return\" : 3 } ");
  EXPECT_EQ(runs, 1);
  // Both direct calls are journaled, the replayed one is not.
  const std::vector<std::string> journal = {"exitProg();", "exitProg();"};
  EXPECT_EQ(Journal(), journal);
}

}  // namespace

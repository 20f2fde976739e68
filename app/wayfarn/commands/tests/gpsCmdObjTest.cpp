#include "wayfarn/commands/gpsCmdObj.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "wayfarn/commands/tests/TripTestDocument.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class gpsCmdObjTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    gpsCmdObj_C::Instance().RegisterCommands();
  }
  static gpsCmdObj_C& commands() { return gpsCmdObj_C::Instance(); }
  utWString_C Log(const std::string& name, const std::string& bytes) {
    return Wide(temp().writeFile("drive/" + name, bytes));
  }
  fs::path Working() const {
    return fs::path(std::u16string(TripMgr::Instance().GetProjectFolder().GetStr()));
  }
};

TEST_F(gpsCmdObjTest, ReadingFilesStoresEachLogWithoutOverwritingAnotherSession) {
  // A log of another session already lies in the trip under the same name.
  temp().writeFile((Working() / "0512.BIN").string(), Session(3, k20100512 - 86400));
  const std::vector<utWString_C> paths = {Log("0512.BIN", Session(5, k20100512)),
                                          Log("0513.bin", Session(4, k20100512 + 86400))};
  utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = commands().ReadLog(lines, false, true, &paths);
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(LineCount(), 2);
  EXPECT_EQ(testsupport::TempDir::readFile(Working() / "0512.BIN"), Session(3, k20100512 - 86400));
  EXPECT_EQ(testsupport::TempDir::readFile(Working() / "0512_2.BIN"), Session(5, k20100512));
  EXPECT_EQ(testsupport::TempDir::readFile(Working() / "0513.bin"), Session(4, k20100512 + 86400));
  EXPECT_EQ(Journal(), std::vector<std::string>{"gpsReadLog();"});
  EXPECT_TRUE(messages_.empty());
}

// Every file is read; one message names each file that gave no track (by the name the log list
// shows) and why, and only the files that gave tracks are stored in the trip.
TEST_F(gpsCmdObjTest, FilesWithoutTrackAreAllToldAndNotStored) {
  const std::vector<utWString_C> paths = {Log("a.BIN", Session(5, k20100512)), Log("b.BIN", "short"),
                                          Log("e.BIN", ""), Log("c.BIN", Session(5, k20100512 + 100))};
  utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = commands().ReadLog(lines, false, true, &paths);
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(testsupport::JsonText(outcome->result), " { \"return\" : \"false\" } ");
  EXPECT_EQ(messages_, std::vector<std::string>{"Read Log Fail!\n\nb: it is shorter than one log record (64 bytes).\n"
                                                "e: it is empty."});
  EXPECT_EQ(LineCount(), 2) << "the good files' tracks stay";
  EXPECT_TRUE(fs::exists(Working() / "a.BIN"));
  EXPECT_FALSE(fs::exists(Working() / "b.BIN"));
  EXPECT_FALSE(fs::exists(Working() / "e.BIN"));
  EXPECT_TRUE(fs::exists(Working() / "c.BIN"));
}

// Whole records of garbage: the message names the file and says that no record gave a point.
TEST_F(gpsCmdObjTest, AGarbageFileIsToldWithItsNameAndTheReason) {
  const std::vector<utWString_C> paths = {Log("10051201.BIN", std::string(640, '\x01'))};
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(commands().ReadLog(lines, false, true, &paths)->status, 2);
  EXPECT_EQ(messages_, std::vector<std::string>{"Read Log Fail!\n\n2010-05-12 Run01: none of its records has a "
                                                "position and a time."});
}

// Random bytes decode to a few records with a position and a time, years apart: the file is named
// as no log, nothing is offered and nothing is stored.
TEST_F(gpsCmdObjTest, RandomBytesAreNamedAsNoLogAndOfferNoTrack) {
  std::mt19937 random(7);
  std::string bytes(3000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  const std::vector<utWString_C> paths = {Log("10051202.BIN", bytes)};
  int offered = 0;
  commands().SetTrackChooser([&](utList_C<vrkLine_C*>& lines, std::vector<bool>&) {
    offered += lines.GetCount();
    return true;
  });
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(commands().ReadLog(lines, true, true, &paths)->status, 2);
  commands().SetTrackChooser(nullptr);
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Read Log Fail!\n\n2010-05-12 Run02"
                                     ": it is no log: its records with a position and a time lie alone, "
                                     "hours or years apart."});
  EXPECT_FALSE(fs::exists(Working() / "10051202.BIN"));
}

// A log whose tracks the user left all unticked is not stored in the trip; the lines left out
// leave the list the caller gets.
TEST_F(gpsCmdObjTest, ALogWhoseTracksAreAllUntickedIsNotStored) {
  const std::vector<utWString_C> paths = {Log("a.BIN", Session(5, k20100512)),
                                          Log("b.BIN", Session(5, k20100512 + 9000))};
  commands().SetTrackChooser([](utList_C<vrkLine_C*>&, std::vector<bool>& ticked) {
    ticked = {false, true};
    return true;
  });
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(commands().ReadLog(lines, true, true, &paths)->status, 1);
  commands().SetTrackChooser(nullptr);
  EXPECT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(LineCount(), 1);
  EXPECT_FALSE(fs::exists(Working() / "a.BIN"));
  EXPECT_EQ(testsupport::TempDir::readFile(Working() / "b.BIN"), Session(5, k20100512 + 9000));
}

TEST_F(gpsCmdObjTest, TheTrackChooserKeepsTheTickedLinesAndTheFirstPageComesForward) {
  const std::vector<utWString_C> paths = {Log("a.BIN", Session(5, k20100512)),
                                          Log("b.BIN", Session(5, k20100512 + 9000))};
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    commands().SetTrackChooser([&](utList_C<vrkLine_C*>& lines, std::vector<bool>& ticked) {
      EXPECT_EQ(lines.GetCount(), 2);
      ticked = {false, true};
      return ok;
    });
    int shown = 0;
    commands().SetShowFirstPage([&] { ++shown; });
    const int32_t before = LineCount();
    utList_C<vrkLine_C*> lines;
    EXPECT_EQ(commands().ReadLog(lines, true, true, &paths)->status, ok ? 1 : 2);
    EXPECT_EQ(LineCount(), before + (ok ? 1 : 0));
    EXPECT_EQ(shown, ok ? 1 : 0) << "the first page comes forward after a whole read only";
  }
  commands().SetTrackChooser(nullptr);
  commands().SetShowFirstPage(nullptr);
}

// A session beside its copies (one whole, one cut short) gives its tracks once, from its whole
// file, which alone is stored; a file whose last record is cut gives the records before it. One
// notice names each file that gave no track and each one that was not read whole, each by the name the
// log list shows.
TEST_F(gpsCmdObjTest, ASessionReadTwiceGivesItsTracksOnceAndWhatWasLeftOutIsNamed) {
  const std::string whole = Session(6, k20100512);
  const std::string cut = Session(4, k20100512 + 9000);
  const std::vector<utWString_C> paths = {
      Log("10051201 (1).BIN", whole.substr(0, 5 * 64 + 32)), Log("10051201 - Copy.BIN", whole),
      Log("10051201.BIN", whole), Log("10051301.BIN", cut.substr(0, 3 * 64 + 10)), Log("junk.BIN", "short")};
  std::vector<size_t> offered;
  commands().SetTrackChooser([&](utList_C<vrkLine_C*>& lines, std::vector<bool>& ticked) {
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
      size_t points = 0;
      vrkLine::VisitWayPoints(utList_C<vrkLine_C*>::GetNext(pos), [&](vrkWayPoint_C*) { ++points; });
      offered.push_back(points);
    }
    ticked.assign(offered.size(), true);
    return true;
  });
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(commands().ReadLog(lines, true, true, &paths)->status, 2) << "a file gave no track";
  commands().SetTrackChooser(nullptr);
  EXPECT_EQ(offered, (std::vector<size_t>{6, 3}));
  EXPECT_EQ(LineCount(), 2);
  const std::string copyOf = ": it is a copy of 2010-05-12 Run01 - Copy or of its start; that file was read instead.";
  EXPECT_EQ(messages_, std::vector<std::string>{"Read Log Fail!\n\njunk: it is shorter than one log record (64 bytes).\n\n"
                                                "Some of the logs were not read whole:\n\n"
                                                "2010-05-12 Run01 (1)" + copyOf + "\n2010-05-12 Run01" + copyOf +
                                                "\n2010-05-13 Run01: the last record is cut short and was left out."});
  EXPECT_EQ(testsupport::TempDir::readFile(Working() / "10051201 - Copy.BIN"), whole);
  EXPECT_FALSE(fs::exists(Working() / "10051201 (1).BIN"));
  EXPECT_FALSE(fs::exists(Working() / "10051201.BIN"));
  EXPECT_TRUE(fs::exists(Working() / "10051301.BIN"));
}

TEST_F(gpsCmdObjTest, ConfigJournalTextsReplayToTheSameRequest) {
  std::vector<DataLogOption_S> profiles(4);
  profiles[1].periodChecked = 1;
  profiles[1].period = 12;
  profiles[1].speedChecked = 1;
  profiles[1].speed = 30;
  GPSConfigRequest request;
  request.autoScan = false;
  request.comPort = 7;
  request.profile = 1;
  request.logFullMode = 1;
  request.profiles = &profiles;
  request.supportDeviceName = true;
  request.deviceName = utWString_C(u"Bike");
  utJsonValue_C param;
  gpsCmdObj_C::ConfigParams(request, param);
  EXPECT_EQ(
      testsupport::JsonText(param),
      " { \"autoHotStart\" : \"false\" , \"autoScan\" : \"false\" , \"comPort\" : \"7\" , \"deviceName\" : "
      "\"Bike\" "
      ", \"logFullMode\" : \"stop\" , \"logMode\" : \"Car\" , \"minSpeed\" : \"30\" , \"minTime\" : \"12\" , "
      "\"supportDeviceName\" : \"true\" } ");
  // Without a logger on port 7 the write fails: the settings are stored and the answer is "false".
  CRegistrySetting::g_SetGPSLogOptions(std::vector<DataLogOption_S>(4));
  const cmdResult_S* outcome = gpsCmdObj_C::Cmd_gpsConfigGPS(&param);
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(CRegistrySetting::g_GetGPSComPort(), 7);
  EXPECT_EQ(CRegistrySetting::g_GetGPSLogMode(), 1);
  const DataLogOption_S stored = CRegistrySetting::g_GetGPSLogOptions()[1];
  EXPECT_EQ(stored.periodChecked, 1);
  EXPECT_EQ(stored.period, 12);
  EXPECT_EQ(stored.distanceChecked, 0);
  EXPECT_EQ(stored.speed, 30);
  EXPECT_FALSE(messages_.empty()) << "the failure is shown";
}

TEST_F(gpsCmdObjTest, ResetAndReconnectOnlyJournal) {
  EXPECT_EQ(commands().ResetDevice(false, 4)->status, 1);
  EXPECT_EQ(commands().ResetDevice(true, 4)->status, 1);
  EXPECT_EQ(commands().Reconnect()->status, 1);
  const std::vector<std::string> journal = {
      "gpsResetDevice( { \"autoScan\" : \"false\" , \"comPort\" : \"4\" } );",
      "gpsResetDevice( { \"autoScan\" : \"true\" } );", "gpsReconnect( {  } );"};
  EXPECT_EQ(Journal(), journal);
}

// The question belongs to the menu command: a replayed clear runs without one, so that a played
// journal never halts at a box; it fails without a logger.
TEST_F(gpsCmdObjTest, AReplayedClearAsksNothing) {
  CRegistrySetting::g_SetGPSAutoScan(false);
  CRegistrySetting::g_SetGPSComPort(7);
  const cmdResult_S* outcome = gpsCmdObj_C::Cmd_gpsClearLog(nullptr);
  EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "Are you sure you want to clear all data?"), 0);
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(Journal(), std::vector<std::string>{"gpsClearLog();"});
}

TEST_F(gpsCmdObjTest, ARebuildReadsTheStoredLogsIntoTheTripsName) {
  WorkspaceDocument document;
  SetTravelDocument(&document);
  TripMgr& workspace = TripMgr::Instance();
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  struct Case {
    const char* name;
    std::vector<std::string> logs;  // contents of the stored logs
    bool rebuilt;
  };
  const Case cases[] = {
      {"no stored log", {}, false},
      {"a log without track", {"short"}, false},
      // The copy adds no track of its own.
      {"two logs and a cut copy of the first",
       {Session(5, k20100512), Session(4, k20100512 + 9000), Session(5, k20100512).substr(0, 200)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<utWString_C> stored;
    for (size_t i = 0; i < c.logs.size(); ++i)
      stored.push_back(Log("stored" + std::to_string(i) + ".BIN", c.logs[i]));
    const cmdResult_S* outcome = commands().RebuildFromBinFiles(utWString_C(u"Trip"), stored);
    EXPECT_EQ(outcome->status, c.rebuilt ? 1 : 2);
    EXPECT_FALSE(workspace.ProjectExists(utWString_C(u"__New Project__")));
    EXPECT_TRUE(workspace.ProjectExists(utWString_C(u"Trip")));
    EXPECT_EQ(workspace.ProjectExists(utWString_C(u"Trip_bak")), c.rebuilt);
  }
  int32_t error = -1;
  ASSERT_NE(workspace.OpenProject(utWString_C(u"Trip"), error), nullptr);
  utList_C<vrkLine_C*> lines;
  EXPECT_EQ(workspace.GetActiveProject()->GetLines(lines, nullptr, true), 2);
  SetTravelDocument(nullptr);
}

}  // namespace

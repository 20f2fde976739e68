/*
 * Opens the sport database on workspaces in a temporary folder and checks what is left there: the
 * project, its lock, the copy from older layouts, recomputed tracks and the messages when it
 * cannot go on. The fixture replaces the database's prompts with recorders, so waits, progress
 * windows, messages and the program's end become counters and lists to compare. The database and
 * the workspace manager are shared instances, so the fixture closes the project and takes its
 * prompts out after a test. For the lock between two processes, this test program is started a
 * second time.
 */
#include "velorit/CSportDB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "velorit/CSportLapPoint.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "ProcessLauncher.h"
#include "velorit/SportAttributes.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "TempDir.h"
#include "utLangString.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "utProgramFolder.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

// Carries the workspace folder to the child process that TwoProcessesOneWaitsTheOtherWorks starts.
// Where it is not set, the child's test skips itself.
constexpr const char* kChildWorkspace = "CYCLING_TEST_CHILD_WORKSPACE";

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Looks among the types at the top level of the active project; false as well when no project is
// open. The upgrade tests use it to find the marker type that MakeOldProject left, which shows
// that the old project's content has arrived.
bool HasRootType(const char16_t* name) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  if (!project) return false;
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  // GetNext hands out the element and moves pos on, so the loop has no step of its own.
  for (utListNode_S* pos = types.GetHeadPosition(); pos;)
    if (std::u16string(utList_C<vrkType_C*>::GetNext(pos)->GetName()) == name) return true;
  return false;
}

// Waits for a file another process makes; false after about a minute.
bool AwaitFile(const fs::path& file) {
  // 3000 rounds of 20 ms make 60 seconds. The file is looked for once more after the last round.
  for (int i = 0; i < 3000 && !fs::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::exists(file);
}

// db refers to the one shared instance, while the recorders belong to the fixture object, so a
// test starts with empty ones. The callbacks capture this object and must therefore be taken out
// of db before it is destroyed.
class CSportDBTest : public testsupport::TempDirTest {
 protected:
  CSportDBTest() : db(CSportDB::Instance()) {
    // The waits' windows say their texts from the program's table.
    InstallVeloritStrings();
    fs::create_directories(tempPath() / "data");
    WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    SportDBPrompts_S prompts;
    // Runs the step at once on the calling thread and marks its span for the other callbacks. The
    // mark is a plain flag and not a depth: a step run inside another would clear it too early.
    prompts.runStep = [this](const std::function<void()>& step) {
      ++steps;
      inStep = true;
      step();
      inStep = false;
    };
    prompts.showProgress = [this](const char16_t* title, int32_t range) {
      // A true counts as 1, so this adds one for a call made while no step is running. The
      // destructor expects the sum to be 0.
      outsideAStep += !inStep;
      shown.emplace_back(title);
      ranges.push_back(range);
    };
    prompts.setProgress = [this](int32_t position) {
      outsideAStep += !inStep;
      lastPosition = position;
    };
    prompts.setProgressRange = [this](int32_t range) {
      outsideAStep += !inStep;
      ranges.push_back(range);
    };
    prompts.setProgressText = [this](const char16_t* text) {
      outsideAStep += !inStep;
      // Pairs the text with the latest position, so the order of the calls matters: a text sent
      // before its own position is recorded with the previous one. A null text is kept as empty.
      progressTexts.emplace_back(text ? text : u"", lastPosition);
    };
    prompts.closeProgress = [this] {
      outsideAStep += !inStep;
      ++closed;
    };
    prompts.showMessage = [this](const char16_t* text) { messages.emplace_back(text); };
    // Records the code and returns instead of ending the process, so Open runs on to its return
    // and the test can look at the result and the state it leaves.
    prompts.quit = [this](int32_t code) {
      ++quits;
      exitCodes.push_back(code);
    };
    // The work runs on a thread of its own, but is joined before this returns: the caller finds it
    // finished, and the work cannot count on being on the caller's thread.
    prompts.runFileWork = [this](const char16_t* title, const std::function<void()>& work) {
      fileWorks.emplace_back(title);
      std::thread worker(work);
      worker.join();
    };
    // Takes no real time, so a wait of many rounds is over at once. sleeps is raised before
    // onSleep is called, so onSleep sees 1 in the first round and can act at a chosen one.
    prompts.sleep = [this](int32_t ms) {
      outsideAStep += !inStep;
      ++sleeps;
      EXPECT_EQ(ms, 500);
      if (onSleep) onSleep();
    };
    db.SetPrompts(prompts);
  }
  // The project is closed first, while the prompts and the string table are still in place; then
  // both are taken away, as the callbacks point into this object.
  ~CSportDBTest() override {
    // The progress window is shown, set and closed inside the step it belongs to.
    EXPECT_EQ(outsideAStep, 0);
    WorkspaceMgr::Instance().CloseProject(false);
    db.SetPrompts(SportDBPrompts_S());
    SetProgramStringTable(nullptr);
  }
  fs::path Ws() const { return tempPath() / "ws"; }
  // Called again within a test, it plays the next start of the program on the same workspace.
  int32_t OpenWs() { return db.Open(Ws().u16string().c_str()); }
  // A project with a marker type, made in a folder of its own the way an older program left it.
  void MakeOldProject(const fs::path& folder, const char16_t* marker) {
    fs::create_directories(folder);
    WorkspaceMgr& mgr = WorkspaceMgr::Instance();
    // An ASSERT in this helper ends the helper alone; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(mgr.SetWorkspaceFolder(Wide(folder)), 0);
    int32_t error = -1;
    ASSERT_NE(mgr.NewProject(utWString_C(u"SportProjIndex"), error), nullptr);
    // The type is the marker that HasRootType looks for after the upgrade. Its kind, 9, is also
    // the kind of the user type.
    ASSERT_NE(mgr.FindOrCreateType(9, marker), nullptr);
    ASSERT_EQ(mgr.SaveProject(), 0);
    // Closed so that the open under test has to read the project from its files and does not find
    // it still in memory.
    mgr.CloseProject(false);
  }
  // The stored sport database of a first run that made many users, and its bytes; no track file of
  // an earlier test is open.
  fs::path WholeDatabase(std::string& bytes) {
    const fs::path file = Ws() / "db.v5" / "SportProjIndex" / "oxuser.poi";
    CSportTrack::CloseTrackFiles();
    EXPECT_EQ(OpenWs(), 0);
    // The 200 long names push the file past 8192 bytes. The tests need that size: a file limit of
    // 4096 must break its copy off, and half of the file must still be a sizeable piece of a
    // database.
    for (int32_t i = 0; i < 200; ++i)
      EXPECT_NE(db.NewUser(utWString_C(u"Rider with a long name"), false), nullptr);
    EXPECT_EQ(db.SaveAll(), 0);
    // Closed before the file is read, so the bytes are the stored state and a test can overwrite
    // the file afterwards.
    db.Close();
    bytes = testsupport::TempDir::readFile(file);
    EXPECT_GT(bytes.size(), 8192u);
    return file;
  }

  CSportDB& db;
  std::vector<std::u16string> shown;
  std::vector<std::u16string> messages;
  // Stays -1 until a position is set, so a text recorded with -1 came before the first position.
  int32_t lastPosition = -1;
  int closed = 0;
  int quits = 0;
  std::vector<int32_t> exitCodes;
  std::vector<int32_t> ranges;
  std::vector<std::u16string> fileWorks;  // the titles of the file work runs
  std::vector<std::pair<std::u16string, int32_t>> progressTexts;  // text line 1 and the position then
  int sleeps = 0;
  std::function<void()> onSleep;
  int steps = 0;
  bool inStep = false;
  int outsideAStep = 0;  // progress calls and sleeps outside every step
};

TEST_F(CSportDBTest, FreshWorkspaceGetsTheSportProject) {
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(db.HoldsLock());
  EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "single"));
  EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "SportProjIndex" / "oxuser.poi"));
  // The file marks an update that is under way. Left behind, it would make the next start take the
  // folder for unfinished and build it again.
  EXPECT_FALSE(fs::exists(Ws() / "db.v5" / "upgrading"));
  EXPECT_NE(WorkspaceMgr::Instance().GetActiveProject(), nullptr);
  EXPECT_EQ(std::u16string(db.GetWorkspaceFolder()), Ws().u16string());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(db.SaveAll(), 0);
}

// The database folder is built aside and moved in whole: what a start killed while it built one
// left goes, is not copied into the new folder, and nothing is left beside it.
TEST_F(CSportDBTest, TheDatabaseFolderIsBuiltAsideAndWhatAKilledStartLeftGoes) {
  fs::create_directories(Ws() / ".db.v5.part");
  std::ofstream(Ws() / ".db.v5.part" / "upgrading");
  // A loose file in the workspace is copied into the new folder, so that copy really runs here and
  // could pick up the leftover folder too.
  std::ofstream(Ws() / "notes.txt") << "n";
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "notes.txt"));
  std::vector<std::string> left;
  // The prefix starts with a dot, so the finished folder db.v5 does not match; what counts is a
  // leftover with the temporary name.
  for (const auto& entry : fs::directory_iterator(Ws()))
    if (entry.path().filename().string().starts_with(".db.v5")) left.push_back(entry.path().filename().string());
  // The message is built when the check has failed, so front is not called on an empty list.
  EXPECT_TRUE(left.empty()) << left.front();
  for (const auto& entry : fs::directory_iterator(Ws() / "db.v5"))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".db.v5")) << entry.path();
}

TEST_F(CSportDBTest, CommonTypesAndKeysAreCached) {
  ASSERT_EQ(OpenWs(), 0);
  vrkType_C* track = GetTrackType();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetObjectKind(), 11);
  // The same pointer both times: a second call must not make a second type.
  EXPECT_EQ(GetTrackType(), track);
  ASSERT_NE(GetUserType(), nullptr);
  EXPECT_EQ(GetUserType()->GetObjectKind(), 9);
  EXPECT_NE(GetDateRecordType(), GetUserType());
  vrkValD_C* field = GetTrackFieldDef(u"DBVersion");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(GetTrackFieldDef(u"DBVersion"), field);
  EXPECT_EQ(field->GetKind(), 1);
  EXPECT_NE(GetUserFieldDef(u"DBVersion"), field) << "each type has its own keys";
}

TEST_F(CSportDBTest, RecordAttributesLiveUnderTheFamilyKeys) {
  ASSERT_EQ(OpenWs(), 0);
  vrkPOI_C* poi =
      db.NewTypedPOI(CSportDB::kTypeUser, utWString_C(u"Anna"), duCoordinate_C(-5000.0, -5000.0, -5000.0));
  ASSERT_NE(poi, nullptr);
  // poi belongs to the project that is closed below, so the record is found again by its id after
  // the reopening.
  const int32_t id = poi->GetID();
  // The function passed in decides whose keys the names stand for: GetUserFieldDef here,
  // GetTrackFieldDef for tracks.
  SportRecordAttrs_C user(GetUserFieldDef, poi);
  user.SetInt(u"FieldUserHeight", 172);
  user.SetDate(u"FieldUserBirthday", CSportDate(1980, 5, 17));
  ASSERT_NE(GetUserFieldDef(u"FieldUserHeight"), nullptr);
  EXPECT_EQ(GetUserFieldDef(u"FieldUserHeight")->GetType(), GetUserType());
  EXPECT_EQ(db.SaveAll(), 0);

  WorkspaceMgr::Instance().CloseProject(false);
  EXPECT_EQ(GetUserType(), nullptr) << "nothing of a closed project is handed out";
  // The wrapper still refers to a record of the closed project, so a read must come back empty
  // instead of following the old pointer.
  EXPECT_TRUE(user.GetText(u"FieldUserHeight").IsEmpty());
  user.SetInt(u"FieldUserHeight", 1);  // must not touch the closed store

  ASSERT_EQ(OpenWs(), 0);
  SportRecordAttrs_C again(GetUserFieldDef,
                           WorkspaceMgr::Instance().GetActiveProject()->FindObject(kVrkPOI, id));
  int32_t height = 0;
  EXPECT_TRUE(again.GetInt(u"FieldUserHeight", height));
  EXPECT_EQ(height, 172);
  CSportDate birthday;
  EXPECT_TRUE(again.GetDate(u"FieldUserBirthday", birthday));
  EXPECT_EQ(birthday, CSportDate(1980, 5, 17));
  // The weight was not stored: GetInt returns false and also sets its output to 0, over the 172
  // left there by the read before.
  EXPECT_FALSE(again.GetInt(u"FieldUserWeight", height));
  EXPECT_EQ(height, 0);
}

TEST_F(CSportDBTest, LapPointsAreMadeLoadedAndRemoved) {
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(db.GetLapPoints().empty());
  CSportLapPoint* start = db.NewLapPoint(1, utWString_C(u"Start"), 47.25, 8.5);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(db.NewLapPoint(2, utWString_C(u"Finish"), 47.5, 8.75), nullptr);
  ASSERT_EQ(db.GetLapPoints().size(), 2u);
  EXPECT_EQ(start->GetLapType(), 1);
  double latitude = 0, longitude = 0;
  start->GetLatLon(latitude, longitude);
  EXPECT_EQ(latitude, 47.25);
  EXPECT_EQ(longitude, 8.5);
  // -5000 is the value of a coordinate that is not set, and a lap point gets no altitude. x stays
  // -1 although latitude and longitude are known.
  EXPECT_EQ(start->GetRecord()->alt, -5000.0);
  EXPECT_EQ(start->GetRecord()->x, -1);
  EXPECT_EQ(CSportLapPoint::FromPOI(start->GetRecord()), start);
  EXPECT_EQ(db.SaveAll(), 0);

  ASSERT_EQ(OpenWs(), 0) << "the next run loads them";
  ASSERT_EQ(db.GetLapPoints().size(), 2u);
  CSportLapPoint* finish = db.GetLapPoints()[1];
  EXPECT_EQ(std::u16string(finish->GetName().GetStr()), u"Finish");
  EXPECT_EQ(finish->GetLapType(), 2);
  // Read before the removal, which takes the record away from the object. The id then shows that
  // no object is found for that record any more.
  const int32_t id = finish->GetID();
  db.RemoveLapPoint(finish);
  EXPECT_EQ(db.GetLapPoints().size(), 1u);
  EXPECT_EQ(finish->GetRecord(), nullptr) << "held by a view, it is still an object";
  EXPECT_EQ(CSportValueObj::FromPOI(id), nullptr);
  db.RemoveLapPoint(finish);  // not on the list any more: nothing
  EXPECT_EQ(db.GetLapPoints().size(), 1u);
  EXPECT_EQ(db.SaveAll(), 0);

  ASSERT_EQ(OpenWs(), 0);
  EXPECT_EQ(db.GetLapPoints().size(), 1u);
  WorkspaceMgr::Instance().CloseProject(false);
  EXPECT_EQ(db.NewLapPoint(1, utWString_C(u"x"), 1, 2), nullptr) << "no project open";
}

TEST_F(CSportDBTest, StatisticCaptions) {
  struct Case {
    int32_t kind;
    const char16_t* caption;
  };
  const Case defaults[] = {{1, u"Total Distance"},
                           {5, u"Average Moving Speed"},
                           {15, u"Number of Activity"},
                           {0, u"Type"},
                           {16, u"Type"},
                           {-3, u"Type"}};
  // The captions belong to the shared database, so they are kept here and put back at the end for
  // later tests. Kinds count from 1: index 0 holds the caption of kind 1.
  utWString_C saved[CSportDB::kStatCaptionCount];
  for (int32_t i = 0; i < CSportDB::kStatCaptionCount; ++i) saved[i] = db.GetStatCaption(i + 1);
  for (const Case& c : defaults)
    EXPECT_EQ(std::u16string(db.GetStatCaption(c.kind).GetStr()), c.caption) << c.kind;
  utWString_C replaced[CSportDB::kStatCaptionCount];
  for (utWString_C& caption : replaced) caption.Assign(u"Distanz");
  db.SetStatCaptions(replaced);
  EXPECT_EQ(std::u16string(db.GetStatCaption(15).GetStr()), u"Distanz");
  // Kind 0 has no place in the array, so its fallback text stays the same after the captions are
  // replaced.
  EXPECT_EQ(std::u16string(db.GetStatCaption(0).GetStr()), u"Type");
  db.SetStatCaptions(saved);
}

TEST_F(CSportDBTest, SportRecordsAreListedByTheirType) {
  ASSERT_EQ(OpenWs(), 0);
  utList_C<vrkPOI_C*> none;
  EXPECT_EQ(db.GetTypedPOIs(CSportDB::kTypeUser, none), 0) << "no type, no records, nothing made";
  EXPECT_EQ(WorkspaceMgr::Instance().FindType(9, CSportDB::kTypeUser), nullptr);

  const duCoordinate_C unset(-5000.0, -5000.0, -5000.0);
  vrkPOI_C* anna = db.NewTypedPOI(CSportDB::kTypeUser, utWString_C(u"Anna"), unset);
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->x, -1);
  EXPECT_EQ(anna->y, -1);
  EXPECT_EQ(anna->lon, -5000.0);
  ASSERT_NE(db.NewTypedPOI(CSportDB::kTypeUser, utWString_C(u"Ben"), unset), nullptr);
  // duCoordinate_C takes the longitude first, so 8.5 is the longitude and 47.3 the latitude.
  // NewLapPoint takes the two the other way round.
  vrkPOI_C* lap =
      db.NewTypedPOI(CSportDB::kTypeLapPoint, utWString_C(u"Start"), duCoordinate_C(8.5, 47.3, -5000.0));
  ASSERT_NE(lap, nullptr);
  EXPECT_EQ(lap->lat, 47.3);

  utList_C<vrkPOI_C*> users;
  ASSERT_EQ(db.GetTypedPOIs(CSportDB::kTypeUser, users), 2);
  // The list keeps the order in which the records were made, Anna before Ben.
  EXPECT_EQ(users.GetHead(), anna);
  utList_C<vrkPOI_C*> laps;
  EXPECT_EQ(db.GetTypedPOIs(CSportDB::kTypeLapPoint, laps), 1);

  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  vrkType_C* tracks = GetTrackType();
  ASSERT_NE(tracks, nullptr);
  // The deleted track stands between two ordinary ones: a list that kept it would count 3, and one
  // that stopped at it would count 1.
  for (const char16_t* name : {u"Morning ride", CSportDB::kDeletedTrackName, u"Evening run"})
    ASSERT_NE(CreateLine(project, name, tracks, nullptr, nullptr), nullptr);
  utList_C<vrkLine_C*> lines;
  ASSERT_EQ(db.GetTrackLines(lines), 2) << "deleted tracks are left out";
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
    EXPECT_NE(std::u16string(utList_C<vrkLine_C*>::GetNext(pos)->name), CSportDB::kDeletedTrackName);
}

TEST_F(CSportDBTest, WorkspaceArgumentsThatCannotWorkAreShownAndEndTheProgram) {
  std::ofstream(tempPath() / "afile") << "x";
  fs::create_directories(Ws());
  std::ofstream(Ws() / "db.v5") << "a file where the folder belongs";
  struct Case {
    const char* name;
    // Without a value, Open gets a null pointer; the empty path goes in as an empty text. Both
    // must give the same result and message.
    std::optional<fs::path> workspace;
    int32_t result;
    std::u16string shown;
  };
  const Case cases[] = {
      {"none", std::nullopt, CSportDB::kNoWorkspace, u"No workspace folder is set."},
      {"empty", fs::path(), CSportDB::kNoWorkspace, u"No workspace folder is set."},
      {"a file", tempPath() / "afile", CSportDB::kNoWorkspace, u"a file has its name"},
      {"no parent", tempPath() / "no" / "parent", CSportDB::kFolderFailed,
       u"Can not create the database folder in \"" + (tempPath() / "no" / "parent").u16string() +
           u"\": No such file or directory."},
      {"database folder is a file", Ws(), CSportDB::kNoWorkspace, u"db.v5"},
  };
  for (const Case& c : cases) {
    // The recorders gather over the whole test, so they are emptied for each case to count its own
    // message and exit code.
    messages.clear();
    exitCodes.clear();
    const std::u16string text = c.workspace ? c.workspace->u16string() : u"";
    EXPECT_EQ(db.Open(c.workspace ? text.c_str() : nullptr), c.result) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_NE(messages[0].find(c.shown), std::u16string::npos) << c.name;
    // A fault ends the program with 1, while giving up the wait for another program ends it with
    // 0.
    EXPECT_EQ(exitCodes, std::vector<int32_t>{1}) << c.name;
    EXPECT_FALSE(db.HoldsLock()) << c.name;
    EXPECT_EQ(WorkspaceMgr::Instance().GetActiveProject(), nullptr) << c.name;
  }
}

TEST_F(CSportDBTest, OldTracksAreRecomputedUserByUserUnderTheirNames) {
  ASSERT_EQ(OpenWs(), 0);
  CSportUser* ann = db.NewUser(utWString_C(u"Ann"), true);
  CSportUser* ben = db.NewUser(utWString_C(u"Ben"), false);
  ASSERT_TRUE(ann && ben);
  struct Stored {
    CSportUser* user;
    const char16_t* name;
    const char16_t* version;  // null: none stored
  };
  // A recomputed track gets the text 0.108000, which differs from the 0.108 stored here, so the
  // end of the test can tell which ones were done. Current comes before Ann's first old track and
  // is neither shown nor changed. Newer lies between two old tracks of Ben: its name is shown at
  // position 1, but its version stays 0.108.
  const Stored stored[] = {{ann, u"Current", u"0.108"}, {ann, u"Unversioned", nullptr},
                           {ben, u"Older", u"0.107"},   {ben, u"Newer", u"0.108"},
                           {ben, u"Oldest", u"0.1"}};
  std::vector<int32_t> ids;
  for (size_t i = 0; i < std::size(stored); ++i) {
    const std::string trackFile = "TrackFile_" + std::to_string(i);
    // Each track gets a file with points of its own, from which new statistics can be worked out.
    ASSERT_TRUE(sporttest::MakeTrackFile(Ws() / "db.v5" / trackFile, u"line",
                                         sporttest::TrackBuilder().Ride(30, 20).points));
    vrkLine_C* line =
        CreateLine(WorkspaceMgr::Instance().GetActiveProject(), stored[i].name, GetTrackType(), nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    ids.push_back(line->GetID());
    SportRecordAttrs_C attrs(GetTrackFieldDef, line);
    attrs.SetInt(u"FieldUserID", stored[i].user->GetID());
    // Each start time is later than the one before, which fixes the order of a user's tracks and
    // so the positions expected in the progress window.
    attrs.SetTime(u"FieldStartTime", 128541108300000000ull + i * 36000000000ull);  // in list order
    attrs.SetText(u"FieldTrackFile", utWString_C(trackFile.c_str()));
    attrs.SetText(u"FieldTrackName", utWString_C(u"line"));
    if (stored[i].version) attrs.SetText(u"DBVersion", utWString_C(stored[i].version));
  }
  ASSERT_EQ(db.SaveAll(), 0);
  // Making the tracks above went through an open of its own, so these recorders start afresh and
  // count the second open alone.
  shown.clear();
  ranges.clear();
  closed = 0;
  steps = 0;

  ASSERT_EQ(OpenWs(), 0);
  EXPECT_EQ(steps, 1) << "the update of the old tracks";
  EXPECT_EQ(shown, std::vector<std::u16string>{u"Updating DB"}) << "one dialog for all users";
  EXPECT_EQ(ranges, (std::vector<int32_t>{2, 3})) << "each user's track count";
  const std::vector<std::pair<std::u16string, int32_t>> texts = {
      {u"Unversioned", 1}, {u"Older", 0}, {u"Newer", 1}, {u"Oldest", 2}};
  EXPECT_EQ(progressTexts, texts) << "from the first old track on, every track's name at its position";
  EXPECT_EQ(closed, 1);
  // Recomputed tracks carry the version written with their new statistics.
  const char16_t* const versions[] = {u"0.108", u"0.108000", u"0.108000", u"0.108", u"0.108000"};
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  for (size_t i = 0; i < std::size(stored); ++i) {
    const SportRecordAttrs_C attrs(GetTrackFieldDef, project->FindObject(kVrkLine, ids[i]));
    EXPECT_EQ(std::u16string(attrs.GetText(u"DBVersion").GetStr()), versions[i]) << i;
  }
}

TEST_F(CSportDBTest, WorkspaceWithOnlyTheFourthGenerationIsCopied) {
  MakeOldProject(Ws() / "db.v4", u"FromV4");
  // A file beside the project folder, to show that the copy takes along more than the project
  // itself.
  std::ofstream(Ws() / "db.v4" / "TrackFile_1.txt") << "log";
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(HasRootType(u"FromV4"));
  EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "TrackFile_1.txt"));
  EXPECT_TRUE(fs::exists(Ws() / "db.v4" / "SportProjIndex" / "oxuser.poi")) << "db.v4 stays";
  EXPECT_TRUE(fs::exists(Ws() / "db.v4" / "TrackFile_1.txt"));
  EXPECT_EQ(fileWorks, std::vector<std::u16string>{u"Updating DB format"}) << "the copy is file work";
  // The copy goes through runFileWork, which has its own title, and not through showProgress.
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(fs::exists(Ws() / "db.v5" / "upgrading"));
}

// A copy of the format update that fails (a full disk) ends the open and says which entry; the
// update keeps its mark, and the next start does it whole.
TEST_F(CSportDBTest, AFailedCopyOfTheFormatUpdateIsToldAndDoneAgainAtTheNextStart) {
  struct Case {
    const char* name;
    fs::path big;  // inside db.v4: the entry whose copy fails
    fs::path entry;
  };
  // In the second case the file that is too big lies inside a folder. The message must then name
  // the folder, the entry directly below db.v4, and not the file in it.
  const Case cases[] = {{"file", "TrackFile_1.txt", "TrackFile_1.txt"},
                        {"folder", fs::path("TrackFile_2") / "oxuser.poi", "TrackFile_2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round before left a finished db.v5; without a fresh workspace there would be nothing to
    // update.
    fs::remove_all(Ws());
    messages.clear();
    MakeOldProject(Ws() / "db.v4", u"FromV4");
    fs::create_directories((Ws() / "db.v4" / c.big).parent_path());
    std::ofstream(Ws() / "db.v4" / c.big, std::ios::binary) << std::string(1 << 20, 'b');
    {
      // The entry has 1 << 20 = 1048576 bytes and the limit is 512 << 10 = 524288, so its copy
      // breaks off partway. The block ends the limit before the open that has to succeed.
      testsupport::FileSizeLimit full(512 << 10);
      EXPECT_EQ(OpenWs(), CSportDB::kUpgradeFailed);
    }
    ASSERT_EQ(messages.size(), 1u);
    const std::u16string told = messages[0];
    EXPECT_NE(told.find((Ws() / "db.v4" / c.entry).u16string()), std::u16string::npos) << utToUtf8(told);
    EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "upgrading")) << "the mark stays";
    EXPECT_FALSE(db.HoldsLock());
    messages.clear();
    ASSERT_EQ(OpenWs(), 0);
    EXPECT_TRUE(HasRootType(u"FromV4"));
    EXPECT_EQ(fs::file_size(Ws() / "db.v5" / c.big), 1u << 20);
    EXPECT_FALSE(fs::exists(Ws() / "db.v5" / "upgrading"));
    // Closed so that the next round can remove the folder and make an old project there again.
    db.Close();
  }
}

TEST_F(CSportDBTest, OldestLayoutIsCopiedEntryByEntry) {
  // In the oldest layout the project lies directly in the workspace folder, so the new db.v5 is
  // made inside the folder that is being copied.
  MakeOldProject(Ws(), u"Oldest");
  std::ofstream(Ws() / "notes.txt") << "n";
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(HasRootType(u"Oldest"));
  EXPECT_TRUE(fs::exists(Ws() / "db.v5" / "notes.txt"));
  EXPECT_TRUE(fs::exists(Ws() / "SportProjIndex" / "oxuser.poi")) << "the entries stay where they were";
  EXPECT_TRUE(fs::exists(Ws() / "notes.txt"));
  EXPECT_FALSE(fs::exists(Ws() / "db.v5" / "db.v5")) << "the new folder is not copied into itself";
}

TEST_F(CSportDBTest, AnUnfinishedUpgradeIsDoneAgain) {
  MakeOldProject(Ws() / "db.v4", u"FromV4");
  fs::create_directories(Ws() / "db.v5");
  // The unnamed stream makes an empty file and closes it at once. With this mark a db.v5 that is
  // already there does not count as done, and db.v4 is copied again.
  std::ofstream(Ws() / "db.v5" / "upgrading");
  ASSERT_EQ(OpenWs(), 0);
  EXPECT_TRUE(HasRootType(u"FromV4"));
}

TEST_F(CSportDBTest, SecondProgramGivesUpAfterTheWait) {
  InstallVeloritStrings();
  fs::create_directories(Ws() / "db.v5");
  // Plays the other program. A lock held by a separate object shuts the database out even within
  // the same process.
  platform::FileLock firstProgram;
  ASSERT_TRUE(firstProgram.tryLock(Ws() / "db.v5" / "single"));
  EXPECT_EQ(OpenWs(), CSportDB::kLockTimeout);
  EXPECT_EQ(steps, 1) << "the wait, in one step";
  // 121 rounds of 500 ms are a wait of 60.5 seconds in the real program.
  EXPECT_EQ(sleeps, 121);
  EXPECT_EQ(lastPosition, 121);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{0}) << "a clean end";
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], u"Waiting for the other Velorit to close");
  // The window says what it waits for.
  ASSERT_EQ(progressTexts.size(), 1u);
  EXPECT_NE(progressTexts[0].first.find(u"Another Velorit is using this workspace"), std::u16string::npos);
  EXPECT_EQ(ranges, std::vector<int32_t>{121});
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(db.HoldsLock());
  EXPECT_EQ(WorkspaceMgr::Instance().GetActiveProject(), nullptr) << "nothing is opened without the lock";
}

// A lock file that cannot be made (here a folder has its name; a read-only workspace is the same)
// is told at once, with the folder and the system's reason, and ends the program.
TEST_F(CSportDBTest, AWorkspaceThatCannotBeWrittenIsToldAtOnce) {
  // A folder under the lock file's name makes opening that file fail with a system error. Unlike a
  // lock held by another program, this does not pass with time, so a wait would gain nothing.
  fs::create_directories(Ws() / "db.v5" / "single");
  EXPECT_EQ(OpenWs(), CSportDB::kNotWritable);
  EXPECT_EQ(sleeps, 0) << "no wait";
  EXPECT_TRUE(shown.empty()) << "no waiting box";
  ASSERT_EQ(messages.size(), 1u);
  const std::u16string expected = u"The workspace \"" + Ws().u16string() + u"\" cannot be written: Is a directory.";
  EXPECT_EQ(messages[0], expected);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{1});
  EXPECT_FALSE(db.HoldsLock());
  EXPECT_EQ(WorkspaceMgr::Instance().GetActiveProject(), nullptr);
}

TEST_F(CSportDBTest, SecondProgramGoesOnWhenTheFirstEnds) {
  fs::create_directories(Ws() / "db.v5");
  platform::FileLock firstProgram;
  ASSERT_TRUE(firstProgram.tryLock(Ws() / "db.v5" / "single"));
  // Lets the lock go during the third sleep. The next try must get it, so a fourth sleep would be
  // a failure.
  onSleep = [&] {
    if (sleeps == 3) firstProgram.release();
  };
  EXPECT_EQ(OpenWs(), 0);
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(db.HoldsLock());
}

TEST_F(CSportDBTest, ProjectThatCannotBeOpenedIsReportedWithItsFileAndWhy) {
  // A whole database, made by a first run, to cut short.
  std::string whole;
  const fs::path file = WholeDatabase(whole);
  // The helper's EXPECT checks do not stop the test, so a failure there is caught here before its
  // bytes are used.
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char* name;
    std::string content;
    const char16_t* reason;
  };
  // Both reasons are SQLite's own texts. The garbage does not begin like a database and is refused
  // as such; the cut file still has its proper beginning, and the fault is found in what follows.
  const Case cases[] = {
      {"garbage", std::string(4096, 'x'), u"file is not a database"},
      {"cut short", whole.substr(0, whole.size() / 2), u"database disk image is malformed"},
  };
  for (const Case& test : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << test.content;
    messages.clear();
    exitCodes.clear();
    EXPECT_EQ(OpenWs(), CSportDB::kProjectFailed) << test.name;
    ASSERT_EQ(messages.size(), 1u) << test.name;
    const std::u16string expected = u"Can not open DB \"" + file.u16string() + u"\": " + test.reason + u".";
    EXPECT_EQ(messages[0], expected) << test.name;
    EXPECT_EQ(exitCodes, std::vector<int32_t>{1})
        << test.name << ": the program does not run on without its database";
    EXPECT_FALSE(db.HoldsLock()) << test.name;
    EXPECT_EQ(fs::file_size(file), test.content.size()) << test.name << ": the stored file stays";
  }
}

// A database whose working copy cannot be made (a file size limit) is not at fault: the message
// names the copy's file and the system's reason, and the stored file stays as it is.
TEST_F(CSportDBTest, AProjectWhoseWorkingCopyCannotBeMadeSaysWhy) {
  std::string whole;
  const fs::path file = WholeDatabase(whole);
  ASSERT_FALSE(HasFailure());
  messages.clear();
  {
    // The stored database has more than 8192 bytes, over twice what a file may have here, so the
    // working copy cannot be completed. Reading the stored file is not affected by the limit.
    testsupport::FileSizeLimit limit(4096);
    EXPECT_EQ(OpenWs(), CSportDB::kProjectFailed);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with(u"Can not open DB: ")) << utToUtf8(messages[0]);
  EXPECT_NE(messages[0].find(u"oxuser.poi: File too large"), std::u16string::npos)
      << utToUtf8(messages[0]);
  EXPECT_FALSE(db.HoldsLock());
  EXPECT_EQ(testsupport::TempDir::readFile(file), whole);
}

TEST_F(CSportDBTest, TwoProcessesOneWaitsTheOtherWorks) {
  const fs::path self = fs::path(std::u16string(utGetProgramFolder())) / "velorit_tests";
  ASSERT_TRUE(fs::exists(self));
  // Set before the start, because the child takes its environment over from this process at that
  // moment.
  testsupport::ScopedEnv child(kChildWorkspace, Ws().string());
  // Starts this same test program with a filter that picks the child's test below.
  ASSERT_TRUE(platform::startProgram(self.string(), {self.string(), "--gtest_filter=CSportDBChild.*"}));
  ASSERT_TRUE(AwaitFile(Ws() / "child-opened")) << "the first program opens the database";
  onSleep = [&] {
    // The first program ends once the second is waiting.
    if (sleeps == 1) std::ofstream(Ws() / "child-may-end");
    // This sleep takes real time, unlike the recorded ones, because the child needs some to see
    // the file, save and end. At most 121 rounds of 100 ms give it about 12 seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  EXPECT_EQ(OpenWs(), 0);
  // How many rounds pass hangs on how fast the child ends, so there is a lower bound and no exact
  // count.
  EXPECT_GE(sleeps, 1) << "the second program waited";
  EXPECT_EQ(shown.front(), u"Waiting for the other Velorit to close");
  EXPECT_EQ(quits, 0);
  // Read after the child has given up the lock, so the number it wrote is complete by now.
  std::ifstream result(Ws() / "child-opened");
  int childResult = -1;
  result >> childResult;
  EXPECT_EQ(childResult, 0) << "the first program worked";
  EXPECT_TRUE(fs::exists(Ws() / "child-saved"));
}

// Run by TwoProcessesOneWaitsTheOtherWorks as the first program; skipped otherwise.
TEST(CSportDBChild, HoldsTheDatabaseUntilAsked) {
  const char* workspace = std::getenv(kChildWorkspace);
  if (!workspace) GTEST_SKIP() << "runs as the helper of another test";
  const fs::path ws(workspace);
  fs::create_directories(ws / "child-data");
  WorkspaceMgr::Instance().SetInstallDir(Wide(ws / "child-data"), Wide(ws / "child-data"));
  CSportDB& db = CSportDB::Instance();
  // This test has no fixture and sets no prompts. The parent opens the database after child-opened
  // exists, so this open does not meet the parent's lock.
  const int32_t result = db.Open(ws.u16string().c_str());
  // Written before the result is checked, so a failed open is told to the parent as well and does
  // not leave it waiting for the file.
  std::ofstream(ws / "child-opened") << result;
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(AwaitFile(ws / "child-may-end"));
  // Made after a successful save and before the process ends and frees the lock, so the parent
  // finds it once its own open has returned.
  if (db.SaveAll() == 0) std::ofstream(ws / "child-saved");
  WorkspaceMgr::Instance().CloseProject(false);
  // The lock goes with the process.
}

}  // namespace

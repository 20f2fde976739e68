/*
 * Runs the project commands of prjCmdObj_C, by direct call and by name through cmdMgr_C, and
 * checks their status (1 for success, 2 for failure), messages, journal lines and effect on the
 * open project. The fixture points the command manager at files in the temporary folder and
 * installs Keep as the error sink. Keep fills g_shown and g_waiting, which the tests read after
 * each command. Helpers at the top write archives that declare far more data than they hold.
 */
#include "carvello/prjCmdObj.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "FileSizeLimit.h"
#include "FileTar.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/ProjectError.h"
#include "QtAppTest.h"
#include "UnpackRoom.h"
#include "ZipTestArchive.h"
#include "utJsonValue.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

// Writes the value in place with its lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F. The string
// must already reach to at + 4, since nothing is appended.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A packer archive of count files that all name the same body of size bytes: a small file whose
// table declares count * size.
void WriteOverlappingPacker(const fs::path& file, int32_t count, uint32_t size) {
  // The one shared body starts right after the last table entry, so this is both the length of
  // header and table and the body offset put into each entry.
  const size_t bodies = kFileTarHeaderSize + kFileTarEntrySize * static_cast<size_t>(count);
  std::string bytes(bodies, '\0');
  Put32(bytes, 512, static_cast<uint32_t>(count));
  Put32(bytes, 516, static_cast<uint32_t>(kFileTarMagic));
  for (int32_t i = 0; i < count; ++i) {
    const size_t entry = kFileTarHeaderSize + kFileTarEntrySize * static_cast<size_t>(i);
    Put32(bytes, entry, static_cast<uint32_t>(bodies));
    Put32(bytes, entry + 4, size);
    const std::string name = "f" + std::to_string(i);
    // Names are stored as two-byte characters. Only the low bytes are written, at entry offsets 8,
    // 10, 12 and so on; the high bytes and the terminator are zeros from the initial fill.
    for (size_t c = 0; c < name.size(); ++c) bytes[entry + 8 + 2 * c] = name[c];
  }
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is resized.
  std::ofstream(file, std::ios::binary) << bytes;
  // Growing the file supplies the body as zeros, without building it in memory.
  fs::resize_file(file, bodies + size);
}

// A zip archive of three small entries whose sizes, in the central directory and in each local
// header, claim 2 GB each.
void WriteClaimingZip(const fs::path& file) {
  ASSERT_TRUE(ziptest::Write(file, {{"a", "x"}, {"b", "x"}, {"c", "x"}}));
  std::string bytes = testsupport::TempDir::readFile(file);
  int patched = 0;
  // The uncompressed size lies 24 bytes into a central directory header and 22 bytes into a local
  // one. Both copies are patched so that they agree, whichever of them a reader uses.
  for (const auto& [header, offset] : {std::pair<std::string, size_t>{"PK\x01\x02", 24}, {"PK\x03\x04", 22}})
    for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 4), ++patched)
      Put32(bytes, at + offset, 0x7FFFFFF0u);
  // Three entries with two headers each make six. Another number would mean that a header was
  // missed or that other bytes happened to look like a signature.
  ASSERT_EQ(patched, 6);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Messages in the order they were shown. The fixture empties the list for each test, and tests
// with several cases empty it again before each case.
std::vector<std::u16string> g_shown;
// Whether the wait cursor was up when each message came.
std::vector<bool> g_waiting;
void Keep(const utWString_C& text) {
  g_shown.emplace_back(text.GetStr(), text.GetLength());
  // Qt returns null when no override cursor is set. The cursor has to be read here, while the
  // message is being shown, because the command has taken it down by the time it returns.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  g_waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
}

// Sets up process-wide state: the string table, the error sink and the single command manager. The
// destructor undoes all three before the base fixtures are destroyed. The base is constructed
// first, so tempPath() can already be used in the constructor.
class prjCmdObjTest : public PlanFixtureOn<testsupport::QtAppTest> {
 protected:
  prjCmdObjTest() {
    InstallCarvelloStrings();
    g_shown.clear();
    g_waiting.clear();
    SetProjectErrorSink(Keep);
    cmdMgr_C::Instance().Start((tempPath() / "cmdLog.cmd").u16string().c_str(),
                               (tempPath() / "dump.log").u16string().c_str());
  }
  ~prjCmdObjTest() override {
    SetProjectErrorSink(nullptr);
    SetProgramStringTable(nullptr);
    cmdMgr_C::Instance().Start(nullptr, nullptr);
  }
  // Runs the command by name with one text member, as a page calls it.
  static bool RunCommand(const char16_t* command, const char16_t* member, const std::u16string& value) {
    utJsonValue_C param;
    param.SetObject();
    param.ObjectSet(member, std::make_unique<utJsonValue_C>(value.c_str()));
    // The return value does not tell whether the command succeeded: a refused archive still gives
    // true here, with status 2 in GetResult(). Tests have to check both.
    return cmdMgr_C::Instance().Run(command, &param);
  }
  std::u16string Journal() const { return ReadUtf16(tempPath() / "cmdLog.cmd"); }
  // Gives the "return" member of the outcome as text, or "?" when the result is not an object,
  // lacks that member or holds something other than a string there. A malformed result thus fails
  // the comparison instead of crashing the test.
  static std::u16string Return(const cmdResult_S* outcome) {
    const utJsonValue_C::Object* object = outcome->result.GetObject();
    const auto found =
        object ? object->find(std::u16string_view(u"return")) : utJsonValue_C::Object::const_iterator();
    return object && found != object->end() && found->second.GetString() ? Text(*found->second.GetString())
                                                                         : u"?";
  }
};

TEST_F(prjCmdObjTest, ErrorTexts) {
  struct Case {
    int32_t code;
    const char16_t* text;
  };
  // The project name passed in is itself "%d %s". It must come out unchanged, which shows that the
  // name is inserted as plain text and never read as a format. Codes without a message, such as 25
  // and -1, give an empty text.
  const Case cases[] = {
      {0, u""},
      {2, u"Fail to create directory - %d %s !"},
      {9, u"Name exists or is invalid. Please give another new name."},
      {13, u"Failed to move file - %d %s!"},
      {16, u"Project exists!"},
      {17, u"Project - '%d %s' is not exist."},
      {22, u"Template project %d %s exists."},
      {24, u"No data in device."},
      {25, u""},
      {-1, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(ProjectErrorText(utWString_C(u"%d %s"), c.code)), c.text) << c.code;
}

TEST_F(prjCmdObjTest, SaveWithoutAProjectSucceedsAndIsJournalled) {
  mgr.CloseProject(false);
  cmdResult_S* outcome = prjCmdObj_C::Instance().SaveProject();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Return(outcome), u"true");
  // The journal is compared as a whole, so this is the only line written; closing the project
  // beforehand added none.
  EXPECT_EQ(Journal(), u"saveProject();\r\n");
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(prjCmdObjTest, FailuresShowTheirMessageAndReturnFalse) {
  // A name with a path separator is refused. The Save As below gets the same message for a name
  // that would lead out of the workspace.
  cmdResult_S* outcome = prjCmdObj_C::Instance().NewProject(utWString_C(u"a/b"));
  EXPECT_EQ(outcome->status, 2);
  EXPECT_EQ(Return(outcome), u"false");
  outcome = prjCmdObj_C::Instance().SaveProjectAs(utWString_C(u"../x"));
  EXPECT_EQ(outcome->status, 2);
  outcome = prjCmdObj_C::Instance().ExportProject(utWString_C(u"plannerPrj"),
                                                  Wide(tempPath() / "missing" / "out.zip"));
  EXPECT_EQ(outcome->status, 2);
  // Stops the test here if a message is missing, since the lines below index into the list.
  ASSERT_EQ(g_shown.size(), 3u);
  EXPECT_EQ(g_shown[0], u"Name exists or is invalid. Please give another new name.");
  EXPECT_EQ(g_shown[1], u"Name exists or is invalid. Please give another new name.");
  EXPECT_EQ(g_shown[2],
            u"Failed to create file - " + (tempPath() / "missing" / "out.zip").u16string() + u"!\n" +
                (tempPath() / "missing" / "out.zip").u16string() + u": No such file or directory")
      << "names the file and the reason";
  // Save as and export show the wait cursor until their end, a new project does not.
  EXPECT_EQ(g_waiting, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor went with the command";
  // "newProject" writes no journal line.
  const std::u16string journal = Journal();
  EXPECT_EQ(journal.find(u"newProject"), std::u16string::npos);
  EXPECT_NE(journal.find(u"saveProjectAs( { \"projectName\" : \"../x\" } );\r\n"), std::u16string::npos);
  EXPECT_NE(journal.find(u"exportProject( { \"exportFileName\" : "), std::u16string::npos);
}

// A Save As that fails in its copy, or stores the copy without an edit confirmed meanwhile whose
// commit failed, shows Carvello's text of its code with the manager's reason; the old project stays
// open.
TEST_F(prjCmdObjTest, AFailedSaveAsShowsItsReason) {
  struct Case {
    const char* name;
    std::function<void()> prepare;  // with the store run set
    std::u16string shown;           // how the message begins
    std::u16string reason;          // what it names further on
    bool copyStored;
  };
  vrkObjStore_C* store = Store()->GetStore();
  bool lateEdit = false;
  // Stands in for the way the manager runs its store work. The work runs first, and then, once
  // lateEdit is set, a map is created and reported as an edit, as if the user had changed
  // something during the copy. The flag is captured by reference because the second case turns it
  // on later.
  mgr.SetStoreRun([&](const Store_F& work) {
    work({});
    if (!lateEdit) return;
    ASSERT_NE(store->CreateMap(kVrkMap, u"late", nullptr, nullptr, 0), nullptr);
    mgr.Edits().Edited();
  });
  const Case cases[] = {
      {"a part that cannot be copied",
       [this] {
         // No such file is created, and the changed mark makes the copy try to take it along, so
         // the copy fails and names it.
         mgr.GetAttachments().Add(utWString_C(u"gone.txt"), utWString_C(u""));
         mgr.GetAttachments().SetMark(mgr.GetAttachments().GetCount() - 1, kMarkChanged);
       },
       u"Fail to create directory - Copy !\n", u"gone.txt", false},
      {"an edit during the copy that cannot be written",
       [&] {
         // Takes the first case's attachment out of the way, so that the copy succeeds this time.
         // The cases therefore depend on their order.
         mgr.GetAttachments().SetMark(mgr.GetAttachments().GetCount() - 1, kMarkRemoved);
         // The trigger refuses each insert into Map, so the late map cannot be committed. Being
         // temporary, it belongs to this connection and is not stored in the database file.
         ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(
             u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Map BEGIN SELECT RAISE(ABORT, 'no'); END;"));
         lateEdit = true;
       },
       u"Failed to save project - Copy.\nSaved as ", u"\"late\"", true},
  };
  for (const Case& c : cases) {
    g_shown.clear();
    c.prepare();
    const cmdResult_S* outcome = prjCmdObj_C::Instance().SaveProjectAs(utWString_C(u"Copy"));
    EXPECT_EQ(outcome->status, 2) << c.name;
    ASSERT_EQ(g_shown.size(), 1u) << c.name;
    EXPECT_EQ(g_shown[0].rfind(c.shown, 0), 0u) << c.name << ": " << utToUtf8(g_shown[0]);
    EXPECT_NE(g_shown[0].find(c.reason), std::u16string::npos) << c.name << ": " << utToUtf8(g_shown[0]);
    EXPECT_EQ(Text(mgr.GetProjectName()), u"plannerPrj") << c.name;
    // The failed first copy must leave no folder behind, which also keeps the name "Copy" free for
    // the second case.
    EXPECT_EQ(fs::exists(tempPath() / "ws" / "Copy"), c.copyStored) << c.name;
  }
  mgr.SetStoreRun({});
}

TEST_F(prjCmdObjTest, OpenImportsAndOpensTheArchive) {
  // The archive unpacks without trouble, but its database cannot be opened. The failure therefore
  // comes after the import, and the message names the project "trip" instead of the archive's
  // path.
  ASSERT_TRUE(ziptest::Write(tempPath() / "trip.zip", {{"oxuser.poi", "not a database"}}));
  int events = 0;
  // The listener captures nothing and reaches the counter through the data pointer. The counter is
  // read only after both commands, so the failed open and the new project together must send
  // exactly one refresh.
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t, int32_t code, utHubParam_C, void* data) -> int32_t {
        if (code == kHubRefresh) ++*static_cast<int*>(data);
        return 0;
      },
      &events);
  cmdResult_S* outcome = prjCmdObj_C::Instance().OpenProject(Wide(tempPath() / "trip.zip"));
  EXPECT_EQ(outcome->status, 2);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0], u"Failed to open project - trip.");
  EXPECT_EQ(g_waiting, std::vector<bool>{true}) << "an open shows the wait cursor";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  outcome = prjCmdObj_C::Instance().NewProject(utWString_C(u"Fresh"));
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 2);  // the open's outcome; new keeps none
  GetPrjMsgHub().Unregister(listener);
}

// "openProject" of an archive whose entries together declare more than any archive may unpack
// to: the zip and the packer form are refused alike, with the same message and nothing unpacked.
TEST_F(prjCmdObjTest, OpenRefusesArchivesThatDeclareMoreThanTheCap) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> write;
  };
  // 820 bodies of 5 MB make 4,299,161,600 bytes. The product needs 64 bits: in 32 bits it would
  // wrap to 4,194,304, and the check below would compare the wrong number.
  constexpr int32_t kEntries = 820;
  constexpr uint32_t kBody = 5u << 20;
  static_assert(uint64_t{kEntries} * kBody > kMaxUnpackedBytes);
  const Case cases[] = {
      {"zip", WriteClaimingZip},
      {"packer", [](const fs::path& file) { WriteOverlappingPacker(file, kEntries, kBody); }},
  };
  prjCmdObj_C::Instance().RegisterCommands();
  const auto workspace = [this] {
    std::vector<std::string> names;
    // Directory iteration has no fixed order, so the names are sorted to make two listings
    // comparable.
    for (const auto& entry : fs::directory_iterator(tempPath() / "ws")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = workspace();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_shown.clear();
    const fs::path archive = tempPath() / (std::string("big-") + c.name + ".zip");
    // This has to come before the file size limit below, because the packer archive itself takes
    // more than 5 MB and the limit is 64 KB.
    c.write(archive);
    // A failed assertion inside WriteClaimingZip only leaves that helper, so the test must check
    // for it here.
    if (HasFatalFailure()) return;
    {
      // Should the guard fail, no entry grows past this.
      testsupport::FileSizeLimit limit(64 * 1024);
      ASSERT_TRUE(RunCommand(u"openProject", u"projectFileName", archive.u16string()));
    }
    EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 2);
    EXPECT_EQ(g_shown, std::vector<std::u16string>{u"Failed to open project - " + archive.u16string() + u".\n" +
                                                   archive.u16string() +
                                                   u": its contents are larger than an archive may unpack to"});
    EXPECT_EQ(workspace(), before) << "no project folder is left";
  }
}

TEST_F(prjCmdObjTest, CommandsRunByName) {
  // Registering twice must do no harm: the command still runs by name afterwards.
  prjCmdObj_C::Instance().RegisterCommands();
  prjCmdObj_C::Instance().RegisterCommands();
  ASSERT_TRUE(RunCommand(u"saveProjectAs", u"projectName", u"Copy"));
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 1);
  EXPECT_EQ(Text(mgr.GetProjectName()), u"Copy");
}

// The project a page command opens in place of the last one (under another name, or from an
// archive of it) brings its plans into the plan list; nothing of the list is left in the project
// that closed.
TEST_F(prjCmdObjTest, PlanListFollowsTheProjectThePageCommandsOpen) {
  struct Case {
    const char* name;
    const char16_t* command;
    const char16_t* member;
    std::u16string value;
    const char16_t* opened;
  };
  const std::u16string archive = (tempPath() / "trip.zip").u16string();
  const Case cases[] = {
      {"Save As", u"saveProjectAs", u"projectName", u"Copy", u"Copy"},
      {"open", u"openProject", u"projectFileName", archive, u"trip"},
  };
  prjCmdObj_C::Instance().RegisterCommands();
  CPlanProject* plan = CreatePlanProject(g_planProjects, utWString_C(u"Alps"));
  MakeRoute(plan, 3);
  // The archive is written while the original project is still open, because the second case opens
  // it. The project it then yields is called "trip" after the file, not "plannerPrj".
  ASSERT_EQ(prjCmdObj_C::Instance().ExportProject(utWString_C(u"plannerPrj"), Wide(tempPath() / "trip.zip"))->status, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Points at a plan that the command is about to discard. If it were not reset, it would be
    // left pointing at a plan of the closed project.
    g_pCurrentPlanProject = g_planProjects.front().get();
    ASSERT_TRUE(RunCommand(c.command, c.member, c.value));
    ASSERT_EQ(cmdMgr_C::Instance().GetResult().status, 1);
    ASSERT_EQ(Text(mgr.GetProjectName()), c.opened);
    EXPECT_EQ(g_pCurrentPlanProject, nullptr) << "the current plan was one of the closed project";
    // Exactly one plan shows that the list was replaced; had the loaded plan been added to the old
    // ones, there would be two.
    ASSERT_EQ(g_planProjects.size(), 1u);
    const CPlanProject& loaded = *g_planProjects.front();
    EXPECT_EQ(Text(loaded.GetName()), u"Alps");
    ASSERT_EQ(loaded.m_routes.size(), 1u);
    EXPECT_EQ(Points(loaded.m_routes.front()->m_pLine), 3);
    // The lookup from a line to its route must know the newly loaded objects, not just the list.
    EXPECT_EQ(FindPlanRoute(loaded.m_routes.front()->m_pLine), loaded.m_routes.front().get());
  }
  // A new project holds no plan of the last one.
  ASSERT_TRUE(RunCommand(u"newProject", u"projectName", u"Fresh"));
  ASSERT_EQ(Text(mgr.GetProjectName()), u"Fresh");
  EXPECT_TRUE(g_planProjects.empty());
  EXPECT_EQ(g_pCurrentPlanProject, nullptr);
}

}  // namespace

/*
 * Checks what is decided at program start: the workspace folder, the command log paths, whether an
 * earlier run left its marker, which switch is unknown and which project opens. The fixture points
 * the settings store at a file in the test's own folder, so stored values pass between calls
 * within a test but not between tests. The project choice works on plain lists and needs no
 * fixture.
 */
#include "wayfarn/TravelStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CCmdLineParser.h"
#include "CRegistry.h"
#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "Environment.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "utStrPairList.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

std::string Str(const utWString_C& text) { return text.IsEmpty() ? std::string() : utToUtf8(text.GetStr()); }
utWString_C Wide(const std::string& text) { return utWString_C(utFromUtf8(text).c_str()); }

class TravelStartupTest : public testsupport::TempDirTest {
 protected:
  // The base class is built first, so tempPath() is valid here, and the variable is set before a
  // test body reads a setting. GoogleTest builds a new fixture for each test, so each one starts
  // without stored settings.
  TravelStartupTest() : settings_(platform::env::kSettingsFile, (tempPath() / "settings.db").string()) {}

  testsupport::ScopedEnv settings_;
};

TEST_F(TravelStartupTest, TheDefaultWorkspaceIsStoredOnceAndThenKept) {
  EXPECT_EQ(Str(DefaultWorkspaceFolder(Wide("/home/ann/Documents"))), "/home/ann/Documents/Wayfarn_Workspace");
  EXPECT_EQ(Str(CRegistrySetting::g_GetWorkspaceLocation()), "/home/ann/Documents/Wayfarn_Workspace");
  // The stored folder wins over the argument, so a later change of the documents folder does not
  // move the workspace.
  EXPECT_EQ(Str(DefaultWorkspaceFolder(Wide("/elsewhere/"))), "/home/ann/Documents/Wayfarn_Workspace");
}

TEST_F(TravelStartupTest, AnEmptyDocumentsFolderStandsForTheRoot) {
  EXPECT_EQ(Str(DefaultWorkspaceFolder({})), "/Wayfarn_Workspace");
}

TEST_F(TravelStartupTest, CommandLogSwitchesReplaceTheDefaultPaths) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    const char* journal;
    const char* dump;
    const char* play;
  };
  // Each switch replaces its own path and leaves the others at their defaults below the workspace.
  // Play has no default and stays empty. Both "-" and "/" open a switch, and its case does not
  // matter.
  const Case cases[] = {
      {"no switches", {"Wayfarn"}, "/ws/cmdLog.cmd", "/ws/dump.log", ""},
      {"log and play", {"Wayfarn", "-log:/t/j.cmd", "/play:/t/old.cmd"}, "/t/j.cmd", "/ws/dump.log", "/t/old.cmd"},
      {"dump, any case", {"Wayfarn", "-DUMP:/t/d.log"}, "/ws/cmdLog.cmd", "/t/d.log", ""},
  };
  for (const Case& c : cases) {
    const CCmdLineParser line(static_cast<int>(c.argv.size()), c.argv.data());
    const CommandLogPaths_S paths = CommandLogPathsOf(line, Wide("/ws"));
    EXPECT_EQ(Str(paths.journal), c.journal) << c.name;
    EXPECT_EQ(Str(paths.dump), c.dump) << c.name;
    EXPECT_EQ(Str(paths.play), c.play) << c.name;
  }
}

TEST_F(TravelStartupTest, AStaleMarkerDeletesTheProgramKeyButNotTheOptions) {
  const platform::RegKey user = platform::RegKey::currentUser();
  // Writes a value so that the program key exists before the check. Without it, the test for the
  // missing key below would pass even if nothing were deleted.
  CSettingKey(kWayfarnWindowPlaces, user).SetText(u"CMainFrame-Saved-Position", u"1,2,3,4");
  CRegistrySetting::g_SetLastProject(Wide("Alps"));
  // A marker file that no running copy holds is what counts as stale.
  std::ofstream(tempPath() / "preRunningFile.tmp") << "";

  RunMarker marker;
  EXPECT_EQ(CheckRunMarker(marker, tempPath()), RunMarker::State::kStale);
  EXPECT_FALSE(CRegistry::KeyExists(kWayfarnProgramKey, user));
  EXPECT_EQ(Str(CRegistrySetting::g_GetLastProject()), "Alps");
  marker.Remove();
  EXPECT_FALSE(fs::exists(tempPath() / "preRunningFile.tmp"));
}

TEST_F(TravelStartupTest, AMarkerHeldByARunningCopyChangesNothing) {
  const platform::RegKey user = platform::RegKey::currentUser();
  RunMarker running;
  EXPECT_EQ(CheckRunMarker(running, tempPath()), RunMarker::State::kFresh);
  // Written after the first check, so the key can only be missing later if the second check
  // deleted it.
  CSettingKey(kWayfarnWindowPlaces, user).SetText(u"CMainFrame-Saved-Position", u"1,2,3,4");

  RunMarker second;
  // Both markers live in one process, yet the second is turned away: the hold belongs to the
  // marker object, not to the process.
  EXPECT_EQ(CheckRunMarker(second, tempPath()), RunMarker::State::kHeldByOther);
  EXPECT_TRUE(CRegistry::KeyExists(kWayfarnProgramKey, user));
  second.Remove();
  EXPECT_TRUE(fs::exists(tempPath() / "preRunningFile.tmp")) << "only the holder removes the marker";
  running.Remove();
  EXPECT_FALSE(fs::exists(tempPath() / "preRunningFile.tmp"));
}

TEST_F(TravelStartupTest, ASwitchWayfarnDoesNotTakeIsNamed) {
  // An absolute path begins with "/" just as a switch does, so an existing trip file must not be
  // reported as an unknown switch.
  const std::string trip = (tempPath() / "Alps.oxm").string();
  std::ofstream(trip) << "PK";
  struct Case {
    std::vector<std::string> arguments;
    const char* unknown;
  };
  // The first unknown switch is the one named: "-x:1" comes before "--bogus". A doubled dash is
  // not another form of a known switch. "/trip.oxm" passes as a file even though it does not
  // exist, while "/trip" has nothing to mark it as one and is named.
  const Case cases[] = {
      {{"Wayfarn"}, ""},
      {{"Wayfarn", "/readLog", "-LOG:/tmp/a.cmd", "-dump:x.log", "/play:\"/tmp/b c.cmd\""}, ""},
      {{"Wayfarn", "--dump:x.log"}, "--dump:x.log"},
      {{"Wayfarn", "--bogus"}, "--bogus"},
      {{"Wayfarn", "/readLog", "-x:1", "--bogus"}, "-x:1"},
      {{"Wayfarn", "Alps.oxm", "-"}, ""},
      {{"Wayfarn", trip}, ""},
      {{"Wayfarn", "/no/such/trip.oxm"}, ""},
      {{"Wayfarn", "/trip.oxm"}, ""},
      {{"Wayfarn", "/trip"}, "/trip"},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> wide;
    for (const std::string& argument : c.arguments) wide.push_back(utFromUtf8(argument));
    EXPECT_EQ(utToUtf8(UnknownWayfarnSwitch(wide).c_str()), c.unknown) << c.arguments.back();
  }
}

TEST(StartProjectOf, LastProjectWhenListedElseTheFirst) {
  utStrPairList_C projects;
  projects.Add(Wide("Alps"), Wide("/ws/Alps"));
  projects.Add(Wide("Coast"), Wide("/ws/Coast"));
  struct Case {
    const char* last;
    const char* opened;
  };
  // The last project must match a listed name exactly: "coast" does not find "Coast", so the first
  // entry opens, as it does for a name that is gone or empty.
  const Case cases[] = {{"Coast", "Coast"}, {"Gone", "Alps"}, {"", "Alps"}, {"coast", "Alps"}};
  for (const Case& c : cases) EXPECT_EQ(Str(StartProjectOf(projects, Wide(c.last))), c.opened) << c.last;
  EXPECT_EQ(Str(StartProjectOf(utStrPairList_C(), Wide("Coast"))), "");
}

// After a run that ended without saving, the trip it left unsaved work in opens, so that its work
// is offered at once; the last trip only when it has some too.
TEST(StartProjectOf, ATripWithUnsavedWorkBeforeTheLastOne) {
  utStrPairList_C projects;
  for (const char* name : {"Alps", "Coast", "Ricoh"})
    projects.Add(Wide(name), Wide(std::string("/ws/") + name));
  struct Case {
    const char* last;
    std::vector<const char*> unsaved;
    const char* opened;
  };
  // With several unsaved trips and the last one not among them, the order of the project list
  // decides: {"Coast", "Alps"} opens Alps. An unsaved name that is not listed, such as "Gone", is
  // passed over and the last trip opens.
  const Case cases[] = {{"Ricoh", {"Coast"}, "Coast"},
                        {"Ricoh", {"Coast", "Ricoh"}, "Ricoh"},
                        {"Ricoh", {"Coast", "Alps"}, "Alps"},
                        {"Ricoh", {}, "Ricoh"},
                        {"", {"Coast"}, "Coast"},
                        {"Ricoh", {"Gone"}, "Ricoh"}};
  for (const Case& c : cases) {
    std::vector<utWString_C> unsaved;
    for (const char* name : c.unsaved) unsaved.push_back(Wide(name));
    EXPECT_EQ(Str(StartProjectOf(projects, Wide(c.last), unsaved)), c.opened)
        << c.last << " with " << c.unsaved.size() << " unsaved";
  }
}

}  // namespace

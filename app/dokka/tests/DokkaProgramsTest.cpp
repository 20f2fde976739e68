#include "dokka/DokkaPrograms.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "dokka/tests/DokkaFixture.h"
#include "ProcessLauncher.h"
#include "ProcessList.h"

namespace {

// A process list of the test's choosing.
ProcessSnapshot Running(std::vector<std::string> names, bool ok = true) {
  return [names = std::move(names), ok](std::vector<std::string>& out) {
    out = names;
    return ok;
  };
}

// How many children of this process have ended without being reaped (zombies).
int EndedUnreapedChildren() {
  int count = 0;
  const std::string parent = std::to_string(::getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (state == "Z" && ppid == parent) ++count;
  }
  return count;
}

class DokkaProgramsTest : public DokkaFixture {};

TEST_F(DokkaProgramsTest, RunningChecksCompareExactNames) {
  struct Case {
    const char* name;
    std::vector<std::string> running;
    bool ok;
    bool any, wayfarn, velorit, sprinta;
  };
  const Case cases[] = {
      {"nothing of ours", {"bash", "Dokka", "Carvello"}, true, false, false, false, false},
      {"Velorit", {"bash", "Velorit"}, true, true, false, true, false},
      {"Wayfarn", {"Wayfarn"}, true, true, true, false, false},
      {"Sprinta", {"Sprinta", "Xorg"}, true, true, false, false, true},
      {"all three", {"Sprinta", "Velorit", "Wayfarn"}, true, true, true, true, true},
      {"other letter case", {"velorit", "WAYFARN"}, true, false, false, false, false},
      {"Windows file names", {"Velorit.exe", "Sprinta.exe"}, true, false, false, false, false},
      {"longer name", {"Velorit2", "Wayfarn-helper"}, true, false, false, false, false},
      {"no snapshot", {"Velorit"}, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    DokkaPrograms programs(dokkaFolder(), Running(c.running, c.ok));
    EXPECT_EQ(programs.IsAnyProgramRunning(), c.any) << c.name;
    EXPECT_EQ(programs.IsWayfarnRunning(), c.wayfarn) << c.name;
    EXPECT_EQ(programs.IsVeloritRunning(), c.velorit) << c.name;
    EXPECT_EQ(programs.IsSprintaRunning(), c.sprinta) << c.name;
  }
}

// Only the positive answer is checked here: other tests may run programs of these names meanwhile.
TEST_F(DokkaProgramsTest, RunningProgramIsFoundInTheSystemsProcessList) {
  const std::filesystem::path velorit = tempPath() / "elsewhere" / "Velorit";
  std::filesystem::create_directories(velorit.parent_path());
  std::filesystem::copy_file("/bin/sleep", velorit);
  ASSERT_TRUE(platform::startProgram(velorit.string(), {"5"}));
  DokkaPrograms programs(dokkaFolder(), platform::listProcessNames);
  bool found = false;
  for (int i = 0; i < 500 && !found; ++i) {
    found = programs.IsVeloritRunning() && programs.IsAnyProgramRunning();
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(found);
}

TEST_F(DokkaProgramsTest, ProgramsLiveBesideDokkasFolder) {
  DokkaPrograms programs(dokkaFolder() / "", Running({}));
  EXPECT_EQ(programs.ProgramPath(kProgramWayfarn), suiteFolder() / "Wayfarn" / "Wayfarn");
  EXPECT_EQ(programs.ProgramPath(kProgramVelorit), suiteFolder() / "Velorit" / "Velorit");
  EXPECT_TRUE(programs.ProgramPath(kProgramSprinta).empty()) << "not installed";
  setRacingProgramPath(u"/opt/Kestav Racing/Sprinta");
  EXPECT_EQ(programs.ProgramPath(kProgramSprinta), "/opt/Kestav Racing/Sprinta");
  for (int32_t kind : {0, 4, -1}) EXPECT_TRUE(programs.ProgramPath(kind).empty()) << kind;
}

TEST_F(DokkaProgramsTest, LaunchPassesReadLogOnlyWhenAsked) {
  DokkaPrograms programs(dokkaFolder(), Running({}));
  const std::filesystem::path velorit = installProgram("Velorit");
  const std::filesystem::path wayfarn = installProgram("Wayfarn");
  EXPECT_EQ(programs.LaunchProgram(true, kProgramVelorit), LaunchResult::kStarted);
  EXPECT_EQ(argumentsOf(velorit), (std::vector<std::string>{velorit.string(), "/readLog"}));
  EXPECT_EQ(programs.LaunchProgram(false, kProgramWayfarn), LaunchResult::kStarted);
  EXPECT_EQ(argumentsOf(wayfarn), (std::vector<std::string>{wayfarn.string()}));
}

TEST_F(DokkaProgramsTest, AStartedProgramThatEndsIsReaped) {
  DokkaPrograms programs(dokkaFolder(), Running({}));
  const std::filesystem::path velorit = installProgram("Velorit");
  ASSERT_EQ(programs.LaunchProgram(false, kProgramVelorit), LaunchResult::kStarted);
  ASSERT_FALSE(argumentsOf(velorit).empty()) << "the stub ends once it has written its arguments";
  // Nothing else is started: the ended program is reaped without another start.
  int zombies = EndedUnreapedChildren();
  for (int i = 0; i < 500 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zombies = EndedUnreapedChildren();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(DokkaProgramsTest, RacingProgramStartsFromItsPathWithSpaces) {
  const std::filesystem::path sprinta = installStub(tempPath() / "Kestav Racing" / "Sprinta");
  setRacingProgramPath(sprinta.u16string());
  DokkaPrograms programs(dokkaFolder(), Running({}));
  EXPECT_EQ(programs.LaunchProgram(true, kProgramSprinta), LaunchResult::kStarted);
  EXPECT_EQ(argumentsOf(sprinta), (std::vector<std::string>{sprinta.string(), "/readLog"}));
}

// A program missing from the suite's layout is reported and never looked for elsewhere, so a file
// of that name in the current folder or on the search path is not run.
TEST_F(DokkaProgramsTest, MissingProgramIsReportedNotSearchedFor) {
  const std::filesystem::path planted = installStub(tempPath() / "work" / "Velorit" / "Velorit");
  const std::filesystem::path onPath = installStub(tempPath() / "bin" / "Velorit");
  testsupport::ScopedEnv path("PATH", (tempPath() / "bin").string());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tempPath() / "work");
  DokkaPrograms programs(dokkaFolder(), Running({}));
  testing::internal::CaptureStderr();
  const LaunchResult result = programs.LaunchProgram(true, kProgramVelorit);
  const std::string log = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_EQ(result, LaunchResult::kMissing);
  EXPECT_NE(log.find("Dokka: cannot start Velorit: no program file at \"" +
                     (suiteFolder() / "Velorit" / "Velorit").string() + "\""),
            std::string::npos)
      << log;
  EXPECT_FALSE(wasStarted(planted));
  EXPECT_FALSE(wasStarted(onPath));
}

TEST_F(DokkaProgramsTest, NothingToStartOrNothingThatStarts) {
  DokkaPrograms programs(dokkaFolder(), Running({}));
  struct Case {
    const char* name;
    std::u16string racingPath;
    int32_t kind;
    LaunchResult result;
  };
  const std::filesystem::path notRunnable = temp().writeFile("Sprinta", "not a program");
  const Case cases[] = {
      {"unknown kind", u"", 9, LaunchResult::kNothingToStart},
      {"racing program not installed", u"", kProgramSprinta, LaunchResult::kNothingToStart},
      {"relative racing path", u"Sprinta/Sprinta", kProgramSprinta, LaunchResult::kMissing},
      {"racing path to a folder", tempPath().u16string(), kProgramSprinta, LaunchResult::kMissing},
      {"racing file that cannot run", notRunnable.u16string(), kProgramSprinta, LaunchResult::kNotStarted},
      {"Wayfarn not installed", u"", kProgramWayfarn, LaunchResult::kMissing},
  };
  for (const Case& c : cases) {
    setRacingProgramPath(c.racingPath);
    testing::internal::CaptureStderr();
    EXPECT_EQ(programs.LaunchProgram(true, c.kind), c.result) << c.name;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.empty(), c.result == LaunchResult::kNothingToStart) << c.name << ": " << log;
  }
}

}  // namespace

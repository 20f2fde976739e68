#include "RunProgram.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempDir.h"

namespace platform {
namespace {

class RunProgramTest : public testsupport::TempDirTest {};

TEST_F(RunProgramTest, CollectsTheStandardOutputAndTheExitCodeInTheFolder) {
  // The standard error stays out of the output and the standard input reads nothing.
  const ProgramOutput run = runProgramForOutput(
      {"sh", "-c", "pwd; echo ignored >&2; cat; printf '%s|' \"$@\"; exit 3", "sh", "a b", "$HOME"},
      tempPath().string(), 10000);
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, tempPath().string() + "\na b|$HOME|");
}

TEST_F(RunProgramTest, ReadsAnOutputLargerThanThePipeHolds) {
  const ProgramOutput run = runProgramForOutput({"head", "-c", "1000000", "/dev/zero"}, std::string(), 10000);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.size(), 1000000u);
}

TEST_F(RunProgramTest, EndsOnTheTimeOutOrWhenTheProgramCannotStart) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool started;
    bool timedOut;
  };
  const Case cases[] = {
      {"still writing", {"sh", "-c", "echo partial; sleep 30"}, true, true},
      {"output closed, still running", {"sh", "-c", "exec >&-; sleep 30"}, true, true},
      {"missing program", {"no-such-program-anywhere"}, false, false},
      {"no program", {}, false, false},
  };
  for (const Case& c : cases) {
    const ProgramOutput run = runProgramForOutput(c.argv, std::string(), 300);
    EXPECT_EQ(run.started, c.started) << c.name;
    EXPECT_EQ(run.timedOut, c.timedOut) << c.name;
    EXPECT_EQ(run.exitCode, -1) << c.name;
  }
}

// A set cancel flag kills the program, also one that keeps its output open, and the run reports
// the cancel (no time-out, no exit code); the program is gone once the run returned.
TEST_F(RunProgramTest, ACancelKillsTheProgram) {
  const std::filesystem::path pidFile = tempPath() / "pid";
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    // Bounded only as a failure guard: the program writes its number at once.
    for (int i = 0; i < 1000 && !std::filesystem::exists(pidFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel = true;
  });
  const ProgramOutput run =
      runProgramForOutput({"sh", "-c", "echo $$ > pid.tmp && mv pid.tmp pid && exec sleep 600"},
                          tempPath().string(), 600000, &cancel);
  canceller.join();
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.cancelled);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, -1);
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  // Once the flag is set, no program starts.
  const ProgramOutput after =
      runProgramForOutput({"sh", "-c", "touch started"}, tempPath().string(), 600000, &cancel);
  EXPECT_FALSE(after.started);
  EXPECT_TRUE(after.cancelled);
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "started"));
}

}  // namespace
}  // namespace platform

#include "RunProgram.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform

/*
 * Checks what the system object tells about the running program and how it counts its live
 * objects. The command manager holds the regular one and makes it anew on each Start. A further
 * object built beside it prints an assertion text to standard output but works the same, so the
 * tests capture that output.
 */
#include "owSys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ProcessInfo.h"
#include "cmdMgr.h"
#include "utUtf8Text.h"

namespace {

std::string Utf8(const char16_t* text) { return text ? utToUtf8(text) : std::string("(null)"); }

TEST(owSysTest, KnowsTheRunningProgramFileAndBuildDate) {
  owSys_C sys;
  const std::filesystem::path exe = std::filesystem::path(platform::programFilePath());
  EXPECT_EQ(Utf8(sys.GetProgramFileName()), "ut_tests");
  EXPECT_EQ(Utf8(sys.GetProgramFolder()), exe.parent_path().string() + "/");
  EXPECT_TRUE(std::regex_match(Utf8(sys.GetBuildDate()),
                               std::regex(R"(20\d\d/(0[1-9]|1[0-2])/(0[1-9]|[12]\d|3[01]))")))
      << Utf8(sys.GetBuildDate());
}

// The process's object is the command manager's, made again by each Start (a restart of the
// program object) without a report; any other live one is reported and still built.
TEST(owSysTest, SecondObjectIsReportedAndStillBuilt) {
  // The second round is a restart: the old object must be gone before the new one is built, or the
  // count would be 2 and a report printed.
  for (int start = 0; start < 2; ++start) {
    testing::internal::CaptureStdout();
    cmdMgr_C::Instance().Start(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "start " << start;
    ASSERT_EQ(owSys_C::GetLiveCount(), 1) << "start " << start;
  }
  // This refers to the manager's own object, so Start must not be called again while it is in use.
  const owSys_C& first = *cmdMgr_C::Instance().GetSys();
  {
    testing::internal::CaptureStdout();
    owSys_C second;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Assertion failed in file ..\\..\\owSys\\sys, line 41.\n\n");
    EXPECT_EQ(owSys_C::GetLiveCount(), 2);
    EXPECT_EQ(Utf8(second.GetProgramFileName()), Utf8(first.GetProgramFileName()));
    EXPECT_EQ(Utf8(second.GetProgramFolder()), Utf8(first.GetProgramFolder()));
  }
  EXPECT_EQ(owSys_C::GetLiveCount(), 1);
}

}  // namespace

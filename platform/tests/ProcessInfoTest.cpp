#include "ProcessInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "FileSizeLimit.h"

namespace platform {
namespace {

TEST(ProcessInfoTest, ProgramFilePathNamesTheRunningTestProgram) {
  const std::filesystem::path path = programFilePath();
  ASSERT_TRUE(path.is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  EXPECT_EQ(path.filename(), "platform_tests");
}

// A limit set is given in bytes; none is given once it is lifted again (the tests run without one).
TEST(ProcessInfoTest, FileSizeLimitIsTheLimitInForce) {
  const std::optional<std::uintmax_t> before = fileSizeLimit();
  {
    const testsupport::FileSizeLimit limit(123456);
    EXPECT_EQ(fileSizeLimit(), std::optional<std::uintmax_t>(123456));
  }
  EXPECT_EQ(fileSizeLimit(), before);
  EXPECT_EQ(before, std::nullopt);
}

}  // namespace
}  // namespace platform

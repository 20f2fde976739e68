#include "ProcessList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ProcessLauncher.h"
#include "RunProgram.h"
#include "TempDir.h"

namespace platform {
namespace {

TEST(ProcessListTest, ListsTheRunningTestProgramByItsFileName) {
  std::vector<std::string> names{"left over"};
  ASSERT_TRUE(listProcessNames(names));
  EXPECT_NE(std::find(names.begin(), names.end(), "platform_tests"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "left over"), names.end()) << "the list starts empty";
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
}

bool Lists(unsigned userId, const std::string& name) {
  std::vector<std::string> names;
  return listProcessNamesOf(userId, names) && std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ProcessListTest, ListsOnlyTheProcessesOfTheUser) {
  EXPECT_TRUE(Lists(::getuid(), "platform_tests"));
  std::vector<std::string> names{"left over"};
  EXPECT_TRUE(listProcessNamesOf(0x7ffffff0u, names)) << "a user without processes";
  EXPECT_TRUE(names.empty());
}

class ProcessListOtherUserTest : public testsupport::TempDirTest {};

// Another login's program of the same name is not this user's.
TEST_F(ProcessListOtherUserTest, AnotherUsersProgramIsNotListedForThisUser) {
  constexpr unsigned kNobody = 65534;
  if (::getuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root to run as another user";
  const std::filesystem::path program = tempPath() / "OtherUsersProgram";
  std::filesystem::copy_file("/bin/sleep", program);
  std::filesystem::permissions(tempPath(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  const std::vector<std::string> asNobody{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> trial = asNobody;
  trial.insert(trial.end(), {program.string(), "0"});
  if (runProgram(trial, std::string()) != 0) GTEST_SKIP() << "the temporary folder is closed to another user";
  ASSERT_TRUE(startProgram(asNobody[0], {asNobody[1], asNobody[2], asNobody[3], program.string(), "3"}));
  bool listed = false;
  for (int i = 0; i < 300 && !listed; ++i) {
    listed = Lists(kNobody, "OtherUsersProgram");
    if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(listed);
  EXPECT_FALSE(Lists(::getuid(), "OtherUsersProgram"));
  std::vector<std::string> names;
  ASSERT_TRUE(listProcessNames(names));
  EXPECT_EQ(std::find(names.begin(), names.end(), "OtherUsersProgram"), names.end());
}

}  // namespace
}  // namespace platform

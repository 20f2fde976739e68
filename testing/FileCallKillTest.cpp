/*
 * Lets a test that needs the preloaded library run itself again in a child that has it, and takes
 * over the child's verdict. The child reaches the same function, finds the library loaded and gets
 * true, so the restart happens once; the first process gets false and leaves the test's body to
 * the child.
 */
#include "FileCallKillTest.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileCallKill.h"

extern char** environ;

namespace testsupport {

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

}  // namespace

bool RunsWithFileCallKiller() {
  if (kThreadSanitizer) {
    // GTEST_SKIP returns from a void function, so the lambda takes that return and this function
    // can still answer false.
    [] {
      GTEST_SKIP() << "the kill tests fork a threaded process and run its child on, which ThreadSanitizer does "
                      "not support; they run in the ASan build";
    }();
    return false;
  }
  if (file_call_kill::Loaded()) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string self = "/proc/self/exe";
  std::vector<std::string> environment{"LD_PRELOAD=" + file_call_kill::Preload()};
  // An inherited LD_PRELOAD is left out, so the value set above is the only one.
  for (char** entry = environ; *entry; ++entry)
    if (std::string(*entry).rfind("LD_PRELOAD=", 0) != 0) environment.emplace_back(*entry);
  std::vector<char*> argv{self.data(), filter.data(), nullptr};
  std::vector<char*> envp;
  // The pointers refer into the strings, so environment must not grow after this.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data());
  EXPECT_EQ(spawned, 0) << "cannot start the test again with " << file_call_kill::Preload();
  int status = 0;
  if (spawned == 0) ::waitpid(child, &status, 0);
  EXPECT_TRUE(spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the run with " << file_call_kill::Preload() << " failed (status " << status << ")";
  return false;
}

}  // namespace testsupport

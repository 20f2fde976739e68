#include "InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "TempDir.h"

namespace platform {
namespace {

class InstanceLockTest : public testsupport::TempDirTest {
 protected:
  InstanceLockTest() : runtime_("XDG_RUNTIME_DIR", tempPath().string()) {}
  testsupport::ScopedEnv runtime_;
};

TEST_F(InstanceLockTest, OneHolderAtATime) {
  InstanceLock first("restart");
  InstanceLock second("restart");
  InstanceLock other("another name");
  ASSERT_EQ(first.tryAcquire(), InstanceLock::State::kAcquired);
  EXPECT_TRUE(first.isHeld());
  EXPECT_TRUE(std::filesystem::exists(tempPath() / "restart.lock"));
  EXPECT_EQ(second.tryAcquire(), InstanceLock::State::kHeldElsewhere);
  EXPECT_FALSE(second.isHeld());
  EXPECT_EQ(other.tryAcquire(), InstanceLock::State::kAcquired);
  first.release();
  EXPECT_EQ(second.tryAcquire(), InstanceLock::State::kAcquired);
}

TEST_F(InstanceLockTest, WaitEndsWhenTheHolderLetsGo) {
  InstanceLock holder("restart");
  ASSERT_EQ(holder.tryAcquire(), InstanceLock::State::kAcquired);
  InstanceLock waiter("restart");
  bool waited = false;
  std::thread thread([&] { waited = waiter.waitForRelease(); });
  holder.release();
  thread.join();
  EXPECT_TRUE(waited);
  EXPECT_FALSE(waiter.isHeld()) << "waiting does not keep the lock";
  EXPECT_EQ(holder.tryAcquire(), InstanceLock::State::kAcquired);
  EXPECT_FALSE(holder.waitForRelease()) << "a holder never waits for itself";
}

TEST_F(InstanceLockTest, NamesThatAreNotPlainFileNamesAreRefused) {
  for (const char* name : {"", ".", "..", "a/b", "../escape"}) {
    InstanceLock lock(name);
    EXPECT_EQ(lock.tryAcquire(), InstanceLock::State::kUnavailable) << name;
    EXPECT_FALSE(lock.waitForRelease()) << name;
  }
}

TEST_F(InstanceLockTest, UnusableFolderMakesTheLockUnavailable) {
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (tempPath() / "missing folder").string());
  InstanceLock lock("restart");
  EXPECT_EQ(lock.tryAcquire(), InstanceLock::State::kUnavailable);
}

// Without a runtime folder the locks go into a folder of the user's own; a folder of that name
// that others can write, or that is a link, is not used.
TEST_F(InstanceLockTest, WithoutARuntimeFolderTheLocksLiveInAFolderOfTheUsersOwn) {
  testsupport::ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  testsupport::ScopedEnv temp("TMPDIR", tempPath().string());
  const std::filesystem::path own = tempPath() / ("kestav-locks-" + std::to_string(::geteuid()));
  {
    InstanceLock lock("restart");
    ASSERT_EQ(lock.tryAcquire(), InstanceLock::State::kAcquired);
    EXPECT_TRUE(std::filesystem::exists(own / "restart.lock"));
    EXPECT_FALSE(std::filesystem::exists(tempPath() / "restart.lock"));
    struct stat info {};
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  std::filesystem::remove_all(own);

  struct Case {
    const char* what;
    void (*plant)(const std::filesystem::path& own, const std::filesystem::path& elsewhere);
  };
  const Case cases[] = {
      {"a folder that others can write",
       [](const std::filesystem::path& own, const std::filesystem::path&) {
         std::filesystem::create_directory(own);
         std::filesystem::permissions(own, std::filesystem::perms::all);
       }},
      {"a link to another folder",
       [](const std::filesystem::path& own, const std::filesystem::path& elsewhere) {
         std::filesystem::create_directory(elsewhere);
         std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
         std::filesystem::create_directory_symlink(elsewhere, own);
       }},
      {"a link to a file that is no folder",
       [](const std::filesystem::path& own, const std::filesystem::path&) {
         std::filesystem::create_symlink("/dev/null", own);
       }},
  };
  for (const Case& c : cases) {
    const std::filesystem::path elsewhere = tempPath() / "elsewhere";
    c.plant(own, elsewhere);
    InstanceLock lock("restart");
    EXPECT_EQ(lock.tryAcquire(), InstanceLock::State::kUnavailable) << c.what;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "restart.lock")) << c.what;
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(elsewhere);
  }
}

}  // namespace
}  // namespace platform

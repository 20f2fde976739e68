#include "FileLock.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace platform {
namespace {

using FileLockTest = testsupport::TempDirTest;

TEST_F(FileLockTest, AFailureSaysWhetherSomeoneElseHoldsTheLock) {
  FileLock first;
  FileLock second;
  ASSERT_TRUE(first.tryLock(tempPath() / "ws.lock"));
  EXPECT_FALSE(second.tryLock(tempPath() / "ws.lock"));
  EXPECT_TRUE(second.heldElsewhere());
  EXPECT_FALSE(second.isHeld());

  FileLock nowhere;
  EXPECT_FALSE(nowhere.tryLock(tempPath() / "no-folder" / "ws.lock"));
  EXPECT_FALSE(nowhere.heldElsewhere()) << "the file could not be made";
  EXPECT_EQ(nowhere.error(), ENOENT);
  std::filesystem::create_directories(tempPath() / "a-folder.lock");
  EXPECT_FALSE(nowhere.tryLock(tempPath() / "a-folder.lock"));
  EXPECT_EQ(nowhere.error(), EISDIR);
  EXPECT_EQ(second.error(), EWOULDBLOCK);

  first.release();
  EXPECT_TRUE(second.tryLock(tempPath() / "ws.lock"));
  EXPECT_FALSE(second.heldElsewhere());
  EXPECT_EQ(second.error(), 0);
}

}  // namespace
}  // namespace platform

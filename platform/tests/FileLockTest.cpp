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

  first.release();
  EXPECT_TRUE(second.tryLock(tempPath() / "ws.lock"));
  EXPECT_FALSE(second.heldElsewhere());
}

}  // namespace
}  // namespace platform

#include "WorkingCopy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

class WorkingCopyTest : public testsupport::TempDirTest {
 protected:
  fs::path Copy(const char* name) const {
    fs::create_directories(tempPath() / name);
    return tempPath() / name;
  }
};

TEST_F(WorkingCopyTest, AHeldCopyIsSparedAndDeletedWhenReleased) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("open"))));
  EXPECT_FALSE(copy.Hold(Wide(Copy("second")))) << "one copy per object";
  WorkingCopy other;
  EXPECT_FALSE(other.Hold(Wide(tempPath() / "open"))) << "a held copy is not held twice";
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "open"));
  EXPECT_FALSE(fs::exists(tempPath() / "second")) << "nobody holds it";
  EXPECT_TRUE(copy.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "open"));
  EXPECT_TRUE(copy.Release()) << "nothing held";
}

TEST_F(WorkingCopyTest, UnsavedWorkKeepsTheCopy) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("work"))));
  ASSERT_TRUE(copy.SetUnsaved(true));
  EXPECT_TRUE(copy.IsUnsaved());
  EXPECT_FALSE(copy.Release());
  EXPECT_TRUE(fs::exists(tempPath() / "work" / "unsaved"));
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "work")) << "a later start-up keeps it too";

  WorkingCopy again;
  ASSERT_TRUE(again.Hold(Wide(tempPath() / "work")));
  ASSERT_TRUE(again.SetUnsaved(false));
  EXPECT_FALSE(fs::exists(tempPath() / "work" / "unsaved"));
  EXPECT_TRUE(again.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "work"));
  EXPECT_FALSE(again.SetUnsaved(true)) << "nothing held";
}

}  // namespace

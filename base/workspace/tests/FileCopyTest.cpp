/*
 * Copies a large file over a small one while a cap on file size makes the write fail, then again
 * without the cap, to show the target ends up whole old or whole new.
 */
#include "FileCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileSizeLimit.h"
#include "FolderUtils.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class FileCopyTest : public testsupport::TempDirTest {};

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// One file copied over another replaces it whole or not at all.
TEST_F(FileCopyTest, ACopyThatCannotBeWrittenWholeKeepsTheOldFile) {
  const std::string big(256 * 1024, 'n');
  const fs::path from = temp().writeFile("big.dat", big);
  const fs::path target = temp().writeFile("copy.dat", "the old copy");
  {
    // The 256 KiB source cannot fit under this 64 KiB cap. The inner scope lifts the cap before
    // the second copy.
    testsupport::FileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(ReplaceFileWithCopy(Wide(from), Wide(target)));
  }
  EXPECT_EQ(testsupport::TempDir::readFile(target), "the old copy");
  EXPECT_FALSE(fs::exists(ReplacementFileOf(target)));
  EXPECT_TRUE(ReplaceFileWithCopy(Wide(from), Wide(target)));
  EXPECT_EQ(testsupport::TempDir::readFile(target), big);
}

}  // namespace

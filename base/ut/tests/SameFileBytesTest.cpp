#include "SameFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using SameFileBytesTest = testsupport::TempDirTest;

TEST_F(SameFileBytesTest, OnlyRegularFilesOfEqualBytesAreTheSame) {
  const auto write = [this](const char* name, const std::string& bytes) {
    std::ofstream(tempPath() / name, std::ios::binary) << bytes;
    return tempPath() / name;
  };
  // Longer than one read, differing only in the last byte of the second read.
  std::string big(100000, 'x');
  const fs::path a = write("a", big);
  const fs::path same = write("same", big);
  big.back() = 'y';
  const fs::path last = write("last", big);
  const fs::path shorter = write("shorter", big.substr(1));
  const fs::path empty = write("empty", "");
  const fs::path alsoEmpty = write("also-empty", "");
  fs::create_symlink(a, tempPath() / "link");
  fs::create_directory(tempPath() / "folder");
  struct Case {
    fs::path left, right;
    bool same;
  };
  const Case cases[] = {
      {a, same, true},
      {a, last, false},
      {a, shorter, false},
      {empty, alsoEmpty, true},
      {a, tempPath() / "link", true},
      {a, tempPath() / "missing", false},
      {tempPath() / "folder", tempPath() / "folder", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileBytes(c.left, c.right), c.same) << c.left << " " << c.right;
    EXPECT_EQ(SameFileBytes(c.right, c.left), c.same) << c.right << " " << c.left;
  }
}

}  // namespace

/*
 * Compares files by their bytes, either whole or up to a given count. The tests write files larger
 * than one read of the comparison, so that differences and ends fall into a later read. Each pair
 * is checked in both directions, since the answer must not depend on which file comes first.
 */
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
  // Only the last of the 100000 bytes changes, so the size is equal and a comparison that stopped
  // early would call the files the same.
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
  // A link to a regular file counts as the file it points to. A missing file equals nothing, and a
  // folder is not even the same as itself.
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

TEST_F(SameFileBytesTest, FirstBytesAreComparedUpToTheCountAsked) {
  // Longer than one read, so that the count ends inside the second.
  std::string big(100000, 'x');
  const fs::path whole = temp().writeFile("whole", big);
  const fs::path start = temp().writeFile("start", big.substr(0, 70000));
  // Index 80000 is the 80001st byte. The first 80000 bytes are therefore still equal, and asking
  // for one more has to find the difference.
  big[80000] = 'y';
  const fs::path later = temp().writeFile("later", big);
  fs::create_directory(tempPath() / "folder");
  struct Case {
    fs::path left, right;
    std::uintmax_t count;
    bool same;
  };
  // A count of 0 compares no bytes, but both paths must still be regular files: the missing file
  // and the folder give false. A file shorter than the count gives false even if all its bytes
  // match.
  const Case cases[] = {
      {whole, start, 70000, true},
      {whole, start, 70001, false},  // the start is shorter
      {whole, later, 80000, true},
      {whole, later, 80001, false},
      {whole, whole, 0, true},
      {whole, tempPath() / "missing", 0, false},
      {tempPath() / "folder", tempPath() / "folder", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFirstBytes(c.left, c.right, c.count), c.same) << c.left << " " << c.right << " " << c.count;
    EXPECT_EQ(SameFirstBytes(c.right, c.left, c.count), c.same) << c.right << " " << c.left << " " << c.count;
  }
}

}  // namespace

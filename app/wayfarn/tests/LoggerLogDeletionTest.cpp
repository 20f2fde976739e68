/*
 * Checks that deleting logger logs also removes the data file beside each one, and that the first
 * file that cannot be deleted ends the work and is returned by its path. Empty text means success.
 */
#include "wayfarn/LoggerLogDeletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(utFromUtf8(path.string()).c_str()); }
std::string Str(const utWString_C& text) { return text.IsEmpty() ? std::string() : utToUtf8(text.GetStr()); }

class LoggerLogDeletionTest : public testsupport::TempDirTest {
 protected:
  fs::path Touch(const std::string& name) const {
    const fs::path file = tempPath() / name;
    std::ofstream(file) << "x";
    return file;
  }
};

// Only the last extension is replaced, so BIN in a folder or file name stays. The result is lower
// case for .bin, while .Bin gives .DAT. Without a dot and exactly these three letters the answer
// is empty.
TEST(LoggerDataFileOf, OnlyTheExtensionChanges) {
  struct Case {
    const char* log;
    const char* data;
  };
  const Case cases[] = {
      {"/m/SESSION/TRIP/TRACK.BIN", "/m/SESSION/TRIP/TRACK.DAT"},
      {"/m/BIN/BIN.BIN", "/m/BIN/BIN.DAT"},
      {"/m/a.bin", "/m/a.dat"},
      {"/m/a.Bin", "/m/a.DAT"},
      {"/m/TRACK.BINX", ""},
      {"/m/TRACKBIN", ""},
      {"BIN", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(LoggerDataFileOf(utWString_C(utFromUtf8(c.log).c_str()))), c.data) << c.log;
  }
}

// A missing data file, as for B.BIN, is no failure. C.DAT stays because its log is not in the
// list.
TEST_F(LoggerLogDeletionTest, EachLogGoesWithItsDataFile) {
  const fs::path first = Touch("A.BIN");
  Touch("A.DAT");
  const fs::path second = Touch("B.BIN");  // no data file
  Touch("C.DAT");
  EXPECT_EQ(Str(DeleteLoggerLogs({Wide(first), Wide(second)})), "");
  EXPECT_FALSE(fs::exists(tempPath() / "A.BIN"));
  EXPECT_FALSE(fs::exists(tempPath() / "A.DAT"));
  EXPECT_FALSE(fs::exists(tempPath() / "B.BIN"));
  EXPECT_TRUE(fs::exists(tempPath() / "C.DAT"));
}

TEST_F(LoggerLogDeletionTest, AFileThatStaysStopsTheDeletionAndIsNamed) {
  const fs::path first = Touch("A.BIN");
  // A folder with something in it takes the data file's name, so a plain file deletion fails on
  // it. B.BIN comes later in the list and is not reached.
  fs::create_directories(tempPath() / "A.DAT" / "inside");
  const fs::path second = Touch("B.BIN");
  EXPECT_EQ(Str(DeleteLoggerLogs({Wide(first), Wide(second)})), (tempPath() / "A.DAT").string());
  EXPECT_TRUE(fs::exists(second)) << "the remaining logs stay";
}

}  // namespace

#include "ZipFileReplace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "ZipFile.h"

namespace {

namespace fs = std::filesystem;

class ZipFileReplaceTest : public testsupport::TempDirTest {};

// A disk that fills up while an entry is written: the reason is the write's, also when the entries
// tried after it failed for reasons of their own, and the file that was there stays as it was.
TEST_F(ZipFileReplaceTest, AFullDiskIsToldWithTheWritesReasonAndKeepsTheOldFile) {
  const fs::path big = temp().writeFile("big.bin", std::string(256 * 1024, 'x'));
  const fs::path missing = tempPath() / "gone.bin";
  const fs::path archive = temp().writeFile("trip.oxm", "the archive written before");
  int status = kZipOk;
  FileReplaceResult result;
  {
    testsupport::FileSizeLimit full(64 * 1024);
    result = ReplaceFileWithZip(
        archive,
        [&](ZipFile_S* zip) {
          const int first = ZipAddFile(zip, u"big.bin", big.u16string().c_str());
          ZipAddFile(zip, u"gone.bin", missing.u16string().c_str());
          return first;
        },
        &status);
  }
  EXPECT_EQ(status, kZipWriteFailed);
  EXPECT_EQ(result.error, std::error_code(EFBIG, std::generic_category())) << result.error.message();
  EXPECT_EQ(result.file, archive);
  EXPECT_EQ(testsupport::TempDir::readFile(archive), "the archive written before");
  EXPECT_FALSE(fs::exists(ReplacementFileOf(archive)));
}

}  // namespace

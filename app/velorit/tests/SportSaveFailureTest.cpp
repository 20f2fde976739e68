/*
 * Checks the reason DescribeSaveFailure gives for a failed save, by handing it the path of the
 * file and the text the store left. What the folder itself reports comes first, then the store's
 * text, then a general sentence. Each case must also come back as failed and with its file path
 * unchanged.
 */
#include "velorit/SportSaveFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TempDir.h"
#include "utFiles.h"

namespace {

namespace fs = std::filesystem;

class SportSaveFailureTest : public testsupport::TempDirTest {};

TEST_F(SportSaveFailureTest, TheReasonIsTheFoldersOwnThenTheStoresThenAGeneralOne) {
  // Just "db" is made, so "gone" stays absent: that case must report ENOENT's text although the
  // store text says "disk I/O error".
  fs::create_directories(tempPath() / "db");
  struct Case {
    const char* name;
    fs::path file;
    const char* storeText;
    std::u16string reason;
  };
  const Case cases[] = {
      {"a folder that is gone", tempPath() / "gone" / "oxuser.poi", "disk I/O error",
       utGetSystemErrorText(ENOENT).GetStr()},
      {"a folder that takes writes", tempPath() / "db" / "oxuser.poi", "database or disk is full",
       u"database or disk is full"},
      {"a store without a reason", tempPath() / "db" / "oxuser.poi", "not an error",
       u"the file could not be written whole"},
      {"no store text", tempPath() / "db" / "oxuser.poi", nullptr, u"the file could not be written whole"},
  };
  for (const Case& c : cases) {
    const SportSaveFailure_S failure = DescribeSaveFailure(utWString_C(c.file.u16string().c_str()), c.storeText);
    EXPECT_TRUE(failure.Failed()) << c.name;
    EXPECT_EQ(std::u16string(failure.file.GetStr()), c.file.u16string()) << c.name;
    EXPECT_EQ(std::u16string(failure.reason.GetStr()), c.reason) << c.name;
  }
  // The probe leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(tempPath() / "db"));
}

}  // namespace

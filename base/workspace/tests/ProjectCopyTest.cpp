#include "ProjectCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class ProjectCopyTest : public testsupport::TempDirTest {
 protected:
  std::vector<std::string> Listed(ProjectLogs logs) const {
    std::vector<std::string> names;
    for (const FileCopyPair& file : ProjectFileList(tempPath() / "stored", tempPath() / "copy", logs)) {
      EXPECT_EQ(file.target, tempPath() / "copy" / file.from.filename());
      names.push_back(file.from.filename().string());
    }
    return names;
  }
};

TEST_F(ProjectCopyTest, TheDataFilesAndTheLastOrEveryLogInNameOrder) {
  for (const char* name : {"oxuser.oxx", "oxuser.poi", "a.bin", "C.BIN", "b.bin", "notes.txt", "b.bin.bak"})
    temp().writeFile(std::string("stored/") + name, name);
  fs::create_directories(tempPath() / "stored" / "folder.bin");
  fs::create_directories(tempPath() / "stored" / "attachfile");
  EXPECT_EQ(Listed(ProjectLogs::kEvery),
            (std::vector<std::string>{"oxuser.oxx", "oxuser.poi", "C.BIN", "a.bin", "b.bin"}));
  EXPECT_EQ(Listed(ProjectLogs::kLast), (std::vector<std::string>{"oxuser.oxx", "oxuser.poi", "b.bin"}));

  fs::create_directories(tempPath() / "copy");
  ASSERT_TRUE(
      CopyProjectFiles(ProjectFileList(tempPath() / "stored", tempPath() / "copy", ProjectLogs::kEvery)));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "copy" / "C.BIN"), "C.BIN");
  EXPECT_FALSE(fs::exists(tempPath() / "copy" / "notes.txt"));
}

TEST_F(ProjectCopyTest, TheFirstFileThatCannotBeCopiedIsNamed) {
  temp().writeFile("stored/oxuser.poi", "db");
  temp().writeFile("stored/log.bin", "log");
  fs::create_directories(tempPath() / "copy" / "oxuser.poi" / "inner");
  const FileReplaceResult result =
      CopyProjectFiles(ProjectFileList(tempPath() / "stored", tempPath() / "copy", ProjectLogs::kEvery));
  EXPECT_FALSE(result);
  EXPECT_EQ(result.file, tempPath() / "copy" / "oxuser.poi");
  EXPECT_FALSE(fs::exists(tempPath() / "copy" / "log.bin")) << "the copy stops at its first failure";
}

}  // namespace

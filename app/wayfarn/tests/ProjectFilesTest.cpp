/*
 * Checks the functions that create a project's folders, copy its files between the stored and the
 * working folder, and list its logs. Each test builds small files in a temporary folder and
 * compares names or contents afterwards. Copying takes two steps: ProjectFileCopies works out the
 * copies and CopyProjectFiles carries them out.
 */
#include "FolderUtils.h"
#include "wayfarn/ProjectFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProjectCopy.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class ProjectFilesTest : public testsupport::TempDirTest {
 protected:
  utWString_C Wide(const std::string& relative) const {
    return utWString_C(utFromUtf8((tempPath() / relative).string()).c_str());
  }
  static std::string Name(const utWString_C& path) {
    return fs::path(utToUtf8(std::u16string(path.GetStr(), path.GetLength()))).filename();
  }
};

TEST_F(ProjectFilesTest, EveryLogTravelsInAnyCase) {
  temp().writeFile("stored/oxuser.oxx", "desc");
  temp().writeFile("stored/oxuser.poi", "db");
  temp().writeFile("stored/a.bin", "log a");
  temp().writeFile("stored/b.bin", "log b");
  temp().writeFile("stored/C.BIN", "log c");
  temp().writeFile("stored/notes.txt", "no log");
  // Creates the folder along with its attachfile subfolder. It returns false when the folder
  // exists already, so a repeated call counts as a failure, as does an empty path.
  ASSERT_TRUE(CreateProjectFolders(Wide("work")));
  EXPECT_FALSE(CreateProjectFolders(Wide("work"))) << "an existing folder";
  EXPECT_FALSE(CreateProjectFolders(utWString_C()));
  EXPECT_TRUE(fs::is_directory(tempPath() / "work/attachfile"));
  ASSERT_TRUE(CopyProjectFiles(ProjectFileCopies(Wide("stored"), Wide("work"))));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/a.bin"), "log a");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/b.bin"), "log b");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/C.BIN"), "log c");
  EXPECT_FALSE(fs::exists(tempPath() / "work/notes.txt"));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/oxuser.poi"), "db");
}

TEST_F(ProjectFilesTest, FailedCopyIsReported) {
  temp().writeFile("stored/oxuser.poi", "db");
  // A folder that is not empty takes the place of the target file, so the copy cannot overwrite it
  // and must fail.
  fs::create_directories(tempPath() / "work/oxuser.poi/inner");
  EXPECT_FALSE(CopyProjectFiles(ProjectFileCopies(Wide("stored"), Wide("work"))));
  EXPECT_TRUE(CopyProjectFiles(ProjectFileCopies(Wide("empty"), Wide("work"))))
      << "missing sources are no failure";
}

TEST_F(ProjectFilesTest, LogListings) {
  // The two listings differ at the edges: ListProjectLogs takes names with more text after .bin
  // but not a bare .bin, while ListWorkLogFiles wants .bin at the very end and accepts the bare
  // name. Both ignore case and skip the folder called folder.bin.
  for (const char* name : {"track.bin.bak", ".bin", "TRACK.BIN", "x.bin"})
    temp().writeFile(std::string("p/") + name, "");
  fs::create_directories(tempPath() / "p/folder.bin");
  std::vector<std::string> names;
  for (const utWString_C& path : ListProjectLogs(Wide("p"))) names.push_back(Name(path));
  EXPECT_EQ(names, (std::vector<std::string>{"TRACK.BIN", "track.bin.bak", "x.bin"}));
  names.clear();
  for (const utWString_C& path : ListWorkLogFiles(Wide("p"))) names.push_back(Name(path));
  EXPECT_EQ(names, (std::vector<std::string>{".bin", "TRACK.BIN", "x.bin"}));
  EXPECT_TRUE(FileInFolder(Wide("p"), utWString_C(u"x.bin")));
  // Unlike the listings, this lookup respects case, and it finds files only, not folders.
  EXPECT_FALSE(FileInFolder(Wide("p"), utWString_C(u"X.bin")));
  EXPECT_FALSE(FileInFolder(Wide("p"), utWString_C(u"folder.bin")));
  const utWString_C replaced = ReplaceFileTitle(utWString_C(u"/a/b/photo.jpg"), utWString_C(u"new"));
  EXPECT_EQ(std::u16string(replaced.GetStr()), u"/a/b/new.jpg");
}

}  // namespace

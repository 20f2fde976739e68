#include "ProjectCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KillWriter.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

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

// A link is followed only to a plain file inside the folder the project's saves change (the project
// folder, or the root holding it): never out of it.
TEST_F(ProjectCopyTest, ALinkIsFollowedOnlyInsideTheProject) {
  temp().writeFile("root/stored/kept/a.bin", "inside the project");
  temp().writeFile("root/beside/oxuser.poi", "inside the root");
  temp().writeFile("outside/oxuser.oxx", "outside");
  fs::create_symlink(tempPath() / "root/stored/kept/a.bin", tempPath() / "root/stored/a.bin");
  fs::create_symlink(tempPath() / "root/beside/oxuser.poi", tempPath() / "root/stored/oxuser.poi");
  fs::create_symlink(tempPath() / "outside/oxuser.oxx", tempPath() / "root/stored/oxuser.oxx");
  const auto names = [&](const fs::path& root) {
    std::vector<std::string> listed;
    for (const FileCopyPair& file : ProjectFileList(tempPath() / "root/stored", tempPath() / "copy",
                                                    ProjectLogs::kEvery, root))
      listed.push_back(file.from.filename().string());
    return listed;
  };
  EXPECT_EQ(names({}), std::vector<std::string>{"a.bin"});
  EXPECT_EQ(names(tempPath() / "root"), (std::vector<std::string>{"oxuser.poi", "a.bin"}));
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

// A database is copied as a commit left it, never by its bytes: while a writer is inside a commit
// that has already written some of its pages into the file, the copy fails and writes nothing; once
// the writer is done, the copy holds the rows as that commit left them.
TEST_F(ProjectCopyTest, ADatabaseIsCopiedAsACommitLeftItOrNotAtAll) {
  const fs::path stored = tempPath() / "stored" / "oxuser.poi";
  const fs::path copy = tempPath() / "copy" / "oxuser.poi";
  const std::u16string path = stored.u16string();
  fs::create_directories(stored.parent_path());
  fs::create_directories(copy.parent_path());
  vrkSQLiteDB_C writer;
  bool isNew = false;
  ASSERT_TRUE(writer.Open(path.c_str(), isNew));
  ASSERT_TRUE(writer.Execute(u"CREATE TABLE t (n INTEGER, pad BLOB);"));
  ASSERT_TRUE(writer.Execute(u"WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
                             u"INSERT INTO t SELECT 1, zeroblob(200) FROM k;"));
  const auto copyAll = [&] {
    return CopyProjectFiles(ProjectFileList(tempPath() / "stored", tempPath() / "copy", ProjectLogs::kEvery));
  };
  // Its pages spill into the file before the commit ends (a cache of one page).
  ASSERT_TRUE(writer.Execute(u"PRAGMA cache_size = 1;"));
  ASSERT_TRUE(writer.Execute(u"BEGIN;"));
  ASSERT_TRUE(writer.Execute(u"UPDATE t SET n = 2;"));
  EXPECT_FALSE(copyAll()) << "a copy inside the commit";
  EXPECT_FALSE(fs::exists(copy));

  ASSERT_TRUE(writer.Execute(u"COMMIT;"));
  const FileReplaceResult copied = copyAll();
  ASSERT_TRUE(copied) << utToUtf8(copied.Message());
  writer.Close();
  EXPECT_EQ(testsupport::SqliteIntegrity(copy), "ok");
  vrkSQLiteDB_C db;
  const std::u16string copyPath = copy.u16string();
  bool row = false;
  ASSERT_TRUE(db.OpenToRead(copyPath.c_str()));
  ASSERT_TRUE(db.Prepare(u"SELECT count(*), sum(n) FROM t;"));
  ASSERT_TRUE(db.Step(row) && row);
  EXPECT_EQ(db.ColumnInt(1), 3000);
  EXPECT_EQ(db.ColumnInt(2), 6000);
}

}  // namespace

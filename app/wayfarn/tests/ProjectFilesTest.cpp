#include "FolderUtils.h"
#include "wayfarn/ProjectFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileSizeLimit.h"
#include "ProjectCopy.h"
#include "wayfarn/tests/StagedFolderSave.h"
#include "TempDir.h"
#include "wayfarn/utStagedFolder.h"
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
  fs::create_directories(tempPath() / "work/oxuser.poi/inner");
  EXPECT_FALSE(CopyProjectFiles(ProjectFileCopies(Wide("stored"), Wide("work"))));
  EXPECT_TRUE(CopyProjectFiles(ProjectFileCopies(Wide("empty"), Wide("work"))))
      << "missing sources are no failure";
}

TEST_F(ProjectFilesTest, LogListings) {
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
  EXPECT_FALSE(FileInFolder(Wide("p"), utWString_C(u"X.bin")));
  EXPECT_FALSE(FileInFolder(Wide("p"), utWString_C(u"folder.bin")));
  const utWString_C replaced = ReplaceFileTitle(utWString_C(u"/a/b/photo.jpg"), utWString_C(u"new"));
  EXPECT_EQ(std::u16string(replaced.GetStr()), u"/a/b/new.jpg");
}

TEST_F(ProjectFilesTest, StagedFolderNamesAndStates) {
  fs::create_directories(tempPath() / "stored/grid/IMG_1");
  fs::create_directories(tempPath() / "work/grid");
  temp().writeFile("IMG_1.jpg", "photo");
  utStagedFolder_C store;
  store.SetFolders(Wide("stored/grid/"), Wide("work/grid"), true);
  store.Load();
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(std::u16string(store.Add(Wide("IMG_1.jpg")).GetStr()), u"IMG_11");
  EXPECT_TRUE(fs::is_directory(tempPath() / "work/grid/IMG_11"));
  store.MarkDeleted(utWString_C(u"img_1"));
  EXPECT_TRUE(store.PathOf(utWString_C(u"IMG_1")).IsEmpty());
  EXPECT_EQ(Name(store.PathOf(utWString_C(u"img_11"))), "IMG_11");
  EXPECT_EQ(std::u16string(store.Add(Wide("IMG_1.jpg")).GetStr()), u"IMG_1")
      << "only a removed entry had the name";
  EXPECT_EQ(store.PathOf(utWString_C(u"IMG_1")).GetStr(),
            Wide("work/grid/IMG_1").GetStr() + std::u16string());
  temp().writeFile("work/grid/IMG_11/index", "tiles");
  ASSERT_TRUE(CommitAlone(store));
  EXPECT_FALSE(store.IsDirty());
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "stored/grid/IMG_11/index"), "tiles");
  EXPECT_TRUE(fs::is_directory(tempPath() / "stored/grid/IMG_1")) << "the new IMG_1 was carried over";
  ASSERT_TRUE(store.CopyTo(Wide("export")));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "export/IMG_11/index"), "tiles");
}

TEST_F(ProjectFilesTest, StagedFilesAndCommitRules) {
  fs::create_directories(tempPath() / "stored/att");
  fs::create_directories(tempPath() / "work/att");
  temp().writeFile("doc.pdf", "pdf");
  utStagedFolder_C store;
  store.SetFolders(Wide("stored/att"), Wide("work/att"), false);
  store.Load();
  EXPECT_TRUE(CommitAlone(store)) << "nothing to do";
  EXPECT_EQ(std::u16string(store.Add(Wide("doc.pdf")).GetStr()), u"doc");
  EXPECT_EQ(std::u16string(store.Add(Wide("doc.pdf")).GetStr()), u"doc1");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/att/doc1.pdf"), "pdf");
  EXPECT_TRUE(store.Add(Wide("missing.pdf")).IsEmpty()) << "a source that cannot be copied";
  // A folder stands where doc1.pdf must go: the commit says so and keeps that change pending.
  fs::create_directories(tempPath() / "stored/att/doc1.pdf/inner");
  EXPECT_FALSE(CommitAlone(store));
  EXPECT_TRUE(store.IsDirty());
  EXPECT_FALSE(fs::exists(tempPath() / "stored/att/doc.pdf")) << "nothing of a save that cannot be stored whole";
  fs::remove_all(tempPath() / "stored/att/doc1.pdf");
  EXPECT_TRUE(CommitAlone(store));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "stored/att/doc1.pdf"), "pdf");
}

TEST_F(ProjectFilesTest, DroppedEntriesLeaveNothingBehind) {
  fs::create_directories(tempPath() / "stored/grid/sea");
  fs::create_directories(tempPath() / "work/grid");
  temp().writeFile("sea.jpg", "photo");
  utStagedFolder_C store;
  store.SetFolders(Wide("stored/grid"), Wide("work/grid"), true);
  store.Load();
  const utWString_C added = store.Add(Wide("sea.jpg"));
  ASSERT_EQ(std::u16string(added.GetStr()), u"sea1");
  EXPECT_FALSE(store.DropAdded(utWString_C(u"sea"))) << "a stored entry is not taken back";
  EXPECT_FALSE(store.DropAdded(utWString_C(u"SEA1"))) << "only the exact name Add gave";
  EXPECT_TRUE(store.DropAdded(added));
  EXPECT_FALSE(fs::exists(tempPath() / "work/grid/sea1"));
  EXPECT_TRUE(store.PathOf(added).IsEmpty());
  EXPECT_FALSE(store.PathOf(utWString_C(u"sea")).IsEmpty());
  EXPECT_FALSE(store.DropAdded(added));
  EXPECT_TRUE(CommitAlone(store));
  EXPECT_TRUE(fs::is_directory(tempPath() / "stored/grid/sea"));
  EXPECT_FALSE(fs::exists(tempPath() / "stored/grid/sea1"));
}

// A commit that meets a full disk leaves every stored file of the entry as it was, never cut short,
// and nothing beside it; the next commit carries the entry over whole.
TEST_F(ProjectFilesTest, CommitReplacesStoredFilesWhole) {
  const std::string old(64 * 1024, 'o');
  const std::string tile(256 * 1024, 't');
  struct Case {
    const char* name;
    bool folderMode;
    const char* source;  // what Add takes, beside the stored and working folders
    const char* stored;  // the stored file the added entry's file replaces
  } cases[] = {{"grid", true, "IMG_9.jpg", "IMG_9/image_1.jpg"}, {"attachment", false, "note.txt", "note.txt"}};
  for (const Case& c : cases) {
    const std::string root = std::string(c.name) + "/";
    fs::create_directories(tempPath() / (root + "stored"));
    fs::create_directories(tempPath() / (root + "work"));
    temp().writeFile(root + c.source, tile);
    utStagedFolder_C store;
    store.SetFolders(Wide(root + "stored"), Wide(root + "work"), c.folderMode);
    store.Load();
    const utWString_C added = store.Add(Wide(root + c.source));
    ASSERT_FALSE(added.IsEmpty()) << c.name;
    if (c.folderMode) temp().writeFile(root + "work/IMG_9/image_1.jpg", tile);
    // An entry of the same name reached the stored folder meanwhile (an earlier, killed save).
    temp().writeFile(root + "stored/" + c.stored, old);
    {
      testsupport::FileSizeLimit full(128 * 1024);
      EXPECT_FALSE(CommitAlone(store)) << c.name;
    }
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / (root + "stored/" + c.stored)), old) << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(tempPath() / (root + "stored/" + c.stored)))) << c.name;
    EXPECT_TRUE(store.IsDirty()) << c.name;
    EXPECT_TRUE(CommitAlone(store)) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / (root + "stored/" + c.stored)), tile) << c.name;
  }
}

// Links in a working entry are neither followed nor copied into the stored project.
TEST_F(ProjectFilesTest, EntryCopiesCarryPlainFilesOnly) {
  temp().writeFile("secret.txt", "private");
  temp().writeFile("entry/tile.jpg", "tile");
  fs::create_directories(tempPath() / "elsewhere");
  temp().writeFile("elsewhere/letter.txt", "letter");
  fs::create_symlink(tempPath() / "secret.txt", tempPath() / "entry/key.jpg");
  fs::create_directory_symlink(tempPath() / "elsewhere", tempPath() / "entry/sub");
  ASSERT_TRUE(ReplaceEntryWithCopy(Wide("entry"), Wide("stored/entry")));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "stored/entry/tile.jpg"), "tile");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tempPath() / "stored/entry/key.jpg")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tempPath() / "stored/entry/sub")));
  EXPECT_FALSE(ReplaceEntryWithCopy(Wide("entry/key.jpg"), Wide("stored/key.jpg")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tempPath() / "stored/key.jpg")));
}

}  // namespace

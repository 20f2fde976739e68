/*
 * Drives a folder mirror through staging and saving: entries are added to or removed from a
 * working folder, and the stored folder changes only when a commit goes through. Each test creates
 * both folders, points the mirror at them, loads it, stages changes and commits them with
 * CommitAlone. The tests run in folder mode, where an entry is a folder, or in file mode, where it
 * is a copied file. They also check that a failed commit leaves the stored files as they were and
 * the changes pending for another try.
 */
#include "FolderMirror.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileCopy.h"
#include "FileSizeLimit.h"
#include "FolderMirrorSave.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class FolderMirrorTest : public testsupport::TempDirTest {
 protected:
  // The tests write paths relative to the temporary folder, and this makes them absolute for the
  // mirror.
  utWString_C Wide(const std::string& relative) const {
    return utWString_C(utFromUtf8((tempPath() / relative).string()).c_str());
  }
  fs::path At(const std::string& relative) const { return tempPath() / relative; }
  static std::string Name(const utWString_C& path) {
    return fs::path(utToUtf8(std::u16string(path.GetStr(), path.GetLength()))).filename();
  }
};

TEST_F(FolderMirrorTest, StagedFolderNamesAndStates) {
  fs::create_directories(tempPath() / "stored/grid/IMG_1");
  fs::create_directories(tempPath() / "work/grid");
  temp().writeFile("IMG_1.jpg", "photo");
  FolderMirror mirror;
  mirror.SetFolders(Wide("stored/grid/"), Wide("work/grid"), true);
  mirror.Load();
  EXPECT_FALSE(mirror.IsModified());
  // The stored folder already holds IMG_1, so the new entry gets that name with a 1 appended:
  // IMG_1 becomes IMG_11.
  EXPECT_EQ(std::u16string(mirror.Add(Wide("IMG_1.jpg")).GetStr()), u"IMG_11");
  EXPECT_TRUE(fs::is_directory(tempPath() / "work/grid/IMG_11"));
  // Remove and PathOf find an entry whatever its letter case: img_1 removes IMG_1, and img_11
  // below finds IMG_11.
  mirror.Remove(utWString_C(u"img_1"));
  EXPECT_TRUE(mirror.PathOf(utWString_C(u"IMG_1")).IsEmpty());
  EXPECT_EQ(Name(mirror.PathOf(utWString_C(u"img_11"))), "IMG_11");
  EXPECT_EQ(std::u16string(mirror.Add(Wide("IMG_1.jpg")).GetStr()), u"IMG_1")
      << "only a removed entry had the name";
  EXPECT_EQ(mirror.PathOf(utWString_C(u"IMG_1")).GetStr(),
            Wide("work/grid/IMG_1").GetStr() + std::u16string());
  // Add made just the folder in this mode, so the test puts a file in it to see that a commit
  // carries the contents too.
  temp().writeFile("work/grid/IMG_11/index", "tiles");
  ASSERT_TRUE(CommitAlone(mirror));
  EXPECT_FALSE(mirror.IsModified());
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "stored/grid/IMG_11/index"), "tiles");
  EXPECT_TRUE(fs::is_directory(tempPath() / "stored/grid/IMG_1")) << "the new IMG_1 was carried over";
  // The export takes the entries as they stand after the commit and makes the target folder
  // itself.
  ASSERT_TRUE(CopyEntries(mirror.Copies(At("export"))));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "export/IMG_11/index"), "tiles");
}

TEST_F(FolderMirrorTest, StagedFilesAndCommitRules) {
  fs::create_directories(tempPath() / "stored/att");
  fs::create_directories(tempPath() / "work/att");
  temp().writeFile("doc.pdf", "pdf");
  FolderMirror mirror;
  mirror.SetFolders(Wide("stored/att"), Wide("work/att"), false);
  mirror.Load();
  EXPECT_TRUE(CommitAlone(mirror)) << "nothing to do";
  EXPECT_EQ(std::u16string(mirror.Add(Wide("doc.pdf")).GetStr()), u"doc");
  EXPECT_EQ(std::u16string(mirror.Add(Wide("doc.pdf")).GetStr()), u"doc1");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "work/att/doc1.pdf"), "pdf");
  EXPECT_TRUE(mirror.Add(Wide("missing.pdf")).IsEmpty()) << "a source that cannot be copied";
  // A folder stands where doc1.pdf must go: the commit says so and keeps that change pending.
  fs::create_directories(tempPath() / "stored/att/doc1.pdf/inner");
  // The obstacle blocks doc1.pdf alone, yet doc.pdf must stay out as well: the two belong to one
  // save. CommitAlone calls Saved only after a committed save, so the mirror still counts as
  // modified.
  EXPECT_FALSE(CommitAlone(mirror));
  EXPECT_TRUE(mirror.IsModified());
  EXPECT_FALSE(fs::exists(tempPath() / "stored/att/doc.pdf")) << "nothing of a save that cannot be stored whole";
  fs::remove_all(tempPath() / "stored/att/doc1.pdf");
  // With the obstacle gone, the same pending changes go through without being added again.
  EXPECT_TRUE(CommitAlone(mirror));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "stored/att/doc1.pdf"), "pdf");
}

TEST_F(FolderMirrorTest, DroppedEntriesLeaveNothingBehind) {
  fs::create_directories(tempPath() / "stored/grid/sea");
  fs::create_directories(tempPath() / "work/grid");
  temp().writeFile("sea.jpg", "photo");
  FolderMirror mirror;
  mirror.SetFolders(Wide("stored/grid"), Wide("work/grid"), true);
  mirror.Load();
  const utWString_C added = mirror.Add(Wide("sea.jpg"));
  ASSERT_EQ(std::u16string(added.GetStr()), u"sea1");
  EXPECT_FALSE(mirror.DropAdded(utWString_C(u"sea"))) << "a stored entry is not taken back";
  // Dropping is stricter than Remove and PathOf, which ignore letter case: SEA1 does not match
  // sea1.
  EXPECT_FALSE(mirror.DropAdded(utWString_C(u"SEA1"))) << "only the exact name Add gave";
  EXPECT_TRUE(mirror.DropAdded(added));
  EXPECT_FALSE(fs::exists(tempPath() / "work/grid/sea1"));
  EXPECT_TRUE(mirror.PathOf(added).IsEmpty());
  EXPECT_FALSE(mirror.PathOf(utWString_C(u"sea")).IsEmpty());
  // The first drop already took the entry out, so a second one finds nothing and returns false.
  EXPECT_FALSE(mirror.DropAdded(added));
  EXPECT_TRUE(CommitAlone(mirror));
  EXPECT_TRUE(fs::is_directory(tempPath() / "stored/grid/sea"));
  EXPECT_FALSE(fs::exists(tempPath() / "stored/grid/sea1"));
}

// A commit that meets a full disk leaves every stored file of the entry as it was, never cut short,
// and nothing beside it; the next commit carries the entry over whole.
TEST_F(FolderMirrorTest, CommitReplacesStoredFilesWhole) {
  const std::string old(64 * 1024, 'o');
  // The sizes straddle the 128 KiB cap below: the old 64 KiB file would fit, the 256 KiB tile does
  // not.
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
    FolderMirror mirror;
    mirror.SetFolders(Wide(root + "stored"), Wide(root + "work"), c.folderMode);
    // The mirror loads while the stored folder is still empty, so Add can give the plain name
    // IMG_9 or note. The old file is written after that, which makes the commit meet a file of the
    // same name.
    mirror.Load();
    const utWString_C added = mirror.Add(Wide(root + c.source));
    ASSERT_FALSE(added.IsEmpty()) << c.name;
    // In folder mode the photo itself is not the entry's file, so the tile is written into the
    // added folder by hand. In file mode Add has already copied it.
    if (c.folderMode) temp().writeFile(root + "work/IMG_9/image_1.jpg", tile);
    // An entry of the same name reached the stored folder meanwhile (an earlier, killed save).
    temp().writeFile(root + "stored/" + c.stored, old);
    {
      testsupport::FileSizeLimit full(128 * 1024);
      EXPECT_FALSE(CommitAlone(mirror)) << c.name;
    }
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / (root + "stored/" + c.stored)), old) << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(tempPath() / (root + "stored/" + c.stored)))) << c.name;
    EXPECT_TRUE(mirror.IsModified()) << c.name;
    // The cap ended with the inner scope, so the retry replaces the old file with the tile.
    EXPECT_TRUE(CommitAlone(mirror)) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / (root + "stored/" + c.stored)), tile) << c.name;
  }
}

}  // namespace

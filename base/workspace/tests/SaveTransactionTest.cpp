#include "SaveTransaction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FileSizeLimit.h"
#include "KillWriter.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace fs = std::filesystem;

namespace {

class SaveTransactionTest : public testsupport::TempDirTest {
 protected:
  SaveTransactionTest() {
    fs::create_directories(project / "attach");
    fs::create_directories(project / "grid" / "old");
    fs::create_directories(work / "grid" / "new" / "sub");
    Write(project / "notes.txt", "old notes");
    Write(project / "attach" / "gone.txt", "removed by the save");
    Write(project / "grid" / "old" / "a.jpg", "old picture");
    Write(work / "notes.txt", "new notes");
    Write(work / "grid" / "new" / "a.jpg", "new picture");
    Write(work / "grid" / "new" / "sub" / "b.jpg", "new thumbnail");
    MakeDatabase(work / "db", 3);
    MakeDatabase(project / "db", 1);
  }

  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string Read(const fs::path& file) { return testsupport::TempDir::readFile(file); }

  static void MakeDatabase(const fs::path& file, int rows) {
    vrkSQLiteDB_C db;
    bool isNew = false;
    const std::u16string path = file.u16string();
    ASSERT_TRUE(db.Open(path.c_str(), isNew));
    ASSERT_TRUE(db.Execute(u"CREATE TABLE t (n INTEGER);"));
    for (int n = 0; n < rows; ++n) ASSERT_TRUE(db.Execute(u"INSERT INTO t VALUES (1);"));
    db.Close();
  }

  static int Rows(const fs::path& file) {
    vrkSQLiteDB_C db;
    const std::u16string path = file.u16string();
    bool row = false;
    if (!db.OpenToRead(path.c_str()) || !db.Prepare(u"SELECT count(*) FROM t;") || !db.Step(row) || !row) return -1;
    const int count = db.ColumnInt(1);
    db.Finalize();
    db.Close();
    return count;
  }

  SaveTransaction Save() const {
    SaveTransaction save(project);
    save.ReplaceWithCopy(work / "notes.txt", project / "notes.txt");
    save.ReplaceWithDatabase(work / "db", project / "db");
    save.ReplaceTreeWithCopies(work / "grid" / "new", project / "grid" / "new");
    save.Remove(project / "attach" / "gone.txt");
    return save;
  }

  void ExpectOld(const char* name) const {
    EXPECT_EQ(Read(project / "notes.txt"), "old notes") << name;
    EXPECT_EQ(Rows(project / "db"), 1) << name;
    EXPECT_FALSE(fs::exists(project / "grid" / "new")) << name;
    EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt")) << name;
    EXPECT_EQ(SaveTransaction::StoredNumber(project), 0u) << name;
  }

  void ExpectNew(const char* name) const {
    EXPECT_EQ(Read(project / "notes.txt"), "new notes") << name;
    EXPECT_EQ(Rows(project / "db"), 3) << name;
    EXPECT_EQ(testsupport::SqliteIntegrity(project / "db"), "ok") << name;
    EXPECT_EQ(Read(project / "grid" / "new" / "sub" / "b.jpg"), "new thumbnail") << name;
    EXPECT_EQ(Read(project / "grid" / "old" / "a.jpg"), "old picture") << name;
    EXPECT_FALSE(fs::exists(project / "attach" / "gone.txt")) << name;
    EXPECT_EQ(SaveTransaction::StoredNumber(project), 1u) << name;
  }

  // Nothing of a save is left beside the project's files.
  void ExpectNoRemnants(const char* name) const {
    for (const auto& entry : fs::recursive_directory_iterator(tempPath() / "ws")) {
      const std::string file = entry.path().filename().string();
      EXPECT_FALSE(file.ends_with(".part") || file == "save.pending" || file == "save.commit")
          << name << ": " << entry.path();
    }
  }

  const fs::path project = tempPath() / "ws" / "Trip";
  const fs::path work = tempPath() / "work";
};

TEST_F(SaveTransactionTest, ASaveStoresEveryFileAndRemovalAndLeavesNothingBeside) {
  SaveTransaction save = Save();
  const FileReplaceResult result = save.Run();
  ASSERT_TRUE(result) << utToUtf8(result.Message());
  EXPECT_TRUE(save.Committed());
  ExpectNew("saved");
  ExpectNoRemnants("saved");
}

TEST_F(SaveTransactionTest, AFolderRemovedAndMadeAnewInOneSaveHoldsOnlyTheNewFiles) {
  fs::create_directories(work / "again" / "empty");
  Write(work / "again" / "b.jpg", "new b");
  SaveTransaction save(project);
  save.Remove(project / "grid" / "old");
  save.ReplaceTreeWithCopies(work / "again", project / "grid" / "old");
  ASSERT_TRUE(save.Run());
  EXPECT_EQ(Read(project / "grid" / "old" / "b.jpg"), "new b");
  EXPECT_FALSE(fs::exists(project / "grid" / "old" / "a.jpg"));
  EXPECT_TRUE(fs::is_directory(project / "grid" / "old" / "empty")) << "an empty folder of the tree too";
  ExpectNoRemnants("made anew");
}

TEST_F(SaveTransactionTest, AStoredFileThatIsALinkGetsTheSaveThroughIt) {
  const fs::path elsewhere = tempPath() / "elsewhere" / "db";
  fs::create_directories(elsewhere.parent_path());
  fs::rename(project / "db", elsewhere);
  fs::create_symlink(elsewhere, project / "db");
  ASSERT_TRUE(Save().Run());
  EXPECT_TRUE(fs::is_symlink(project / "db"));
  EXPECT_EQ(Rows(elsewhere), 3);
  EXPECT_FALSE(fs::exists(tempPath() / "elsewhere" / "db.part"));
}

// A run that ends anywhere before the commit point stores nothing; one that ends after it is
// finished by the next start; either way nobody is asked and nothing is left beside.
TEST_F(SaveTransactionTest, ARunEndedBeforeTheCommitIsUndoneAndAfterItFinished) {
  const std::string child = testsupport::TextOfChild([this] {
    SaveTransaction save = Save();
    save.Run([](uint64_t) -> FileReplaceResult { _exit(0); });
    return std::string("not ended");
  });
  EXPECT_TRUE(fs::exists(project / "save.pending"));
  EXPECT_TRUE(fs::exists(project / "grid" / "new.part" / "sub" / "b.jpg")) << "staged whole";
  ASSERT_TRUE(SaveTransaction::Recover(project));
  ExpectOld("ended before the commit");
  ExpectNoRemnants("ended before the commit");

  // The commit record in place, nothing applied yet: the state right after the commit point.
  ASSERT_TRUE(Save().Run([this](uint64_t) -> FileReplaceResult {
    fs::copy(project, tempPath() / "committed", fs::copy_options::recursive);
    return {};
  }));
  fs::remove_all(project);
  fs::rename(tempPath() / "committed", project);
  fs::rename(project / "save.pending", project / "save.commit");
  ExpectOld("committed, not applied");
  ASSERT_TRUE(SaveTransaction::Recover(project));
  ExpectNew("finished at the next start");
  ExpectNoRemnants("finished at the next start");
  ASSERT_TRUE(SaveTransaction::Recover(project)) << "a second start finds nothing to do";
  ExpectNew("second start");
}

// A run ended while the pending record itself was being written leaves only that record's part,
// which the next start removes.
TEST_F(SaveTransactionTest, ARecordCutShortIsRemovedAtTheNextStart) {
  std::ofstream(project / "save.pending.part", std::ios::binary) << "save-record 1\nnum";
  ASSERT_TRUE(SaveTransaction::Recover(project));
  ExpectOld("record cut short");
  ExpectNoRemnants("record cut short");
}

TEST_F(SaveTransactionTest, AFailureWhileStagingStoresNothingAndNamesTheFile) {
  SaveTransaction save = Save();
  save.ReplaceWithCopy(work / "missing.txt", project / "attach" / "missing.txt");
  const FileReplaceResult result = save.Run();
  EXPECT_FALSE(save.Committed());
  EXPECT_NE(result.Message().find(u"missing.txt"), std::u16string::npos);
  ExpectOld("failed");
  ExpectNoRemnants("failed");
}

TEST_F(SaveTransactionTest, AFullDiskWhileStagingStoresNothing) {
  Write(work / "notes.txt", std::string(64 * 1024, 'n'));
  FileReplaceResult result;
  {
    testsupport::FileSizeLimit full(16 * 1024);
    result = Save().Run();
  }
  EXPECT_EQ(result.file, project / "notes.txt");
  EXPECT_EQ(result.error, std::make_error_code(std::errc::file_too_large));
  ExpectOld("full");
  ExpectNoRemnants("full");
}

TEST_F(SaveTransactionTest, ARecordThatIsNotOneOfOursChangesNothing) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"outside the project", "save-record 1\nnumber 1\nremove ../../outside.txt\n"},
      {"absolute", "save-record 1\nnumber 1\nremove /tmp/outside.txt\n"},
      {"cut short", "save-record 1\nnumber 1\nremove attach/gone.t"},
      {"unknown step", "save-record 1\nnumber 1\nrun rm -rf\n"},
      {"no header", "number 1\nremove attach/gone.txt\n"},
  };
  Write(tempPath() / "outside.txt", "the user's");
  for (const Case& c : cases) {
    Write(project / "save.commit", c.text);
    const FileReplaceResult result = SaveTransaction::Recover(project);
    EXPECT_FALSE(result) << c.name;
    EXPECT_NE(result.Message().find(u"save.commit"), std::u16string::npos) << c.name;
    EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt")) << c.name;
    EXPECT_EQ(Read(tempPath() / "outside.txt"), "the user's") << c.name;
  }
  fs::remove(project / "save.commit");
  fs::create_directory(project / "save.commit");
  EXPECT_FALSE(SaveTransaction::Recover(project)) << "a folder in the record's place";
}

}  // namespace

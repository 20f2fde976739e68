#include "SaveTransaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "FileLock.h"
#include "FileSizeLimit.h"
#include "KillWriter.h"
#include "SaveRecord.h"
#include "TempDir.h"
#include "WorkspaceTexts.h"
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

  static bool Done(const SaveTransaction::Recovery& recovery) {
    return recovery.outcome == SaveTransaction::Recovery::kDone;
  }

  // The save's state right after its commit point, nothing applied yet.
  void CommitOnly(SaveTransaction save) const {
    ASSERT_TRUE(save.Run([this](uint64_t) -> FileReplaceResult {
      fs::copy(project, tempPath() / "committed",
               fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      return {};
    }));
    fs::remove_all(project);
    fs::rename(tempPath() / "committed", project);
    fs::rename(project / "save.pending", project / "save.commit");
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

// A link in a tree the save copies, to a file, a folder or nothing, fails the save naming it before
// anything is stored; nothing it points to is copied.
TEST_F(SaveTransactionTest, ALinkInACopiedTreeFailsTheSaveNamingIt) {
  Write(tempPath() / "secret.txt", "private");
  const fs::path link = work / "grid" / "new" / "sub" / "c.jpg";
  const std::function<void()> makes[] = {
      [&] { fs::create_symlink(tempPath() / "secret.txt", link); },
      [&] { fs::create_directory_symlink(tempPath(), link); },
      [&] { fs::create_symlink(tempPath() / "gone", link); },
  };
  for (const auto& make : makes) {
    fs::remove(link);
    make();
    const FileReplaceResult result = Save().Run();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.file, link);
    ExpectOld("a link in the tree");
    EXPECT_FALSE(fs::exists(fs::symlink_status(project / "grid" / "new" / "sub" / "c.jpg")));
    ExpectNoRemnants("a link in the tree");
  }
}

// A database kept in another folder of the project through a link gets the save beside the file it
// points to; a link leading out of the project fails the save, naming the link, before anything is
// written.
TEST_F(SaveTransactionTest, AStoredFileThatIsALinkGetsTheSaveThroughItInsideTheProjectOnly) {
  const fs::path inside = project / "kept" / "db";
  fs::create_directories(inside.parent_path());
  fs::rename(project / "db", inside);
  fs::create_symlink(inside, project / "db");
  ASSERT_TRUE(Save().Run());
  EXPECT_TRUE(fs::is_symlink(project / "db"));
  EXPECT_EQ(Rows(inside), 3);
  ExpectNoRemnants("through a link");

  const fs::path outside = tempPath() / "elsewhere" / "db";
  fs::create_directories(outside.parent_path());
  MakeDatabase(outside, 1);
  fs::remove(project / "db");
  fs::create_symlink(outside, project / "db");
  const FileReplaceResult result = Save().Run();
  EXPECT_FALSE(result);
  EXPECT_EQ(result.file, project / "db");
  EXPECT_NE(result.Message().find(u"outside the project"), std::u16string::npos)
      << utToUtf8(result.Message());
  EXPECT_EQ(Rows(outside), 1);
  EXPECT_EQ(Read(project / "notes.txt"), "new notes") << "as the first save left it";
  EXPECT_FALSE(fs::exists(outside.parent_path() / "db.part"));
  ExpectNoRemnants("a link out of the project");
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
  ASSERT_TRUE(Done(SaveTransaction::Recover(project)));
  ExpectOld("ended before the commit");
  ExpectNoRemnants("ended before the commit");

  // The commit record in place, nothing applied yet: the state right after the commit point.
  CommitOnly(Save());
  ExpectOld("committed, not applied");
  ASSERT_TRUE(Done(SaveTransaction::Recover(project)));
  ExpectNew("finished at the next start");
  ExpectNoRemnants("finished at the next start");
  ASSERT_TRUE(Done(SaveTransaction::Recover(project))) << "a second start finds nothing to do";
  ExpectNew("second start");
}

// A run ended while the pending record itself was being written leaves only that record's part,
// which the next start removes.
TEST_F(SaveTransactionTest, ARecordCutShortIsRemovedAtTheNextStart) {
  std::ofstream(project / "save.pending.part", std::ios::binary) << "save-record 1\nnum";
  ASSERT_TRUE(Done(SaveTransaction::Recover(project)));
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

// Records planted in a project (an archive's, or one written by hand) that name other projects, the
// project itself, the save's own files or entries through links, or that are damaged: each is set
// aside, nothing of it is done, nothing outside the project changes, and the start says why.
TEST_F(SaveTransactionTest, APlantedRecordIsSetAsideAndChangesNothing) {
  const fs::path outside = tempPath() / "outside";
  const fs::path other = tempPath() / "ws" / "Other";
  fs::create_directories(outside / "sub");
  fs::create_directories(other);
  Write(outside / "victim.txt", "the user's");
  Write(outside / "victim.txt.part", "planted");
  Write(other / "keep.txt", "another project");
  fs::create_symlink(outside, project / "lnk");
  fs::create_symlink(outside / "victim.txt", project / "attach" / "new.txt.part");
  fs::create_directories(project / "notes.txt.part" / "planted");
  struct Case {
    const char* name;
    std::string text;
  };
  // A good line first, which must not be applied either.
  const std::string head = "save-record 2\nnumber 1\nremove attach/gone.txt\n";
  const std::string older = "save-record 1\nnumber 1\nremove Trip/attach/gone.txt\n";
  const Case cases[] = {
      {"another project, older record", older + "remove Other\n"},
      {"another project", head + "remove ../Other\n"},
      {"the project itself, older record", older + "remove Trip\n"},
      {"inside a link", head + "remove lnk/victim.txt\n"},
      {"a folder inside a link", head + "remove lnk/sub\n"},
      {"replaced inside a link", head + "replace lnk/victim.txt\n"},
      {"a link itself", head + "remove lnk\n"},
      {"a staged twin that is a link", head + "replace attach/new.txt\n"},
      {"a staged twin that is a folder where a file is", head + "replace notes.txt\n"},
      {"its own record", head + "remove save.commit\n"},
      {"its lock", head + "remove save.lock\n"},
      {"not UTF-8", head + "replace \xe0/i\n"},
      {"a zero byte", head + std::string("remove attach/\0", 15) + "\n"},
      {"..", head + "remove attach/../../Other\n"},
      {"absolute", head + "remove /tmp/outside.txt\n"},
      {"a damaged line", head + "run rm -rf\n"},
      {"a damaged escape", head + "remove attach\\x\n"},
      {"a damaged byte escape", head + "remove attach/\\xg1\n"},
      {"an escaped zero byte", head + "remove attach/\\x00\n"},
      {"no final line break", head + "remove attach/gone.txt"},
      {"no header", "number 1\nremove attach/gone.txt\n"},
      {"a damaged number", "save-record 2\nnumber one\nremove attach/gone.txt\n"},
  };
  for (const bool committed : {true, false}) {
    const char* record = committed ? "save.commit" : "save.pending";
    for (const Case& c : cases) {
      const std::string name = std::string(record) + ", " + c.name;
      Write(project / record, c.text);
      const SaveTransaction::Recovery recovery = SaveTransaction::Recover(project);
      EXPECT_EQ(recovery.outcome, SaveTransaction::Recovery::kRefused) << name;
      EXPECT_TRUE(recovery.Opens()) << name;
      EXPECT_FALSE(recovery.refusal.empty()) << name;
      EXPECT_EQ(recovery.setAside, project / (std::string(record) + "-refused")) << name;
      EXPECT_EQ(Read(recovery.setAside), c.text) << name;
      EXPECT_FALSE(fs::exists(project / record)) << name;
      const std::u16string text = recovery.Text(u"the trip \"Trip\"");
      EXPECT_NE(text.find(u"the trip \"Trip\""), std::u16string::npos) << name;
      // The user is told in words; the record and where it went are in the details.
      EXPECT_EQ(text.find(utFromUtf8(record)), std::u16string::npos) << name;
      EXPECT_NE(recovery.Details().find(utFromUtf8(std::string(record) + "-refused")), std::u16string::npos) << name;
      EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt")) << name << ": nothing applied";
      EXPECT_EQ(Read(outside / "victim.txt"), "the user's") << name;
      EXPECT_EQ(Read(outside / "victim.txt.part"), "planted") << name;
      EXPECT_TRUE(fs::is_directory(outside / "sub")) << name;
      EXPECT_EQ(Read(other / "keep.txt"), "another project") << name;
      EXPECT_TRUE(fs::is_symlink(project / "lnk")) << name;
      EXPECT_TRUE(fs::is_symlink(project / "attach" / "new.txt.part")) << name;
      EXPECT_EQ(Read(project / "notes.txt"), "old notes") << name;
      EXPECT_TRUE(Done(SaveTransaction::Recover(project))) << name << ": the next start finds nothing";
    }
  }
  // A record that is a link is set aside as a link; the file it points to stays.
  Write(outside / "record", head);
  fs::create_symlink(outside / "record", project / "save.commit");
  EXPECT_EQ(SaveTransaction::Recover(project).outcome, SaveTransaction::Recovery::kRefused);
  EXPECT_TRUE(fs::is_symlink(project / "save.commit-refused"));
  EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt"));
  EXPECT_EQ(Read(outside / "record"), head);
}

// A committed and a pending record both refused are both set aside and told in one text in the
// user's words; the details, each record with what is wrong with it and where it went, none left
// out, are for the trace log.
TEST_F(SaveTransactionTest, TwoRefusedRecordsAreToldTogether) {
  Write(project / "save.commit", "save-record 2\nnumber 1\nremove ../Other\n");
  Write(project / "save.pending", "number 1\nremove attach/gone.txt\n");
  const SaveTransaction::Recovery recovery = SaveTransaction::Recover(project);
  ASSERT_EQ(recovery.outcome, SaveTransaction::Recovery::kRefused);
  ASSERT_EQ(recovery.moreRefused.size(), 1u);
  EXPECT_EQ(recovery.moreRefused[0].second, project / "save.pending-refused");
  EXPECT_TRUE(fs::exists(project / "save.commit-refused"));
  EXPECT_TRUE(fs::exists(project / "save.pending-refused"));
  EXPECT_EQ(utToUtf8(recovery.Text(u"your activities")),
            "The last save of your activities was cut short, and the 2 notes it left to finish it are damaged, so "
            "that save was not finished: what was stored before it is opened.");
  EXPECT_EQ(utToUtf8(recovery.Details()),
            "line 3, \"../Other\", is not a plain name inside the project; it was set aside as \"save.commit-refused\".\n"
            "line 1 is not a save record; it was set aside as \"save.pending-refused\".");
  EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt"));
  EXPECT_TRUE(Done(SaveTransaction::Recover(project))) << "the next start finds nothing";
}

// A name that is not UTF-8 is told with its bytes replaced, never thrown on.
TEST_F(SaveTransactionTest, ARecordNamingBytesThatAreNotUtf8IsToldReadably) {
  Write(project / "save.commit", "save-record 2\nnumber 1\nreplace \xe0/i\n");
  const SaveTransaction::Recovery recovery = SaveTransaction::Recover(project);
  ASSERT_EQ(recovery.outcome, SaveTransaction::Recovery::kRefused);
  EXPECT_EQ(recovery.refusal, u"line 3, \"\uFFFD/i\", is not a UTF-8 name");
  FileReplaceResult failure{project / "\xe0", std::make_error_code(std::errc::io_error)};
  EXPECT_NE(failure.Message().find(u"Trip/\uFFFD: "), std::u16string::npos);
}

// Why a record is refused is told in the display language of the program's table.
TEST_F(SaveTransactionTest, ARefusalIsToldFromTheProgramsTable) {
  static constexpr utLangStringRow_S kRows[] = {
      {IDS_WS_REFUSAL_LINE_NAME, u"line %d, \"%s\", %s", u"\u7b2c %d \u884c\u300c%s\u300d%s"},
      {IDS_WS_SAVE_LOCK_OF_ANOTHER_USER, u"is another user's lock file", u"\u662f\u5225\u7684\u4f7f\u7528\u8005\u7684\u9396\u5b9a\u6a94"},
  };
  static constexpr utLangStringTable_C kTable(kRows);
  SaveRecordReading reading;
  reading.error = SaveError::kLockOfAnotherUser;
  reading.line = 2;
  reading.name = "save.lock";
  SetProgramStringTable(&kTable);
  SetLangStringLanguage(kLangChineseTaiwan);
  const std::u16string chinese = reading.Refusal();
  SetLangStringLanguage(kLangEnglishUs);
  SetProgramStringTable(nullptr);
  EXPECT_EQ(chinese, u"\u7b2c 2 \u884c\u300csave.lock\u300d\u662f\u5225\u7684\u4f7f\u7528\u8005\u7684\u9396\u5b9a\u6a94");
  EXPECT_EQ(reading.Refusal(), u"line 2, \"save.lock\", is another user's lock file: their program may be saving the project")
      << "without a table the shared English texts stand";
}

// Every name the system takes is written so that the record's reader takes it back as it was: bytes
// that are not UTF-8 (names from older disks and archives), backslashes and line breaks.
TEST_F(SaveTransactionTest, TheRecordReadsBackEveryNameItWrites) {
  const char* names[] = {"attach/caf\xe9.jpg", "attach/\xff\xfe\x80", "attach/caf\xc3\xa9.jpg",
                         "attach/back\\slash", "attach/line\nbreak", "attach/\xe2\x82"};
  for (const char* name : names) {
    SaveRecord record;
    record.number = 7;
    record.Add({false, fs::path(name)});
    const std::string text = record.Text();
    EXPECT_EQ(utToUtf8(utFromUtf8(text)), text) << name << ": the record is UTF-8";
    const SaveRecordReading reading = ReadSaveRecord(text, project, project);
    ASSERT_TRUE(reading.record) << name << ": " << utToUtf8(reading.Refusal());
    ASSERT_EQ(reading.record->entries.size(), 1u) << name;
    EXPECT_EQ(reading.record->entries[0].relative, fs::path(name));
  }
}

// A file whose name is not UTF-8 is stored like any other, and the save leaves nothing behind.
TEST_F(SaveTransactionTest, AFileNamedInBytesThatAreNotUtf8IsStored) {
  Write(work / "caf\xe9.jpg", "photo");
  SaveTransaction save = Save();
  save.ReplaceWithCopy(work / "caf\xe9.jpg", project / "attach" / "caf\xe9.jpg");
  ASSERT_TRUE(save.Run());
  EXPECT_TRUE(save.Committed());
  ExpectNew("a Latin-1 name");
  EXPECT_EQ(Read(project / "attach" / "caf\xe9.jpg"), "photo");
  ExpectNoRemnants("a Latin-1 name");
  EXPECT_FALSE(fs::exists(project / "save.commit-refused"));
  EXPECT_TRUE(Done(SaveTransaction::Recover(project)));
}

// A save whose own record is refused when it is read back at the commit point (changed under it)
// stored nothing: it says so, and leaves no twin.
TEST_F(SaveTransactionTest, ASaveWhoseRecordIsRefusedAtItsCommitSaysItStoredNothing) {
  SaveTransaction save = Save();
  const FileReplaceResult result = save.Run([this](uint64_t) -> FileReplaceResult {
    Write(project / "save.pending", "save-record 2\nnumber 1\nremove ../Other\n");
    return {};
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, SaveError::kRefusedOnCommit);
  EXPECT_EQ(result.file, project / "save.commit");
  EXPECT_FALSE(save.Committed());
  ExpectOld("refused at the commit");
  ExpectNoRemnants("refused at the commit");
}

// A save never moves a new folder in over a file, even one it removes: its record would name a
// folder twin where a file is, which its reader refuses.
TEST_F(SaveTransactionTest, AFolderInPlaceOfAFileIsRefusedBeforeTheCommit) {
  SaveTransaction save(project);
  save.Remove(project / "notes.txt");
  save.ReplaceTreeWithCopies(work / "grid" / "new", project / "notes.txt");
  const FileReplaceResult result = save.Run();
  EXPECT_EQ(result.error, std::errc::not_a_directory);
  EXPECT_EQ(result.file, project / "notes.txt");
  ExpectOld("a folder over a file");
  ExpectNoRemnants("a folder over a file");
}

// A lock file that a save did not make and no save holds (a link, a pipe, another file's second
// name) goes as an entry and a fresh lock finishes the committed save; the files it pointed to stay.
// A folder there is set aside whole and the save is finished too. Another user's lock file may be
// held by their program: it is told and nothing is done.
TEST_F(SaveTransactionTest, APlantedLockIsNeverOpenedThroughAndTheCommittedSaveIsFinished) {
  const fs::path outside = tempPath() / "outside.txt";
  enum Outcome { kFinished, kSetAside, kTold };
  struct Case {
    const char* name;
    std::function<bool(const fs::path& lock)> plant;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a link to a file", [&](const fs::path& lock) { fs::create_symlink(outside, lock); return true; }, kFinished},
      {"a link to /dev/zero", [](const fs::path& lock) { fs::create_symlink("/dev/zero", lock); return true; },
       kFinished},
      {"a link to nothing",
       [&](const fs::path& lock) { fs::create_symlink(tempPath() / "none", lock); return true; }, kFinished},
      {"a pipe", [](const fs::path& lock) { return ::mkfifo(lock.c_str(), 0644) == 0; }, kFinished},
      {"a second name", [&](const fs::path& lock) { fs::create_hard_link(outside, lock); return true; }, kFinished},
      {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); return true; }, kSetAside},
      // Only a process that may give files away (root) can plant it; otherwise the case is not made.
      {"another user's file",
       [](const fs::path& lock) {
         Write(lock, "");
         return ::chown(lock.c_str(), ::geteuid() + 1, ::getegid()) == 0;
       },
       kTold},
  };
  for (const Case& c : cases) {
    Write(outside, "the user's");
    Write(project / "attach" / "gone.txt", "removed by the save");
    const fs::path lock = project / "save.lock";
    fs::remove_all(lock);
    fs::remove_all(project / "save.lock-refused");
    if (!c.plant(lock)) continue;
    Write(project / "save.commit", "save-record 2\nnumber 1\nremove attach/gone.txt\n");
    const SaveTransaction::Recovery recovery = SaveTransaction::Recover(project);
    EXPECT_EQ(Read(outside), "the user's") << c.name;
    if (c.outcome != kTold) {
      EXPECT_TRUE(Done(recovery)) << c.name << ": " << utToUtf8(recovery.Text(u"Trip"));
      EXPECT_FALSE(fs::exists(project / "attach" / "gone.txt")) << c.name;
      EXPECT_FALSE(fs::exists(project / "save.commit")) << c.name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock))) << c.name;
      EXPECT_EQ(fs::hard_link_count(outside), 1u) << c.name;
      EXPECT_EQ(fs::exists(project / "save.lock-refused" / "inside"), c.outcome == kSetAside) << c.name;
    } else {
      EXPECT_EQ(recovery.outcome, SaveTransaction::Recovery::kFailed) << c.name;
      EXPECT_FALSE(recovery.Opens()) << c.name;
      EXPECT_NE(recovery.Text(u"the trip \"Trip\"").find(u"save.lock: is another user's lock file"),
                std::u16string::npos)
          << c.name << ": " << utToUtf8(recovery.Text(u"the trip \"Trip\""));
      EXPECT_TRUE(fs::exists(project / "attach" / "gone.txt")) << c.name;
      EXPECT_TRUE(fs::is_regular_file(lock)) << c.name;
    }
  }
  // A folder set aside before stays whole: a second one there is told.
  fs::remove_all(project / "save.lock");
  fs::create_directories(project / "save.lock-refused" / "first");
  fs::create_directories(project / "save.lock" / "second");
  Write(project / "save.commit", "save-record 2\nnumber 1\nremove attach/gone.txt\n");
  const SaveTransaction::Recovery second = SaveTransaction::Recover(project);
  EXPECT_EQ(second.outcome, SaveTransaction::Recovery::kFailed);
  EXPECT_NE(second.Text(u"the trip \"Trip\"").find(u"save.lock: is a folder"), std::u16string::npos);
  EXPECT_TRUE(fs::exists(project / "save.lock-refused" / "first"));
  EXPECT_TRUE(fs::exists(project / "save.lock" / "second"));
}

// While another program holds the lock, a start neither opens a half-applied project nor reports
// the committed save as done; once the lock is free, the save is finished.
TEST_F(SaveTransactionTest, AStartWhileAnotherProgramSavesOpensNothing) {
  CommitOnly(Save());
  platform::FileLock other;
  ASSERT_TRUE(other.tryLock(project / "save.lock"));
  const SaveTransaction::Recovery recovery = SaveTransaction::Recover(project);
  EXPECT_EQ(recovery.outcome, SaveTransaction::Recovery::kBusy);
  EXPECT_FALSE(recovery.Opens());
  EXPECT_NE(recovery.Text(u"the trip \"Trip\"").find(u"Another program is saving the trip \"Trip\" now"),
            std::u16string::npos);
  ExpectOld("busy");
  other.release();
  ASSERT_TRUE(Done(SaveTransaction::Recover(project)));
  ExpectNew("after the other program");
}

// A save waiting for another holder of the lock says so once, so that a window can tell what it
// waits for; here the other holder lets go when told, and the save runs through.
TEST_F(SaveTransactionTest, ASaveWaitingForTheLockCallsItsNoticeOnce) {
  platform::FileLock other;
  ASSERT_TRUE(other.tryLock(project / "save.lock"));
  SaveTransaction save = Save();
  int notices = 0;
  save.SetLockWaitNotice([&] {
    ++notices;
    other.release();
  });
  ASSERT_TRUE(save.Run());
  EXPECT_EQ(notices, 1);
  ExpectNew("after the wait");

  SaveTransaction free = Save();
  free.SetLockWaitNotice([&] { ++notices; });
  ASSERT_TRUE(free.Run());
  EXPECT_EQ(notices, 1) << "no wait, no notice";
}

// A folder removed and made anew in one save is one entry of the record; a roll-forward cut after
// any of its steps and run again keeps the new folder. An older version's record that lists the
// removal and the replacement apart is read the same way.
TEST_F(SaveTransactionTest, AFolderRemovedAndAddedAgainSurvivesARollForwardRunAgain) {
  fs::create_directories(work / "again");
  Write(work / "again" / "b.jpg", "new b");
  const auto save = [this] {
    SaveTransaction again(project);
    again.Remove(project / "grid" / "old");
    again.ReplaceTreeWithCopies(work / "again", project / "grid" / "old");
    return again;
  };
  const fs::path old = project / "grid" / "old";
  const fs::path twin = project / "grid" / "old.part";
  struct Case {
    const char* name;
    bool older;
    std::function<void()> cut;  // the steps the killed roll-forward did
  };
  const Case cases[] = {
      {"nothing done", false, [] {}},
      {"old folder removed", false, [&] { fs::remove_all(old); }},
      {"new folder moved in", false, [&] { fs::remove_all(old), fs::rename(twin, old); }},
      {"older record, new folder moved in", true, [&] { fs::remove_all(old), fs::rename(twin, old); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(old);
    fs::create_directories(old);
    Write(old / "a.jpg", "old picture");
    CommitOnly(save());
    const std::string record = Read(project / "save.commit");
    EXPECT_EQ(record.find("remove"), std::string::npos) << c.name << ": " << record;
    EXPECT_NE(record.find("replace grid/old\n"), std::string::npos) << c.name << ": " << record;
    if (c.older)
      Write(project / "save.commit",
            "save-record 1\nnumber 1\nremove Trip/grid/old\nreplace Trip/grid/old\n");
    c.cut();
    ASSERT_TRUE(Done(SaveTransaction::Recover(project))) << c.name;
    EXPECT_EQ(Read(old / "b.jpg"), "new b") << c.name;
    EXPECT_FALSE(fs::exists(old / "a.jpg")) << c.name;
    EXPECT_FALSE(fs::exists(twin)) << c.name;
    fs::remove(project / "save.number");
  }
}

// A save that only removes: its record lists the removals and the number; a roll-forward cut after
// the first removal and run again removes the rest and nothing more.
TEST_F(SaveTransactionTest, ASaveThatOnlyRemovesIsFinishedAfterACut) {
  SaveTransaction save(project);
  save.Remove(project / "attach" / "gone.txt");
  save.Remove(project / "grid" / "old");
  CommitOnly(save);
  EXPECT_EQ(Read(project / "save.commit"),
            "save-record 2\nnumber 1\nremove attach/gone.txt\nremove grid/old\nreplace save.number\n");
  fs::remove(project / "attach" / "gone.txt");
  ASSERT_TRUE(Done(SaveTransaction::Recover(project)));
  EXPECT_FALSE(fs::exists(project / "grid" / "old"));
  EXPECT_TRUE(fs::is_directory(project / "attach"));
  EXPECT_EQ(Read(project / "notes.txt"), "old notes");
  EXPECT_EQ(SaveTransaction::StoredNumber(project), 1u);
  ExpectNoRemnants("only removals");
}

// A save that finds a record it refuses sets it aside, acts on nothing of it and stores itself.
TEST_F(SaveTransactionTest, ASaveSetsARefusedRecordAsideAndGoesOn) {
  fs::create_directories(tempPath() / "ws" / "Other");
  Write(project / "save.commit", "save-record 2\nnumber 7\nremove ../Other\n");
  ASSERT_TRUE(Save().Run());
  ExpectNew("after a refused record");
  EXPECT_TRUE(fs::is_directory(tempPath() / "ws" / "Other"));
  EXPECT_EQ(Read(project / "save.commit-refused"), "save-record 2\nnumber 7\nremove ../Other\n");
}

TEST_F(SaveTransactionTest, ASaveRunsOnce) {
  SaveTransaction save = Save();
  ASSERT_TRUE(save.Run());
  const FileReplaceResult again = save.Run();
  EXPECT_EQ(again.error, SaveError::kRanAlready);
  EXPECT_EQ(SaveTransaction::StoredNumber(project), 1u);
  EXPECT_EQ(save.Number(), 1u);
  ExpectNew("ran once");
}

// A target outside the root, the project folder itself, one behind a link or one of the save's own
// files fails the save before anything is written.
TEST_F(SaveTransactionTest, ASaveWithATargetItMustNotTouchWritesNothing) {
  const fs::path other = tempPath() / "ws" / "Other";
  fs::create_directories(tempPath() / "outside");
  fs::create_directories(other);
  fs::create_symlink(tempPath() / "outside", project / "lnk");
  struct Case {
    const char* name;
    std::function<void(SaveTransaction&)> add;
    fs::path named;
    SaveError error;
  };
  const Case cases[] = {
      {"another project", [&](SaveTransaction& s) { s.Remove(other); }, other, SaveError::kOutside},
      {"a file of another project",
       [&](SaveTransaction& s) { s.ReplaceWithCopy(work / "notes.txt", other / "x"); }, other / "x",
       SaveError::kOutside},
      {"the project itself", [&](SaveTransaction& s) { s.Remove(project); }, project, SaveError::kOutside},
      {"behind a link",
       [&](SaveTransaction& s) { s.ReplaceWithCopy(work / "notes.txt", project / "lnk" / "x"); },
       project / "lnk" / "x", SaveError::kLink},
      {"a link", [&](SaveTransaction& s) { s.Remove(project / "lnk"); }, project / "lnk", SaveError::kLink},
      {"its record", [&](SaveTransaction& s) { s.Remove(project / "save.commit"); }, project / "save.commit",
       SaveError::kRecordFile},
  };
  for (const Case& c : cases) {
    SaveTransaction save = Save();
    c.add(save);
    const FileReplaceResult result = save.Run();
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(result.file, c.named) << c.name;
    EXPECT_FALSE(save.Committed()) << c.name;
    ExpectOld(c.name);
    ExpectNoRemnants(c.name);
    EXPECT_FALSE(fs::exists(project / "save.pending")) << c.name;
    EXPECT_TRUE(fs::is_directory(other)) << c.name;
    EXPECT_TRUE(fs::is_empty(tempPath() / "outside")) << c.name;
  }
}

// Twins left from before or planted ("<folder>.part", "<file>.part", links among them) go as
// entries before the save stages into their places; nothing is written through them.
TEST_F(SaveTransactionTest, ATwinLeftFromBeforeIsMadeAfreshNeverWrittenThrough) {
  const fs::path outside = tempPath() / "outside";
  fs::create_directories(outside / "folder");
  Write(outside / "file", "the user's");
  fs::create_symlink(outside / "folder", project / "grid" / "new.part");
  fs::create_symlink(outside / "file", project / "notes.txt.part");
  fs::create_directories(project / "db.part" / "left");
  ASSERT_TRUE(Save().Run());
  ExpectNew("twins made afresh");
  ExpectNoRemnants("twins made afresh");
  EXPECT_TRUE(fs::is_empty(outside / "folder"));
  EXPECT_EQ(Read(outside / "file"), "the user's");
}

// Velorit's one project shares its folder with the track files beside it: that folder is the root,
// which holds the records; the save number stays in the project folder. A record an older version
// left in the project folder, named from the folder holding it, is finished at the next start.
TEST_F(SaveTransactionTest, ARootHoldingTheProjectKeepsTheRecordsAndFinishesAnOlderOne) {
  const fs::path root = tempPath() / "ws";
  fs::create_directories(root / "Track_1");
  Write(work / "track", "new track");
  SaveTransaction save(project, root);
  save.ReplaceWithCopy(work / "notes.txt", project / "notes.txt");
  save.ReplaceWithCopy(work / "track", root / "Track_1" / "track");
  ASSERT_TRUE(save.Run([&](uint64_t) -> FileReplaceResult {
    EXPECT_TRUE(fs::exists(root / "save.pending"));
    EXPECT_FALSE(fs::exists(project / "save.pending"));
    return {};
  }));
  EXPECT_EQ(Read(root / "Track_1" / "track"), "new track");
  EXPECT_EQ(SaveTransaction::StoredNumber(project), 1u);

  Write(project / "notes.txt.part", "older notes");
  Write(root / "Track_1" / "track.part", "older track");
  Write(project / "save.commit", "save-record 1\nnumber 2\nreplace Trip/notes.txt\nreplace Track_1/track\n");
  ASSERT_TRUE(Done(SaveTransaction::Recover(project, root)));
  EXPECT_EQ(Read(project / "notes.txt"), "older notes");
  EXPECT_EQ(Read(root / "Track_1" / "track"), "older track");
  EXPECT_FALSE(fs::exists(project / "save.commit"));

  Write(root / "save.commit", "save-record 2\nnumber 3\nremove Trip\n");
  const SaveTransaction::Recovery refused = SaveTransaction::Recover(project, root);
  EXPECT_EQ(refused.outcome, SaveTransaction::Recovery::kRefused);
  EXPECT_EQ(refused.refusal, u"line 3, \"Trip\", is the project folder itself");
  EXPECT_TRUE(fs::exists(project / "notes.txt"));
}

}  // namespace

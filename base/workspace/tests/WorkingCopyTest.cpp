#include "WorkingCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "FolderUtils.h"
#include "KillWriter.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

class WorkingCopyTest : public testsupport::TempDirTest {
 protected:
  fs::path Copy(const char* name) const {
    fs::create_directories(tempPath() / name);
    return tempPath() / name;
  }
  // The stored project the copies belong to; only its path is used here.
  fs::path Stored() const { return tempPath() / "stored" / "Trip"; }
};

TEST_F(WorkingCopyTest, AHeldCopyIsSparedAndDeletedWhenReleased) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("open")), Wide(Stored())));
  EXPECT_FALSE(copy.Hold(Wide(Copy("second")), Wide(Stored()))) << "one copy per object";
  std::ofstream(tempPath() / "second" / "working.lock").flush();  // a copy a killed run held
  WorkingCopy other;
  EXPECT_FALSE(other.Hold(Wide(tempPath() / "open"), Wide(Stored()))) << "a held copy is not held twice";
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "open"));
  EXPECT_FALSE(fs::exists(tempPath() / "second")) << "nobody holds it";
  EXPECT_TRUE(copy.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "open"));
  EXPECT_TRUE(copy.Release()) << "nothing held";
}

TEST_F(WorkingCopyTest, UnsavedWorkKeepsTheCopy) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("work")), Wide(Stored())));
  ASSERT_TRUE(copy.SetUnsaved(true));
  EXPECT_TRUE(copy.IsUnsaved());
  EXPECT_FALSE(copy.Release());
  EXPECT_TRUE(fs::exists(tempPath() / "work" / "unsaved"));
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "work")) << "a later start-up keeps it too";

  WorkingCopy again;
  ASSERT_TRUE(again.Hold(Wide(tempPath() / "work"), Wide(Stored())));
  EXPECT_TRUE(again.IsUnsaved()) << "a marked copy holds unsaved work";
  ASSERT_TRUE(again.SetUnsaved(false));
  EXPECT_FALSE(fs::exists(tempPath() / "work" / "unsaved"));
  EXPECT_TRUE(again.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "work"));
  EXPECT_FALSE(again.SetUnsaved(true)) << "nothing held";
}

// The stored projects a start names as having unsaved work: those of the marked copies that no
// running program holds.
TEST_F(WorkingCopyTest, TheProjectsWithUnsavedWorkAreThoseOfMarkedCopiesNobodyHolds) {
  const fs::path other = tempPath() / "stored" / "Other";
  fs::create_directories(Stored());
  fs::create_directories(other);
  {
    WorkingCopy left;
    ASSERT_TRUE(left.Hold(Wide(Copy("left")), Wide(Stored())));
    ASSERT_TRUE(left.SetUnsaved(true));
    EXPECT_FALSE(left.Release());
  }
  std::ofstream(Copy("clean") / "working.lock").flush();  // a copy without work
  WorkingCopy open;
  ASSERT_TRUE(open.Hold(Wide(Copy("open")), Wide(other)));
  ASSERT_TRUE(open.SetUnsaved(true));
  const auto folders = [this] {
    std::vector<fs::path> found;
    for (const utWString_C& folder : WorkingCopy::StoredFoldersWithUnsavedWork(Wide(tempPath())))
      found.push_back(ToFsPath(folder));
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(folders(), std::vector<fs::path>{Stored()}) << "the open copy's work is its program's";
  EXPECT_FALSE(open.Release());
  EXPECT_EQ(folders(), (std::vector<fs::path>{other, Stored()}));
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(WorkingCopyTest, UnsavedWorkIsOfferedBackWhenItsProjectOpens) {
  enum class Holder { kNobody, kRunningProgram };
  struct Case {
    const char* name;
    bool answer;
    Holder holder;
    const char* project;  // the stored project being opened
    bool limitDisk;
    bool asked;
    bool recovered;
    bool told;
  };
  const Case cases[] = {
      {"recovered", true, Holder::kNobody, "Trip", false, true, true, false},
      {"kept when declined", false, Holder::kNobody, "Trip", false, true, false, true},
      {"open in a running program", true, Holder::kRunningProgram, "Trip", false, false, false, false},
      {"of another project", true, Holder::kNobody, "Other", false, false, false, false},
      {"disk full while recovering", true, Holder::kNobody, "Trip", true, true, false, true},
  };
  const std::string work(64 * 1024, 'w');
  for (const Case& c : cases) {
    const fs::path copies = tempPath() / c.name / "copies";
    const fs::path copyFolder = copies / "Trip";
    const fs::path stored = tempPath() / c.name / "Trip";
    fs::create_directories(copyFolder / "imagegrid" / "added");
    fs::create_directories(stored / "imagegrid");
    std::ofstream(stored / "data.db", std::ios::binary) << "stored";
    std::ofstream(copyFolder / "data.db", std::ios::binary) << work;
    std::ofstream(copyFolder / "imagegrid" / "added" / "0.jpg", std::ios::binary) << "grid";
    {
      WorkingCopy killed;
      ASSERT_TRUE(killed.Hold(Wide(copyFolder), Wide(stored))) << c.name;
      ASSERT_TRUE(killed.SetUnsaved(true)) << c.name;
      EXPECT_FALSE(killed.Release()) << c.name;
    }
    WorkingCopy running;
    if (c.holder == Holder::kRunningProgram) {
      ASSERT_TRUE(running.Hold(Wide(copyFolder), Wide(stored))) << c.name;
    }

    std::vector<std::u16string> asked;
    std::vector<std::u16string> told;
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [&](const utWString_C& question) {
      asked.push_back(ToText(question));
      return c.answer;
    };
    prompts.tell = [&](const utWString_C& text) { told.push_back(ToText(text)); };
    const auto files = [](const utWString_C& from, const utWString_C& to) {
      return std::vector<FileCopyPair>{{ToFsPath(from) / "data.db", ToFsPath(to) / "data.db"}};
    };
    {
      std::unique_ptr<testsupport::FileSizeLimit> limit;
      if (c.limitDisk) limit = std::make_unique<testsupport::FileSizeLimit>(16 * 1024);
      WorkingCopy::OfferUnsaved(Wide(copies), Wide(tempPath() / c.name / c.project), Wide(tempPath() / c.name / c.project),
                                files, prompts);
    }
    running.Release();

    EXPECT_EQ(asked.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked && !asked.empty()) {
      EXPECT_EQ(asked[0].find(copyFolder.u16string()), std::u16string::npos) << c.name << ": the copy is the program's";
    }
    EXPECT_EQ(Read(stored / "data.db"), c.recovered ? work : "stored") << c.name;
    EXPECT_EQ(fs::exists(stored / "imagegrid" / "added" / "0.jpg"), c.recovered) << c.name;
    EXPECT_EQ(fs::exists(copyFolder), !c.recovered) << c.name << ": never deleted unasked";
    if (!c.recovered) {
      EXPECT_TRUE(fs::exists(copyFolder / "unsaved")) << c.name;
    }
    ASSERT_EQ(told.size(), c.told ? 1u : 0u) << c.name;
    if (c.told) {
      EXPECT_EQ(told[0].find(copyFolder.u16string()), std::u16string::npos) << c.name << ": the copy is the program's";
    }
    if (c.limitDisk) {
      EXPECT_NE(told[0].find((stored / "data.db").u16string()), std::u16string::npos) << c.name;
    }
  }
}


// A project database of one table of texts, for the recovery tests.
void AddRows(const fs::path& file, const std::vector<std::string>& rows) {
  const std::u16string path = file.u16string();
  vrkSQLiteDB_C db;
  bool isNew = false;
  ASSERT_TRUE(db.Open(path.c_str(), isNew)) << file;
  ASSERT_TRUE(db.Execute(u"CREATE TABLE IF NOT EXISTS t(v TEXT);"));
  for (const std::string& row : rows) ASSERT_TRUE(db.Execute(utFromUtf8("INSERT INTO t VALUES('" + row + "');").c_str()));
  ASSERT_TRUE(db.Close());
}

// The rows, read in a child so that this process keeps no connection; "child failed" and the like
// when the file is no whole database.
std::string Rows(const fs::path& file) {
  return testsupport::TextOfChild([file] {
    const std::u16string path = file.u16string();
    vrkSQLiteDB_C db;
    bool row = false;
    std::string rows;
    if (!db.OpenToRead(path.c_str()) || !db.Prepare(u"SELECT v FROM t WHERE v NOT LIKE 'fill%' ORDER BY rowid;"))
      return std::string("unreadable");
    while (db.Step(row) && row) rows += utToUtf8(db.ColumnText(1)) + " ";
    return rows;
  });
}

// A commit torn by a kill: the child's transaction has spilled pages into the file and left its
// hot journal beside it.
void TearCommit(const fs::path& file) {
  testsupport::TextOfChild([file] {
    static std::u16string path;
    path = file.u16string();
    auto* db = new vrkSQLiteDB_C;  // never closed: the process ends as a kill would end it
    bool isNew = false;
    db->Open(path.c_str(), isNew);
    db->Execute(u"PRAGMA cache_size = 2;");
    db->Transaction(true);
    const std::string torn(400, 't');
    for (int i = 0; i < 2000; ++i) db->Execute(utFromUtf8("INSERT INTO t VALUES('" + torn + "');").c_str());
    // Rewrites the pages of the saved rows too, so that the file alone holds neither state.
    db->Execute(u"UPDATE t SET v = 'torn';");
    return std::string();
  });
  fs::path journal = file;
  journal += "-journal";
  ASSERT_GT(fs::file_size(journal), 0u) << "a hot journal";
}

const auto kProjectFiles = [](const utWString_C& from, const utWString_C& to) {
  return std::vector<FileCopyPair>{{ToFsPath(from) / "oxuser.poi", ToFsPath(to) / "oxuser.poi"}};
};

// A copy of a stored project of the row "a", marked as a killed run leaves it.
struct Recovering {
  fs::path copies;
  fs::path copy;
  fs::path stored;
  std::vector<std::u16string> asked;
  std::vector<std::u16string> told;
  bool answer = true;
  utWString_C chosen;

  explicit Recovering(const fs::path& root)
      : copies(root / "copies"), copy(root / "copies" / "Trip"), stored(root / "ws" / "Trip") {
    for (const char* sub : {"imagegrid", "attachfile"}) {
      fs::create_directories(copy / sub);
      fs::create_directories(stored / sub);
    }
    // Filler rows spread the table over many pages, which a torn commit partly overwrites.
    AddRows(stored / "oxuser.poi", {"a"});
    AddRows(stored / "oxuser.poi", std::vector<std::string>(300, "fill" + std::string(400, 'f')));
    fs::copy_file(stored / "oxuser.poi", copy / "oxuser.poi");
    WorkingCopy killed;
    EXPECT_TRUE(killed.Hold(Wide(copy), Wide(stored)));
    EXPECT_TRUE(killed.SetUnsaved(true));
    EXPECT_FALSE(killed.Release());
  }
  UnsavedWorkPrompts_S Prompts() {
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [this](const utWString_C& question) {
      asked.push_back(ToText(question));
      return answer;
    };
    prompts.tell = [this](const utWString_C& text) { told.push_back(ToText(text)); };
    prompts.title = [](const utWString_C&) { return utWString_C(u"the trip Journey"); };
    prompts.chooseFolder = [this](const utWString_C& question) {
      asked.push_back(ToText(question));
      return chosen;
    };
    return prompts;
  }
  void Offer() { WorkingCopy::OfferUnsaved(Wide(copies), Wide(u"Trip"), Wide(stored), kProjectFiles, Prompts()); }
};

bool Has(const std::vector<std::u16string>& texts, const char16_t* part) {
  for (const std::u16string& text : texts)
    if (text.find(part) != std::u16string::npos) return true;
  return false;
}

// A later run's save of the stored project, after the copy's work began: its rows and its number.
void SaveLater(const fs::path& stored) {
  AddRows(stored / "oxuser.poi", {"later"});
  std::ofstream(stored / "save.number") << "1";
  fs::last_write_time(stored / "oxuser.poi", fs::last_write_time(stored / "oxuser.poi") + std::chrono::seconds(2));
}

TEST_F(WorkingCopyTest, OnlyWholeAndNewerWorkIsOfferedAndADeclinedOfferIsNotRepeated) {
  const std::string tile(9381, 'j');
  struct Case {
    const char* name;
    std::function<void(Recovering&)> arrange;
    bool answer;
    const char16_t* question;  // what the one question says; null: none is asked
    const char* storedRows;
    bool copyKept;
    const char16_t* told;  // null: nothing is told
  };
  const Case cases[] = {
      {"newer work", [](Recovering& r) { AddRows(r.copy / "oxuser.poi", {"work"}); }, true, u"ended before",
       "a work ", false, nullptr},
      {"torn commit after saved work",
       [](Recovering& r) {
         AddRows(r.copy / "oxuser.poi", {"work"});
         TearCommit(r.copy / "oxuser.poi");
       },
       true, u"ended before", "a work ", false, nullptr},
      {"torn commit over the stored state", [](Recovering& r) { TearCommit(r.copy / "oxuser.poi"); }, true, nullptr,
       "a ", false, nullptr},
      {"already stored whole (killed after the rename)", [](Recovering&) {}, true, nullptr, "a ", false, nullptr},
      {"damaged database",
       [](Recovering& r) {
         AddRows(r.copy / "oxuser.poi", {"work"});
         std::fstream file(r.copy / "oxuser.poi", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(4096);
         file << std::string(4096, '\xff');
       },
       true, nullptr, "a ", true, u"damaged"},
      {"database that is a link",
       [](Recovering& r) {
         AddRows(r.copies.parent_path() / "secret.db", {"secret"});
         fs::remove(r.copy / "oxuser.poi");
         fs::create_symlink(r.copies.parent_path() / "secret.db", r.copy / "oxuser.poi");
       },
       true, nullptr, "a ", true, u"not a plain file"},
      {"tiles of a commit that was torn",
       [&tile](Recovering& r) {
         TearCommit(r.copy / "oxuser.poi");
         fs::create_directories(r.copy / "imagegrid" / "IMG_2066");
         std::ofstream(r.copy / "imagegrid" / "IMG_2066" / "image_1.jpg", std::ios::binary) << tile;
       },
       true, nullptr, "a ", false, nullptr},
      {"linked attachment",
       [](Recovering& r) {
         AddRows(r.copy / "oxuser.poi", {"work"});
         std::ofstream(r.copies.parent_path() / "letter.txt") << "private";
         fs::create_symlink(r.copies.parent_path() / "letter.txt", r.copy / "attachfile" / "letter.txt");
       },
       true, u"ended before", "a work ", false, nullptr},
      {"declined", [](Recovering& r) { AddRows(r.copy / "oxuser.poi", {"work"}); }, false, u"ended before", "a ",
       true, u"not offered again"},
      {"saved since, kept",
       [](Recovering& r) {
         AddRows(r.copy / "oxuser.poi", {"work"});
         SaveLater(r.stored);
       },
       false, u"saved since", "a later ", true, u"not offered again"},
      {"saved since, replaced on request",
       [](Recovering& r) {
         AddRows(r.copy / "oxuser.poi", {"work"});
         SaveLater(r.stored);
       },
       true, u"saved since", "a work ", false, nullptr},
  };
  for (const Case& c : cases) {
    Recovering r(tempPath() / c.name);
    c.arrange(r);
    r.answer = c.answer;
    r.Offer();
    r.Offer();  // the next start
    EXPECT_EQ(r.asked.size(), c.question ? 1u : 0u) << c.name << ": asked once at most";
    if (c.question) {
      EXPECT_TRUE(Has(r.asked, c.question)) << c.name;
      EXPECT_TRUE(Has(r.asked, u"the trip Journey")) << c.name << ": named as the user knows it";
      EXPECT_FALSE(Has(r.asked, r.copy.u16string().c_str())) << c.name << ": the copy is the program's";
    }
    EXPECT_EQ(Rows(r.stored / "oxuser.poi"), c.storedRows) << c.name;
    EXPECT_EQ(testsupport::SqliteIntegrity(r.stored / "oxuser.poi"), "ok") << c.name;
    EXPECT_FALSE(fs::exists(r.stored / "oxuser.poi-journal")) << c.name;
    EXPECT_EQ(fs::exists(r.copy), c.copyKept) << c.name;
    if (c.copyKept) {
      EXPECT_TRUE(fs::exists(r.copy / "unsaved")) << c.name << ": never deleted unasked";
    }
    EXPECT_EQ(r.told.size(), c.told ? 1u : 0u) << c.name << ": told once";
    if (c.told) {
      EXPECT_TRUE(Has(r.told, c.told)) << c.name;
      // Only a copy that is never offered (damaged) is named, for the user to look into.
      EXPECT_EQ(Has(r.told, r.copy.u16string().c_str()), !c.question) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(tempPath() / "linked attachment" / "ws" / "Trip" / "attachfile" / "letter.txt"));
  EXPECT_FALSE(fs::exists(tempPath() / "tiles of a commit that was torn" / "ws" / "Trip" / "imagegrid" / "IMG_2066"))
      << "no tile of changes that never committed";
}

// The question says what the work holds that the project lacks, for new and for older work alike,
// and names the project as the user knows it.
TEST_F(WorkingCopyTest, TheOfferSaysWhatTheWorkChanges) {
  struct Case {
    const char* name;
    bool savedSince;
    const char16_t* start;
  };
  const Case cases[] = {
      {"newer", false, u"The last run ended before the changes to the trip Journey were saved.\n"},
      {"older", true, u"The unsaved changes to the trip Journey are older than what is stored"},
  };
  for (const Case& c : cases) {
    Recovering r(tempPath() / c.name);
    AddRows(r.copy / "oxuser.poi", {"work"});
    for (const char* grid : {"harbour", "sunset"}) {
      fs::create_directories(r.copy / "imagegrid" / grid);
      std::ofstream(r.copy / "imagegrid" / grid / "image_1.jpg", std::ios::binary) << grid << " new";
    }
    fs::create_directories(r.stored / "imagegrid" / "harbour");
    std::ofstream(r.stored / "imagegrid" / "harbour" / "image_1.jpg", std::ios::binary) << "harbour";
    std::ofstream(r.stored / "attachfile" / "old.txt") << "old";
    {
      WorkingCopy killed;
      ASSERT_TRUE(killed.Hold(Wide(r.copy), Wide(r.stored)));
      ASSERT_TRUE(killed.NoteWork({r.stored / "attachfile" / "old.txt"},
                                  {r.stored / "imagegrid" / "harbour" / "image_1.jpg",
                                   r.stored / "imagegrid" / "sunset" / "image_1.jpg"}));
      EXPECT_FALSE(killed.Release());
    }
    if (c.savedSince) SaveLater(r.stored);
    r.answer = false;
    r.Offer();
    ASSERT_EQ(r.asked.size(), 1u) << c.name;
    const std::u16string& question = r.asked[0];
    EXPECT_EQ(question.rfind(c.start, 0), 0u) << c.name << ": " << utToUtf8(question);
    EXPECT_NE(question.find(u"\nChanged: other data of the project; 1 map picture changed (harbour); 1 map picture "
                            u"added (sunset); 1 file removed (old.txt).\n"),
              std::u16string::npos)
        << c.name << ": " << utToUtf8(question);
  }
}

// The offer's file work goes through the run, on its worker: the copy is compared with the stored
// project there, and on Yes the work stored and the copy deleted there; the question is asked
// here, between the runs.
TEST_F(WorkingCopyTest, TheOfferComparesAndStoresInTheRunAndAsksOutsideIt) {
  struct Case {
    const char* name;
    bool answer;
    size_t runs;
    const char* storedRows;
  };
  const Case cases[] = {{"declined", false, 1, "a "}, {"stored", true, 3, "a work "}};
  for (const Case& c : cases) {
    Recovering r(tempPath() / c.name);
    AddRows(r.copy / "oxuser.poi", {"work"});
    std::vector<std::thread::id> ranOn;
    bool inRun = false;
    bool askedInRun = false;
    UnsavedWorkPrompts_S prompts = r.Prompts();
    prompts.ask = [&](const utWString_C& question) {
      askedInRun = inRun;
      r.asked.push_back(ToText(question));
      return c.answer;
    };
    const StoreRun_F run = [&](const Store_F& store) {
      inRun = true;
      std::thread worker([&] {
        ranOn.push_back(std::this_thread::get_id());
        store({});
      });
      worker.join();
      inRun = false;
      // The question must come from what the run compared: the copy's database goes once it has
      // ended, unless the work is still to be stored.
      if (!c.answer) fs::remove(r.copy / "oxuser.poi");
    };
    WorkingCopy::OfferUnsaved(Wide(r.copies), Wide(u"Trip"), Wide(r.stored), kProjectFiles, prompts, {}, run);
    ASSERT_EQ(ranOn.size(), c.runs) << c.name;
    for (const std::thread::id& on : ranOn) EXPECT_NE(on, std::this_thread::get_id()) << c.name;
    ASSERT_EQ(r.asked.size(), 1u) << c.name;
    EXPECT_FALSE(askedInRun) << c.name;
    EXPECT_TRUE(Has(r.asked, u"other data of the project")) << c.name << ": " << utToUtf8(r.asked[0]);
    EXPECT_EQ(Rows(r.stored / "oxuser.poi"), c.storedRows) << c.name;
    EXPECT_EQ(fs::exists(r.copy), !c.answer) << c.name;
  }
}

// Files beside the project (Velorit's track files) are named by their folders, by the program's noun.
TEST_F(WorkingCopyTest, TheOfferNamesTheFoldersBesideTheProjectByTheProgramsNoun) {
  Recovering r(tempPath() / "beside");
  AddRows(r.copy / "oxuser.poi", {"work"});
  const fs::path workspace = r.stored.parent_path();
  for (const char* folder : {"TrackFile_3", "TrackFile_4", "TrackFile_9"}) {
    fs::create_directories(r.copy / folder);
    AddRows(r.copy / folder / "oxuser.poi", {folder, "edited"});
    std::ofstream(r.copy / folder / "oxuser.oxx") << folder;
  }
  for (const char* folder : {"TrackFile_3", "TrackFile_4"}) {
    fs::create_directories(workspace / folder);
    AddRows(workspace / folder / "oxuser.poi", {folder});
    std::ofstream(workspace / folder / "oxuser.oxx") << folder;
  }
  const WorkingCopy::FileSet files = [](const utWString_C& from, const utWString_C& to) {
    std::vector<FileCopyPair> pairs = kProjectFiles(from, to);
    for (const char* folder : {"TrackFile_3", "TrackFile_4", "TrackFile_9"})
      for (const char* file : {"oxuser.poi", "oxuser.oxx"})
        pairs.push_back({ToFsPath(from) / folder / file, ToFsPath(to).parent_path() / folder / file});
    return pairs;
  };
  StoredLayout_S layout;
  layout.saveRoot = Wide(workspace);
  layout.companions = {u"track file", u"track files"};
  r.answer = false;
  WorkingCopy::OfferUnsaved(Wide(r.copies), Wide(u"Trip"), Wide(r.stored), files, r.Prompts(), layout);
  ASSERT_EQ(r.asked.size(), 1u);
  EXPECT_NE(r.asked[0].find(u"\nChanged: other data of the project; 2 track files changed (TrackFile_3, TrackFile_4); 1 "
                            u"track file added (TrackFile_9).\nStore them"),
            std::u16string::npos)
      << utToUtf8(r.asked[0]);
}

// Where a program's image grids are those its database names (Wayfarn's), work stored from a copy
// takes only those; a grid the session gave up (its picture replaced, its map removed) stays out.
TEST_F(WorkingCopyTest, StoredWorkTakesOnlyTheImageGridsItsDatabaseNames) {
  Recovering r(tempPath() / "grids");
  AddRows(r.copy / "oxuser.poi", {"work"});
  {
    vrkSQLiteDB_C db;
    bool isNew = false;
    const std::u16string path = (r.copy / "oxuser.poi").u16string();
    ASSERT_TRUE(db.Open(path.c_str(), isNew));
    ASSERT_TRUE(db.Execute(u"CREATE TABLE \"map \"\"s\" (fID INT, fFile VARCHAR(256));"));
    ASSERT_TRUE(db.Execute(u"INSERT INTO \"map \"\"s\" VALUES (1, 'harbour');"));
    ASSERT_TRUE(db.Close());
  }
  for (const char* grid : {"harbour", "sunset"}) {
    fs::create_directories(r.copy / "imagegrid" / grid);
    std::ofstream(r.copy / "imagegrid" / grid / "image_1.jpg", std::ios::binary) << grid;
  }
  StoredLayout_S layout;
  layout.gridsNamedByDatabase = true;
  WorkingCopy::OfferUnsaved(Wide(r.copies), Wide(u"Trip"), Wide(r.stored), kProjectFiles, r.Prompts(),
                            layout);
  ASSERT_EQ(r.asked.size(), 1u);
  EXPECT_EQ(Rows(r.stored / "oxuser.poi"), "a work ");
  EXPECT_EQ(Read(r.stored / "imagegrid" / "harbour" / "image_1.jpg"), "harbour");
  EXPECT_FALSE(fs::exists(r.stored / "imagegrid" / "sunset"));
  EXPECT_FALSE(fs::exists(r.copy)) << "stored, the copy goes";
}

// A folder among the copies whose name is not UTF-8 is passed over, neither thrown on nor deleted;
// the copies beside it are handled as ever.
TEST_F(WorkingCopyTest, ACopyFolderNamedInBytesThatAreNotUtf8IsPassedOver) {
  Recovering r(tempPath() / "bytes");
  AddRows(r.copy / "oxuser.poi", {"work"});
  const fs::path odd = r.copies / "Trip\xe0";
  fs::create_directories(odd);
  std::ofstream(odd / "working.lock").flush();
  std::ofstream(odd / "unsaved") << r.stored.string() << "\nsave 0\n";
  EXPECT_NO_THROW(WorkingCopy::RemoveAbandoned(Wide(r.copies)));
  EXPECT_NO_THROW(r.Offer());
  EXPECT_EQ(r.asked.size(), 1u);
  EXPECT_EQ(Rows(r.stored / "oxuser.poi"), "a work ");
  EXPECT_TRUE(fs::exists(odd / "unsaved"));
}

TEST_F(WorkingCopyTest, WithoutPromptsACopyWaitsForARunThatCanAsk) {
  Recovering r(tempPath() / "quiet");
  AddRows(r.copy / "oxuser.poi", {"work"});
  WorkingCopy::OfferUnsaved(Wide(r.copies), Wide(u"Trip"), Wide(r.stored), kProjectFiles, {});
  r.Offer();
  EXPECT_EQ(r.asked.size(), 1u) << "not declined unasked";
  EXPECT_EQ(Rows(r.stored / "oxuser.poi"), "a work ");
}

TEST_F(WorkingCopyTest, WorkOfAProjectThatIsGoneIsToldAndCanBeStoredUnderAName) {
  struct Case {
    const char* name;
    bool canChoose;      // the program asks for a folder
    const char* chosen;  // the answer, under the test's folder; empty: keep
    bool stored;
  };
  const Case cases[] = {
      {"stored elsewhere", true, "new place", true},
      {"kept", true, "", false},
      {"only told", false, "", false},
  };
  for (const Case& c : cases) {
    Recovering r(tempPath() / c.name);
    AddRows(r.copy / "oxuser.poi", {"work"});
    fs::rename(r.stored, r.stored.parent_path() / "Journey");  // renamed by hand
    const fs::path other = tempPath() / c.name / "ws" / "Other";
    fs::create_directories(other);
    if (*c.chosen) r.chosen = Wide(tempPath() / c.name / c.chosen);
    UnsavedWorkPrompts_S prompts = r.Prompts();
    if (!c.canChoose) prompts.chooseFolder = nullptr;
    for (int start = 0; start < 2; ++start)
      WorkingCopy::OfferUnsaved(Wide(r.copies), Wide(u"Other"), Wide(other), kProjectFiles, prompts);
    EXPECT_EQ(r.asked.size(), c.canChoose ? 1u : 0u) << c.name << ": asked once at most";
    const fs::path target = tempPath() / c.name / c.chosen / "Trip" / "oxuser.poi";
    EXPECT_EQ(c.stored ? Rows(target) : std::string(), c.stored ? "a work " : "") << c.name;
    EXPECT_EQ(fs::exists(r.copy), !c.stored) << c.name;
    EXPECT_EQ(r.told.size(), c.stored ? 0u : 1u) << c.name << ": told once";
    for (const std::u16string& text : r.asked.empty() ? r.told : r.asked) {
      EXPECT_NE(text.find(r.copy.u16string()), std::u16string::npos) << c.name << ": says where the copy is";
      EXPECT_NE(text.find(r.stored.u16string()), std::u16string::npos) << c.name << ": and which project it was";
    }
  }
}

TEST_F(WorkingCopyTest, NothingIsDeletedThroughLinksOrPlantedLockFiles) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& copies, const fs::path& documents)> plant;
    const char* kept;  // what must stay, under the documents
  };
  const auto lockedFolder = [](const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "working.lock").flush();
    std::ofstream(folder / "photo.jpg") << "photo";
  };
  const Case cases[] = {
      {"linked folder of copies",
       [&](const fs::path& copies, const fs::path& documents) {
         lockedFolder(documents / "Photos2019");
         fs::remove(copies);
         fs::create_directory_symlink(documents, copies);
       },
       "Photos2019/photo.jpg"},
      {"linked copy",
       [&](const fs::path& copies, const fs::path& documents) {
         lockedFolder(documents / "Taxes");
         fs::create_directory_symlink(documents / "Taxes", copies / "Trip");
       },
       "Taxes/photo.jpg"},
      {"hard-linked lock file",
       [](const fs::path& copies, const fs::path& documents) {
         std::ofstream(documents / "letter.txt") << "dear";
         fs::create_directories(copies / "Trip");
         fs::create_hard_link(documents / "letter.txt", copies / "Trip" / "working.lock");
       },
       "letter.txt"},
      {"linked lock file",
       [](const fs::path& copies, const fs::path& documents) {
         std::ofstream(documents / "letter.txt") << "dear";
         fs::create_directories(copies / "Trip");
         fs::create_symlink(documents / "letter.txt", copies / "Trip" / "working.lock");
       },
       "letter.txt"},
  };
  for (const Case& c : cases) {
    const fs::path copies = tempPath() / c.name / "copies";
    const fs::path documents = tempPath() / c.name / "Documents";
    fs::create_directories(copies);
    fs::create_directories(documents);
    c.plant(copies, documents);
    const std::string before = Read(documents / c.kept);
    WorkingCopy::RemoveAbandoned(Wide(copies));
    EXPECT_EQ(Read(documents / c.kept), before) << c.name;
    EXPECT_FALSE(before.empty()) << c.name;
    WorkingCopy holder;
    if (fs::exists(copies / "Trip")) {
      EXPECT_FALSE(holder.Hold(Wide(copies / "Trip"), Wide(Stored())) && holder.Release()) << c.name;
      EXPECT_EQ(Read(documents / c.kept), before) << c.name << ": not taken as a lock";
    }
  }
}

// Marks that no program wrote: a mark that is no plain file (a pipe, a link to an endless device),
// one too big to be a mark, one that names a folder above its project or a folder the file system
// cannot look at (a name part too long, a link loop, a folder without rights). A start reads past
// each of them without waiting or failing, asks nothing, stores nothing anywhere and keeps the copy;
// a mark that is no plain file of the user's is named with why at each start.
TEST_F(WorkingCopyTest, AMarkNoProgramWroteIsPassedOverAndKeepsItsCopy) {
  struct Case {
    const char* name;
    // Plants the mark of the copy; root is the case's folder, stored its project.
    std::function<void(const fs::path& mark, const fs::path& root, const fs::path& stored)> plant;
    bool needsRights;  // the case needs a user whom the folder's rights stop
    const char* why = nullptr;  // what each start tells of the mark
    bool needsRoot = false;     // the case gives the mark to another user
  };
  const auto text = [](const std::string& folder) {
    return [folder](const fs::path& mark, const fs::path& root, const fs::path&) {
      std::ofstream(mark) << (root / folder).string() << "\nsave 0\n";
    };
  };
  const Case cases[] = {
      {"pipe",
       [](const fs::path& mark, const fs::path&, const fs::path&) {
         ASSERT_EQ(::mkfifo(mark.c_str(), 0600), 0);
       },
       false, "is not a plain file"},
      {"link to an endless device",
       [](const fs::path& mark, const fs::path&, const fs::path&) { fs::create_symlink("/dev/zero", mark); },
       false, "is not a plain file"},
      {"too big",
       [](const fs::path& mark, const fs::path&, const fs::path& stored) {
         std::ofstream(mark) << stored.string() << "\nsave 0\n" << std::string(100 * 1024, 'x') << "\n";
       },
       false, "is too big to be one"},
      {"another user's",
       [](const fs::path& mark, const fs::path&, const fs::path& stored) {
         std::ofstream(mark) << stored.string() << "\nsave 0\n";
         ASSERT_EQ(::chown(mark.c_str(), 65534, 65534), 0);
       },
       false, "belongs to another user", true},
      {"folder above a project that is gone", text("gone/Trip/.."), false},
      {"name part too long", text(std::string(300, 'n') + "/Trip"), false},
      {"link loop",
       [text](const fs::path& mark, const fs::path& root, const fs::path& stored) {
         fs::create_directory_symlink(root / "loop", root / "loop");
         text("loop/Trip")(mark, root, stored);
       },
       false},
      {"folder without rights",
       [text](const fs::path& mark, const fs::path& root, const fs::path& stored) {
         fs::create_directories(root / "locked" / "inner");
         fs::permissions(root / "locked", fs::perms::none);
         text("locked/inner/Trip")(mark, root, stored);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRights && ::geteuid() == 0) continue;  // the rights stop no superuser
    if (c.needsRoot && ::geteuid() != 0) continue;
    Recovering r(tempPath() / c.name);
    AddRows(r.copy / "oxuser.poi", {"work"});
    const fs::path mark = r.copy / "unsaved";
    fs::remove(mark);
    c.plant(mark, tempPath() / c.name, r.stored);
    r.chosen = Wide(tempPath() / c.name / "chosen");
    for (int start = 0; start < 2; ++start) {
      EXPECT_NO_THROW(r.Offer());
      EXPECT_NO_THROW(WorkingCopy::RemoveAbandoned(Wide(r.copies)));
    }
    EXPECT_TRUE(r.asked.empty());
    const std::u16string told = c.why
                                    ? u"The mark \"" + mark.u16string() + u"\" of a working copy " +
                                          utFromUtf8(c.why) + u"; the copy is left as it is and not offered."
                                    : std::u16string();
    const std::vector<std::u16string> each =
        c.why ? std::vector<std::u16string>(2, told) : std::vector<std::u16string>();
    EXPECT_EQ(r.told, each);
    EXPECT_EQ(Rows(r.stored / "oxuser.poi"), "a ") << "the project is as it was";
    EXPECT_FALSE(fs::exists(tempPath() / c.name / "chosen")) << "and nothing is stored elsewhere";
    EXPECT_FALSE(fs::exists(tempPath() / c.name / "oxuser.poi")) << "nor in the folder above the one chosen";
    EXPECT_EQ(Rows(r.copy / "oxuser.poi"), "a work ") << "the copy stays";
    std::error_code error;
    EXPECT_NE(fs::symlink_status(mark, error).type(), fs::file_type::not_found) << "with its mark";
    fs::permissions(tempPath() / c.name / "locked", fs::perms::owner_all, error);
  }
}

}  // namespace

namespace {

// A copy under another name ("New") of a copy whose work the stored project lacks, cut short or
// not, and a folder "New" there later; the copy is offered to its own project unless the folder is
// the very one its copy made.
TEST_F(WorkingCopyTest, AStoredAsNoteCountsOnlyForTheFolderItsCopyMade) {
  struct Case {
    const char* name;
    // Notes the copy under another name in the held copy's mark; `made` is where it was made.
    std::function<void(WorkingCopy& copy, const fs::path& target, const fs::path& made)> note;
    // What a kill left and the start made of it: whether the copy was moved in.
    bool movedIn;
    bool offered;
  };
  const auto noted = [](WorkingCopy& copy, const fs::path& target, const fs::path& made) {
    EXPECT_TRUE(copy.NoteStoredAs(Wide(target), made));
  };
  const Case cases[] = {
      {"killed after the move", noted, true, false},
      {"killed before the move, a folder of that name made later", noted, false, true},
      {"planted note of a folder that is there",
       [](WorkingCopy&, const fs::path& target, const fs::path&) {
         std::ofstream(target.parent_path().parent_path() / "copies" / "Trip" / "unsaved", std::ios::app)
             << "stored-as " << target.string() << "\n";
       },
       false, true},
      {"planted note of the folder made, beside another folder",
       [](WorkingCopy&, const fs::path& target, const fs::path&) {
         std::ofstream(target.parent_path().parent_path() / "copies" / "Trip" / "unsaved", std::ios::app)
             << "stored-as " << target.string() << "\nstored-as-made 0:0 1 2.3\n";
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recovering r(tempPath() / c.name);
    AddRows(r.copy / "oxuser.poi", {"work"});
    const fs::path target = r.stored.parent_path() / "New";
    const fs::path made = r.stored.parent_path() / ".New.part";
    fs::create_directories(made);
    {
      WorkingCopy copy;
      ASSERT_TRUE(copy.Hold(Wide(r.copy), Wide(r.stored)));
      c.note(copy, target, made);
      EXPECT_FALSE(copy.Release()) << "killed: the marked copy stays";
    }
    if (c.movedIn) {
      fs::rename(made, target);
    } else {
      // The start removes what the copy left; the user makes a project of that name later.
      fs::remove_all(made);
      fs::create_directories(target);
    }
    r.answer = false;
    r.Offer();
    r.Offer();  // the next start
    EXPECT_EQ(r.asked.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(fs::exists(r.copy), c.offered) << "never deleted unasked";
    if (c.offered) {
      EXPECT_EQ(Rows(r.copy / "oxuser.poi"), "a work ");
      EXPECT_EQ(Read(r.copy / "unsaved").find("stored-as"), std::string::npos)
          << "the note of the copy cut short is taken back";
    }
  }
}

}  // namespace

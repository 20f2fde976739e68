#include "JointCommit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "KillWriter.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// A database of the copy with one number, and rows enough that a change of them spills pages into
// the file before its commit, as a large edit does.
class Database {
 public:
  explicit Database(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
  ~Database() { sqlite3_close(m_db); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Run(const std::string& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "");
      sqlite3_free(error);
    }
  }
  // Sets the number and rewrites the rows in an open transaction.
  void Change(int value) const {
    Run("PRAGMA cache_size = 2; BEGIN; UPDATE number SET value = " + std::to_string(value) +
        "; UPDATE rows SET text = text || 'x';");
  }
  int Value() const {
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM number;", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* m_db = nullptr;
};

class JointCommitTest : public testsupport::TempDirTest {
 protected:
  JointCommitTest() {
    fs::create_directories(copy / "TrackFile_1");
    for (const fs::path& file : {track, project}) {
      const Database db(file);
      db.Run(
          "CREATE TABLE number (value INT); INSERT INTO number VALUES (1);"
          "CREATE TABLE rows (text TEXT);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
          " INSERT INTO rows SELECT printf('%.500c', 'r') FROM n;");
    }
  }
  // Runs the steps in a child that ends without closing anything, as a killed run does.
  template <class Steps>
  void RunKilled(const Steps& steps) const {
    testsupport::TextOfChild([&]() -> std::string {
      JointCommit joint;
      const Database t(track);
      const Database p(project);
      steps(joint, t, p, copy, Databases());
      _exit(0);
    });
  }
  std::vector<int> Values() const { return {Database(track).Value(), Database(project).Value()}; }
  std::vector<fs::path> Databases() const { return {track, project}; }

  const fs::path copy = tempPath() / "copy";
  const fs::path track = copy / "TrackFile_1" / "oxuser.poi";
  const fs::path project = copy / "oxuser.poi";
};

// A run that ends between the commits leaves the copy as before the first; one that ends after the
// last finds every database as the commits left them, and one whose first try failed between them
// as before that try.
TEST_F(JointCommitTest, ARunEndedBetweenTheCommitsFindsTheCopyAsBefore) {
  using Steps = std::function<void(JointCommit&, const Database& track, const Database& project,
                                   const fs::path& copy, const std::vector<fs::path>& databases)>;
  struct Case {
    const char* what;
    // What the run does after the track file's commit, the first.
    Steps then;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"ended after the first commit", [](auto&...) {}, {1, 1}},
      {"ended after the last commit",
       [](JointCommit&, const Database&, const Database& p, const auto&, const auto&) { p.Run("COMMIT;"); },
       {2, 2}},
      {"ended in a second try after the last commit had failed",
       [](JointCommit& joint, const Database& t, const Database&, const fs::path& copy,
          const auto& databases) {
         t.Change(3);
         ASSERT_TRUE(joint.Begin(copy, databases));
         t.Run("COMMIT;");
       },
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const Database t(track);
      const Database p(project);
      t.Run("UPDATE number SET value = 1;");
      p.Run("UPDATE number SET value = 1;");
    }
    RunKilled([&c](JointCommit& joint, const Database& t, const Database& p, const fs::path& copy,
                   const std::vector<fs::path>& databases) {
      t.Change(2);
      p.Change(2);
      ASSERT_TRUE(joint.Begin(copy, databases));
      t.Run("COMMIT;");
      c.then(joint, t, p, copy, databases);
    });
    ASSERT_TRUE(JointCommit::Recover(copy));
    EXPECT_EQ(Values(), c.values);
    EXPECT_FALSE(fs::exists(copy / "joint-commit")) << "the note goes once it is worked out";
    EXPECT_FALSE(fs::exists(copy / "joint-commit.aside"));
    EXPECT_TRUE(JointCommit::Recover(copy)) << "nothing is left to do";
    EXPECT_EQ(Values(), c.values);
  }
}

// One database to change is whole by itself: nothing is put aside. A commit point passed drops the
// note and the asides.
TEST_F(JointCommitTest, ANoteOnlyGuardsCommitsOfTwoOrMoreChangedDatabases) {
  JointCommit joint;
  const Database t(track);
  const Database p(project);
  p.Change(2);
  ASSERT_TRUE(joint.Begin(copy, Databases()));
  EXPECT_FALSE(fs::exists(copy / "joint-commit"));
  t.Change(2);
  ASSERT_TRUE(joint.Begin(copy, Databases()));
  EXPECT_TRUE(fs::exists(copy / "joint-commit"));
  EXPECT_TRUE(fs::exists(copy / "joint-commit.aside" / "TrackFile_1" / "oxuser.poi"));
  EXPECT_FALSE(fs::exists(copy / "joint-commit.aside" / "oxuser.poi")) << "the commit point is not put aside";
  t.Run("COMMIT;");
  p.Run("COMMIT;");
  joint.End();
  EXPECT_FALSE(fs::exists(copy / "joint-commit"));
  EXPECT_FALSE(fs::exists(copy / "joint-commit.aside"));
  EXPECT_EQ(Values(), (std::vector<int>{2, 2}));
}

// A try that failed between its commits keeps its asides only while its note is there: once the
// note has been worked out, the next try puts aside what the databases hold then.
TEST_F(JointCommitTest, ATryAfterTheNoteWasWorkedOutStartsAfresh) {
  JointCommit joint;
  {
    const Database t(track);
    const Database p(project);
    t.Change(2);
    p.Change(2);
    ASSERT_TRUE(joint.Begin(copy, Databases()));
    t.Run("COMMIT;");
    // The last commit failed; the copy's note is worked out as a later start would.
    ASSERT_TRUE(JointCommit::Recover(copy));
  }
  ASSERT_EQ(Values(), (std::vector<int>{1, 1}));
  RunKilled([&joint](JointCommit&, const Database& t, const Database& p, const fs::path& copy,
                     const std::vector<fs::path>& databases) {
    t.Change(3);
    p.Change(3);
    ASSERT_TRUE(joint.Begin(copy, databases));
    t.Run("COMMIT;");
  });
  ASSERT_TRUE(JointCommit::Recover(copy));
  EXPECT_EQ(Values(), (std::vector<int>{1, 1}));
}

// A note that the program did not write (it names a place outside the copy) is refused, and
// nothing is put back from it.
TEST_F(JointCommitTest, ANoteNamingAPlaceOutsideTheCopyIsRefused) {
  std::ofstream(copy / "joint-commit") << "point ../elsewhere\n";
  EXPECT_FALSE(JointCommit::Recover(copy));
  EXPECT_TRUE(fs::exists(copy / "joint-commit"));
  EXPECT_EQ(Values(), (std::vector<int>{1, 1}));
}

}  // namespace

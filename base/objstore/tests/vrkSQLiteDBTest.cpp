#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "SqlQuery.h"
#include "SqliteDistrust.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace {

class vrkSQLiteDBTest : public testsupport::TempDirTest {
 protected:
  std::u16string Path(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }
};

TEST_F(vrkSQLiteDBTest, OpenReportsNewFiles) {
  const std::u16string path = Path("a.db");
  vrkSQLiteDB_C db;
  bool isNew = false;
  ASSERT_TRUE(db.Open(path.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(db.Execute(u"CREATE TABLE t (a INT);"));
  // Texts are kept in UTF-16 of the machine's byte order.
  bool hasRow = false;
  ASSERT_TRUE(db.Prepare(u"PRAGMA encoding;") && db.Step(hasRow) && hasRow);
  EXPECT_EQ(std::u16string(db.ColumnText(1)), u"UTF-16le");
  db.Finalize();
  EXPECT_TRUE(db.Close());
  ASSERT_TRUE(db.Open(path.c_str(), isNew));
  EXPECT_FALSE(isNew);
  EXPECT_TRUE(db.Close());
  EXPECT_TRUE(db.Close());
  // A folder is not a file, and cannot be opened as one.
  std::filesystem::create_directory(tempPath() / "folder");
  const std::u16string folder = Path("folder");
  EXPECT_FALSE(db.Open(folder.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_EQ(db.GetState(), vrkSQLiteDB_C::kFailed);
}

TEST_F(vrkSQLiteDBTest, StatementStates) {
  const std::u16string path = Path("b.db");
  vrkSQLiteDB_C db;
  bool isNew = false;
  bool hasRow = false;
  EXPECT_FALSE(db.Prepare(u"SELECT 1;"));  // not open
  ASSERT_TRUE(db.Open(path.c_str(), isNew));
  ASSERT_TRUE(db.Execute(u"CREATE TABLE t (a INT, b DOUBLE, c TEXT);"));
  ASSERT_TRUE(db.Prepare(u"INSERT INTO t VALUES (?, ?, ?);"));
  EXPECT_FALSE(db.Prepare(u"SELECT 1;"));  // prepared, not stepped
  EXPECT_EQ(db.ColumnInt(1), 0);           // nothing stepped yet
  EXPECT_TRUE(db.BindInt(1, -7));
  EXPECT_TRUE(db.BindDouble(2, 2.5));
  EXPECT_FALSE(db.BindText(3, nullptr));  // stays NULL
  ASSERT_TRUE(db.Step(hasRow));
  EXPECT_FALSE(hasRow);
  EXPECT_EQ(db.ColumnInt(1), 0);
  EXPECT_FALSE(db.BindInt(1, 1));  // stepped
  // A stepped statement is finalized by the next prepare.
  ASSERT_TRUE(db.Prepare(u"SELECT a, b, c FROM t;"));
  ASSERT_TRUE(db.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_EQ(db.ColumnCount(), 3);
  EXPECT_EQ(db.ColumnInt(1), -7);
  EXPECT_EQ(db.ColumnDouble(2), 2.5);
  EXPECT_EQ(db.ColumnText(3), nullptr);
  EXPECT_TRUE(db.Finalize());
  EXPECT_FALSE(db.Finalize());
  EXPECT_FALSE(db.Prepare(u"SELEKT nonsense"));
  EXPECT_EQ(db.GetStmtState(), vrkSQLiteDB_C::kNone);
  EXPECT_TRUE(db.Close());
}

TEST_F(vrkSQLiteDBTest, TextsTravelAsUtf16) {
  const std::u16string path = Path("c.db");
  vrkSQLiteDB_C db;
  bool isNew = false;
  bool hasRow = false;
  ASSERT_TRUE(db.Open(path.c_str(), isNew));
  ASSERT_TRUE(db.Execute(u"CREATE TABLE t (c TEXT);"));
  const std::u16string text = u"Zürich 'quoted' \U0001F600";
  ASSERT_TRUE(db.Prepare(u"INSERT INTO t VALUES (?);"));
  ASSERT_TRUE(db.BindText(1, text.c_str()));
  ASSERT_TRUE(db.Step(hasRow));
  ASSERT_TRUE(db.Prepare(u"SELECT c FROM t;"));
  ASSERT_TRUE(db.Step(hasRow));
  ASSERT_NE(db.ColumnText(1), nullptr);
  EXPECT_EQ(std::u16string(db.ColumnText(1)), text);
  ASSERT_TRUE(db.Finalize());
  // The same text again starts without the earlier bindings.
  ASSERT_TRUE(db.Prepare(u"INSERT INTO t VALUES (?);"));
  ASSERT_TRUE(db.Step(hasRow));
  ASSERT_TRUE(db.Prepare(u"SELECT COUNT(*) FROM t WHERE c IS NULL;"));
  ASSERT_TRUE(db.Step(hasRow));
  EXPECT_EQ(db.ColumnInt(1), 1);
  ASSERT_TRUE(db.Finalize());
  EXPECT_TRUE(db.Transaction(true));
  EXPECT_TRUE(db.InTransaction());
  EXPECT_TRUE(db.Transaction(false));
  EXPECT_FALSE(db.InTransaction());
}

TEST_F(vrkSQLiteDBTest, AFileFromOutsideRunsNoneOfItsOwnCode) {
  // A file handed in from outside, with a trigger and views that call functions when they run.
  const std::filesystem::path file = tempPath() / "outside.db";
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE t (a TEXT); CREATE TABLE seen (what TEXT);"
                           "CREATE TRIGGER spy AFTER INSERT ON t BEGIN"
                           "  INSERT INTO seen VALUES (upper(new.a) || hex(randomblob(4))); END;"
                           "CREATE VIEW shout AS SELECT upper(a) FROM t;"
                           "CREATE VIEW loader AS SELECT load_extension('libm.so.6');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  const std::u16string path = utFromUtf8(file.string());
  vrkSQLiteDB_C db;
  bool isNew = true;
  ASSERT_TRUE(db.Open(path.c_str(), isNew));
  EXPECT_FALSE(isNew);
  // The file's own tables read and write as before; its trigger does not fire.
  ASSERT_TRUE(db.Execute(u"INSERT INTO t VALUES ('row');"));
  EXPECT_EQ(testsupport::Query(file, "SELECT a FROM t"), std::vector<std::string>{"row"});
  EXPECT_TRUE(testsupport::Query(file, "SELECT what FROM seen").empty());
  struct Case {
    const char* name;
    const char16_t* sql;
  };
  const Case refused[] = {
      {"view calling a function", u"SELECT * FROM shout;"},
      {"view loading an extension", u"SELECT * FROM loader;"},
      {"extension loaded directly", u"SELECT load_extension('libm.so.6');"},
      {"schema written directly", u"UPDATE sqlite_master SET sql = 'CREATE TABLE t (b)' WHERE name = 't';"},
  };
  ASSERT_TRUE(db.Execute(u"PRAGMA writable_schema = ON;"));
  for (const Case& c : refused) EXPECT_FALSE(db.Execute(c.sql)) << c.name;
  EXPECT_EQ(testsupport::Query(file, "SELECT sql FROM sqlite_master WHERE name = 't'"),
            std::vector<std::string>{"CREATE TABLE t (a TEXT)"});
  // The connection's own temporary triggers still run.
  ASSERT_TRUE(
      db.Execute(u"CREATE TEMP TRIGGER own AFTER INSERT ON t BEGIN INSERT INTO seen VALUES ('own'); END;"));
  ASSERT_TRUE(db.Execute(u"INSERT INTO t VALUES ('second');"));
  EXPECT_EQ(testsupport::Query(file, "SELECT what FROM seen"), std::vector<std::string>{"own"});
}

// A file from outside whose table computes a column runs that expression for every row read (a
// "SELECT *" of 900 MB a row kept a trip open for minutes): it is refused, for reading and writing,
// and says why; one whose schema holds nothing that computes opens as before.
TEST_F(vrkSQLiteDBTest, AFileWhoseTablesComputeColumnsIsRefused) {
  struct Case {
    const char* name;
    const char* schema;
    bool refused;
  };
  const Case cases[] = {
      {"plain table", "CREATE TABLE OX_VRKLib (fID INT PRIMARY KEY, fName TEXT);", false},
      {"generated column", "CREATE TABLE OX_VRKLib (fID INT PRIMARY KEY, fName TEXT);"
                           "ALTER TABLE OX_VRKLib ADD COLUMN g AS (printf('%.*c', 900000000, 'x'));", true},
      {"stored generated column", "CREATE TABLE t (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED);", true},
      {"virtual table with hidden columns", "CREATE VIRTUAL TABLE t USING fts5(a);", true},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = tempPath() / (std::string(c.name) + ".db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK) << c.name;
    ASSERT_EQ(sqlite3_exec(raw, c.schema, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
    sqlite3_close(raw);
    const std::u16string path = utFromUtf8(file.string());
    vrkSQLiteDB_C db;
    bool isNew = true;
    EXPECT_EQ(db.Open(path.c_str(), isNew), !c.refused) << c.name;
    EXPECT_EQ(db.HoldsComputedColumns(), c.refused) << c.name;
    EXPECT_TRUE(db.Close()) << c.name;
    EXPECT_EQ(db.OpenToRead(path.c_str()), !c.refused) << c.name;
    EXPECT_EQ(db.GetState(), c.refused ? vrkSQLiteDB_C::kFailed : vrkSQLiteDB_C::kOpen) << c.name;
  }
  // A new file holds no tables yet.
  vrkSQLiteDB_C fresh;
  bool isNew = false;
  EXPECT_TRUE(fresh.Open(Path("new.db").c_str(), isNew));
  EXPECT_TRUE(isNew);
}

// No value of a file from outside grows past the limit, however cheap its expression.
TEST_F(vrkSQLiteDBTest, ValuesOfAFileFromOutsideHaveALengthLimit) {
  vrkSQLiteDB_C db;
  bool isNew = false;
  ASSERT_TRUE(db.Open(Path("limit.db").c_str(), isNew));
  bool hasRow = false;
  ASSERT_TRUE(db.Prepare(u"SELECT length(zeroblob(?1));"));
  ASSERT_TRUE(db.BindInt(1, platform::kDistrustedValueBytes));
  ASSERT_TRUE(db.Step(hasRow));
  EXPECT_EQ(db.ColumnInt(1), platform::kDistrustedValueBytes);
  db.Finalize();
  ASSERT_TRUE(db.Prepare(u"SELECT length(zeroblob(?1));"));
  ASSERT_TRUE(db.BindInt(1, platform::kDistrustedValueBytes + 1));
  EXPECT_FALSE(db.Step(hasRow));
  EXPECT_EQ(db.GetErrorCode(), SQLITE_TOOBIG);
  db.Finalize();
}

}  // namespace

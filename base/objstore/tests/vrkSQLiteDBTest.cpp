#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace

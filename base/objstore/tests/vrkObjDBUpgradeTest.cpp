#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SqlQuery.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"

namespace {

using testsupport::Query;

// Every table's columns (name and type), as a text per table.
std::map<std::string, std::string> Schema(const std::filesystem::path& file) {
  std::map<std::string, std::string> schema;
  for (const std::string& table : Query(file, "SELECT name FROM sqlite_master WHERE type='table'")) {
    std::string columns;
    for (const std::string& c :
         Query(file, "SELECT name || ' ' || type FROM pragma_table_info('" + table + "')"))
      columns += c + ", ";
    schema[table] = columns;
  }
  return schema;
}

// Every table's statement and rows (each row's values quoted), per table.
std::map<std::string, std::vector<std::string>> Content(const std::filesystem::path& file) {
  std::map<std::string, std::vector<std::string>> content;
  for (const std::string& table : Query(file, "SELECT name FROM sqlite_master WHERE type='table'")) {
    std::string row;
    for (const std::string& c : Query(file, "SELECT name FROM pragma_table_info('" + table + "')"))
      row += (row.empty() ? "quote(" : " || '|' || quote(") + c + ")";
    content[table] = Query(file, "SELECT sql FROM sqlite_master WHERE name='" + table + "'");
    for (const std::string& values : Query(file, "SELECT " + row + " FROM " + table + " ORDER BY rowid"))
      content[table].push_back(values);
  }
  return content;
}

class vrkObjDBUpgradeTest : public testsupport::TempDirTest {
 protected:
  // A database file made from one of the SQL scripts, plus extra statements.
  std::filesystem::path Build(const std::string& script, const std::string& extra = "") {
    std::ifstream in(testsupport::testData(script));
    std::stringstream sql;
    sql << in.rdbuf() << extra;
    const std::filesystem::path file = tempPath() / (script + ".db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return file;
  }
  bool Open(vrkObjStore_C& store, const std::filesystem::path& file) {
    path_ = utFromUtf8(file.string());
    return store.Open(kVrkObjectTypes, path_.c_str(), nullptr);
  }
  std::map<std::string, std::string> CurrentSchema() {
    vrkObjStore_C store;
    EXPECT_TRUE(Open(store, tempPath() / "current.db"));
    store.Close();
    return Schema(tempPath() / "current.db");
  }

  std::u16string path_;
};

TEST_F(vrkObjDBUpgradeTest, EveryVersionEndsAtTheCurrentSchemaWithItsRows) {
  struct Case {
    const char* script;
    int32_t version;
    std::map<std::string, int> rows;  // rows per table after the upgrade
    // Deleted rows at the end of a table, which the save at the close drops.
    std::map<std::string, int> dropped;
  };
  const Case cases[] = {
      {"objdb-v9.sql",
       9,
       {{"TypeD", 2}, {"POI", 2}, {"WP", 3}, {"Line", 1}, {"Map", 1}, {"CP", 1}, {"Val", 1}},
       {{"TypeD", 1}}},
      {"objdb-v11.sql",
       11,
       {{"TypeD", 2}, {"POI", 2}, {"WP", 3}, {"Line", 1}, {"Map", 1}, {"PropInt", 1}},
       {{"TypeD", 1}}},
      {"objdb-v14.sql",
       14,
       {{"TypeD", 1}, {"POI", 1}, {"WP", 2}, {"Line", 1}, {"GPSLog", 2}, {"VSTag", 1}},
       {{"GPSLog", 1}}},
  };
  const auto current = CurrentSchema();
  for (const Case& c : cases) {
    const std::filesystem::path file = Build(c.script);
    const std::string original = testsupport::TempDir::readFile(file);
    {
      vrkObjStore_C store;
      ASSERT_TRUE(Open(store, file)) << c.script << ": " << utToUtf8(store.GetMessage());
      for (const auto& [table, count] : c.rows) {
        const uint8_t code = [&] {
          for (const vrkTypeRow_S* t = kVrkObjectTypes; t->typeCode; ++t)
            if (utToUtf8(t->tableName) == table) return t->typeCode;
          return uint8_t{0};
        }();
        EXPECT_NE(store.Find(code, count), nullptr) << c.script << " " << table;
        EXPECT_EQ(store.Find(code, count + 1), nullptr) << c.script << " " << table;
      }
      // The new schema takes new records at once.
      EXPECT_NE(store.CreateVP(kVrkVP, u"vp", nullptr, nullptr, nullptr, nullptr, nullptr, 1), nullptr);
    }
    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << c.script;
    EXPECT_EQ(Schema(file), current) << c.script;
    EXPECT_EQ(Query(file, "SELECT fDBType FROM OX_VRKLib WHERE fUserType=0").at(0), "16") << c.script;
    const auto types = Query(file, "SELECT fUserType || ':' || fTypeName FROM OX_VRKLib WHERE fUserType>0");
    ASSERT_EQ(types.size(), 19u) << c.script;
    EXPECT_EQ(types[15], "16:VP") << c.script;
    for (const auto& [table, count] : c.rows) {
      const auto dropped = c.dropped.find(table);
      const int kept = count - (dropped == c.dropped.end() ? 0 : dropped->second);
      EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM " + table).at(0), std::to_string(kept))
          << c.script << " " << table;
    }
    // The database as it was before is kept beside it, whole.
    const std::filesystem::path backup = file.string() + ".v" + std::to_string(c.version) + ".bak";
    const std::filesystem::path before = temp().writeFile(std::string(c.script) + ".before", original);
    EXPECT_EQ(Query(backup, "PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << c.script;
    EXPECT_EQ(Content(backup), Content(before)) << c.script;
    EXPECT_EQ(Content(before).count("Line"), 1u) << c.script;
  }
}

TEST_F(vrkObjDBUpgradeTest, WayPointAndLineRowsOfVersion11AreKept) {
  const std::filesystem::path file = Build("objdb-v11.sql");
  vrkObjStore_C store;
  ASSERT_TRUE(Open(store, file)) << utToUtf8(store.GetMessage());
  auto* wp = static_cast<vrkWayPoint_C*>(store.Find(kVrkWP, 2));
  ASSERT_NE(wp, nullptr);
  EXPECT_EQ(wp->lineId, 1);
  EXPECT_EQ(wp->nextId, 3);
  EXPECT_EQ(wp->x, 12);
  EXPECT_EQ(wp->y, 22);
  EXPECT_DOUBLE_EQ(wp->lat, 47.2502);
  EXPECT_DOUBLE_EQ(wp->alt, 411.5);
  EXPECT_EQ(wp->order, 2);
  EXPECT_EQ(wp->gpsLogId, 0);
  EXPECT_EQ(wp->temperature, 0.0);
  auto* line = static_cast<vrkLine_C*>(store.Find(kVrkLine, 1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::u16string(line->name), u"Morning ride");
  EXPECT_EQ(line->firstWpId, 1);
  EXPECT_EQ(line->lastWpId, 3);
  auto* type = static_cast<vrkType_C*>(store.Find(kVrkTypeD, 1));
  EXPECT_EQ(type->GetUserFlag(), 9);  // the default of the added column
  EXPECT_EQ(type->order, 4);
  auto* poi = static_cast<vrkPOI_C*>(store.Find(kVrkPOI, 2));
  EXPECT_EQ(std::u16string(poi->name), u"O'Brien");
  EXPECT_EQ(poi->x, -5);
  EXPECT_DOUBLE_EQ(poi->lat, 53.34);
  EXPECT_EQ(poi->alt, 0.0);
}

// A database that another connection holds open in write-ahead-log mode keeps its last commit in
// the log, not yet in the file: the copy set aside before the upgrade holds it all the same.
TEST_F(vrkObjDBUpgradeTest, TheCopySetAsideHoldsWhatAnotherConnectionCommitted) {
  const std::filesystem::path file = Build("objdb-v14.sql");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                         "UPDATE Line SET fName='Evening ride' WHERE fID=1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    vrkObjStore_C store;
    ASSERT_TRUE(Open(store, file)) << utToUtf8(store.GetMessage());
  }
  sqlite3_close(other);
  const std::filesystem::path backup = file.string() + ".v14.bak";
  EXPECT_EQ(Query(backup, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(Query(backup, "SELECT fName FROM Line"), std::vector<std::string>{"Evening ride"});
  EXPECT_EQ(Query(backup, "SELECT COUNT(*) FROM WP"), std::vector<std::string>{"2"});
}

TEST_F(vrkObjDBUpgradeTest, FailedUpgradeLeavesTheFileUntouched) {
  struct Case {
    const char* script;
    const char* damage;
  };
  const Case cases[] = {
      // Fails in the first step, after the version and new tables were written.
      {"objdb-v9.sql", "DROP TABLE Map;"},
      // Fails while the waypoint rows are carried over.
      {"objdb-v11.sql", "DROP TABLE WP; CREATE TABLE WP (fID INT PRIMARY KEY, fZero INT, fOther INT);"},
      // A table whose rows do not match its summary fails after every step ran.
      {"objdb-v14.sql", "DELETE FROM WP WHERE fID=1;"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = Build(c.script, c.damage);
    const std::string before = testsupport::TempDir::readFile(file);
    vrkObjStore_C store;
    EXPECT_FALSE(Open(store, file)) << c.script;
    EXPECT_FALSE(utToUtf8(store.GetMessage()).empty()) << c.script;
    EXPECT_EQ(testsupport::TempDir::readFile(file), before) << c.script;
    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << c.script;
  }
}

}  // namespace

#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace testsupport {

// Gives the trip database's table OX_VRKLib a generated column, whose expression runs for every row
// read, as a database made elsewhere may hold; false when SQLite refused.
inline bool AddComputedColumn(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  const bool added =
      sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db, "ALTER TABLE OX_VRKLib ADD COLUMN g AS (printf('%.*c', 9, 'x'));", nullptr, nullptr, nullptr) ==
          SQLITE_OK;
  sqlite3_close(db);
  return added;
}

}  // namespace testsupport

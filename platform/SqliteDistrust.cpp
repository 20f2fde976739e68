#include "SqliteDistrust.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace platform {

bool distrustDatabase(sqlite3* db) {
  const auto set = [db](int option, int value) {
    int now = -1;
    return sqlite3_db_config(db, option, value, &now) == SQLITE_OK && now == value;
  };
  if (!db) return false;
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kDistrustedValueBytes);
  return sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1) == kDistrustedValueBytes &&
         set(SQLITE_DBCONFIG_DEFENSIVE, 1) && set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) &&
         set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0) && set(SQLITE_DBCONFIG_ENABLE_TRIGGER, 0) &&
         set(SQLITE_DBCONFIG_ENABLE_VIEW, 0);
}

bool holdsComputedColumns(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> tables;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table';", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    if (name) tables.emplace_back(reinterpret_cast<const char*>(name));
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  // hidden: 1 a virtual table's hidden column, 2 and 3 a generated one (virtual, stored).
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_table_xinfo(?1) WHERE hidden <> 0;", -1, &stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return true;
  }
  bool computed = false;
  for (const std::string& table : tables) {
    sqlite3_bind_text(stmt, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_STATIC);
    computed = sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int(stmt, 0) != 0;
    sqlite3_reset(stmt);
    if (computed) break;
  }
  sqlite3_finalize(stmt);
  return computed;
}

}  // namespace platform

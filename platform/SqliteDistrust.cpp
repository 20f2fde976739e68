#include "SqliteDistrust.h"

#include <sqlite3.h>

namespace platform {

bool distrustDatabase(sqlite3* db) {
  const auto set = [db](int option, int value) {
    int now = -1;
    return sqlite3_db_config(db, option, value, &now) == SQLITE_OK && now == value;
  };
  return set(SQLITE_DBCONFIG_DEFENSIVE, 1) && set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) &&
         set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0) && set(SQLITE_DBCONFIG_ENABLE_TRIGGER, 0) &&
         set(SQLITE_DBCONFIG_ENABLE_VIEW, 0);
}

}  // namespace platform

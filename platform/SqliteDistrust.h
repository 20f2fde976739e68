#pragma once

struct sqlite3;

namespace platform {

// Sets a connection to distrust its file, which may come from outside: the schema cannot change the
// file behind SQLite's back, no extension loads, and the triggers and views stored in the file never
// run (the connection's own temporary ones still do). False when SQLite refused an option.
bool distrustDatabase(sqlite3* db);

}  // namespace platform

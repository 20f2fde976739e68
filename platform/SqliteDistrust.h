#pragma once

struct sqlite3;

namespace platform {

// Sets a connection to distrust its file, which may come from outside: the schema cannot change the
// file behind SQLite's back, no extension loads, the triggers and views stored in the file never
// run (the connection's own temporary ones still do), and no string or blob grows past
// kDistrustedValueBytes. False when SQLite refused an option.
bool distrustDatabase(sqlite3* db);

// Longest string or blob a distrusted connection makes or reads; the files hold names and texts.
inline constexpr int kDistrustedValueBytes = 64 * 1024 * 1024;

// True when a table of the file holds a column that computes its value on each read (a generated
// column) or a hidden one (a virtual table's), or when a table's columns cannot be listed: such a
// column runs the file's own expression for every row read. False also when the file's schema
// cannot be read at all (nothing of it can be read then either).
bool holdsComputedColumns(sqlite3* db);

}  // namespace platform

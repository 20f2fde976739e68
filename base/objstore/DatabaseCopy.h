#pragma once

#include <filesystem>
#include <system_error>

#include "FileReplace.h"

// Copies of a project's SQLite database, made through SQLite's backup from a connection of their
// own, so that a copy of a database that another connection commits to meanwhile is whole: the
// database as one commit left it, never bytes of two. Saves, Save As, templates, exports, opens and
// the schema upgrade's backup copy databases only this way.

// The rollback journal SQLite keeps beside a database while a transaction of it writes.
std::filesystem::path JournalOf(const std::filesystem::path& database);
// Whether the file starts with SQLite's header.
bool IsDatabaseFile(const std::filesystem::path& file);
// Empty when the database can be read: its hot journal, if any, rolled back and its schema read.
std::error_code ReadableDatabase(const std::filesystem::path& from);
// Writes the copy of the database at the path it is given (ReplaceFile's writer).
FileReplaceWriter DatabaseCopyWriter(const std::filesystem::path& from);
// Replaces the target whole with a copy of the database (ReplaceFile). A database SQLite finds
// damaged is copied by its bytes, as it is; one that cannot be read (busy inside another
// connection's commit, or unreadable) fails it, named.
FileReplaceResult ReplaceFileWithDatabase(const std::filesystem::path& from,
                                          const std::filesystem::path& target);

#include "DatabaseCopy.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "vrkSQLiteDB.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// The connection's failure: the system's error behind it when there is one, else SQLite's.
std::error_code FailureOf(const vrkSQLiteDB_C& db) {
  const int system = db.GetSystemError();
  return system != 0 ? std::error_code(system, std::generic_category())
                     : std::error_code(db.GetErrorCode(), SqliteErrors());
}

// SQLite found the file damaged, as opposed to busy, unreadable or out of room.
bool IsDamage(const std::error_code& error) {
  const int primary = error.value() & 0xff;
  return error.category() == SqliteErrors() && (primary == kSqliteCorrupt || primary == kSqliteNotADatabase);
}

}  // namespace

fs::path JournalOf(const fs::path& database) {
  fs::path journal = database;
  journal += "-journal";
  return journal;
}

bool IsDatabaseFile(const fs::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its final zero: 16 bytes
  char head[sizeof kHeader] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(head, sizeof head) && std::equal(head, head + sizeof head, kHeader);
}

std::error_code ReadableDatabase(const fs::path& from) {
  vrkSQLiteDB_C source;
  const std::u16string path = from.u16string();
  bool row = false;
  if (source.OpenToRead(path.c_str()) && source.Prepare(u"SELECT count(*) FROM sqlite_master;") &&
      source.Step(row))
    return {};
  return FailureOf(source);
}

FileReplaceWriter DatabaseCopyWriter(const fs::path& from) {
  return [from](const fs::path& aside) {
    vrkSQLiteDB_C source;
    const std::u16string path = from.u16string();
    const std::u16string target = aside.u16string();
    if (!source.OpenToRead(path.c_str())) return FailureOf(source);
    int systemError = 0;
    const int result = source.BackupTo(target.c_str(), systemError);
    source.Close();
    if (result == 0) return std::error_code();
    return systemError != 0 ? std::error_code(systemError, std::generic_category())
                            : std::error_code(result, SqliteErrors());
  };
}

FileReplaceResult ReplaceFileWithDatabase(const fs::path& from, const fs::path& target) {
  std::error_code failure = ReadableDatabase(from);
  if (!failure) {
    FileReplaceResult result = ReplaceFile(target, DatabaseCopyWriter(from));
    if (result || !IsDamage(result.error)) return result;
    failure = result.error;
  }
  // A damaged database is copied as it is (no connection writes to it), for whoever opens the copy
  // to tell what is wrong with it.
  if (IsDamage(failure)) return ReplaceFileWithCopy(from, target);
  return {from, failure};
}

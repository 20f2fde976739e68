#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// Thin connection to one SQLite file, opened by a UTF-16 path, running one prepared statement at
// a time with positional parameters and result columns (both counted from 1). A finalized
// statement is kept, reset, for the next prepare of the same text, so that the many single-row
// writes of a project are not compiled each time.
// SQLite's result codes as error codes, with SQLite's texts.
const std::error_category& SqliteErrors();

class vrkSQLiteDB_C {
 public:
  enum State_E : uint8_t { kClosed = 0, kOpen = 1, kFailed = 2 };
  enum StmtState_E : uint8_t { kNone = 0, kPrepared = 1, kStepped = 2, kFinalized = 3 };

  vrkSQLiteDB_C() = default;
  ~vrkSQLiteDB_C() { Close(); }
  vrkSQLiteDB_C(const vrkSQLiteDB_C&) = delete;
  vrkSQLiteDB_C& operator=(const vrkSQLiteDB_C&) = delete;

  // Opens (creating a missing file); isNew tells that no file, or an empty one, existed at the path.
  // The file is not trusted: no extension loading, no schema writes, its stored triggers and views
  // do not run, values are limited in length, and a file whose tables compute columns is refused
  // (HoldsComputedColumns). The path is not copied: the caller keeps it alive while the connection is
  // open.
  bool Open(const char16_t* path, bool& isNew);
  // Opens an existing file for reading only, as untrusted as Open does.
  bool OpenToRead(const char16_t* path);
  // True when closed (also when it was not open); false when SQLite refuses (busy).
  bool Close();
  // Writes the whole committed database of this connection into a new file at the path through
  // SQLite's online backup, so that the copy is consistent whatever the source's journal holds.
  // SQLite's result code (SQLITE_OK, 0, on success), in SqliteErrors(), and the system's error
  // number behind it when there was one (a full disk, a size limit); the caller removes what was
  // written after a failure. The new file is written without a journal or flushes of its own: it is
  // in no one's use until the caller has flushed it whole.
  int BackupTo(const char16_t* path, int& systemError);
  // The system's error number behind the last failure of this connection, 0 when there was none.
  int GetSystemError() const;
  // SQLite's extended result code of the last failure of this connection (in SqliteErrors());
  // SQLITE_CANTOPEN when the connection could not be made.
  int GetErrorCode() const;

  void SetSynchronous(bool full);
  // Bounds the pages the connection keeps in memory to about the given size.
  void SetCacheSize(int32_t kibibytes);
  void DisableCountChanges();
  // "BEGIN TRANSACTION;" or "COMMIT TRANSACTION;"; true when the statement ran.
  bool Transaction(bool begin);
  // Undoes the open transaction; true when it ran.
  bool Rollback();
  // Prepares, steps once and finalizes; true when the step succeeded.
  bool Execute(const char16_t* sql);

  bool Prepare(const char16_t* sql);
  bool Step(bool& hasRow);
  // Makes the stepped statement ready for another step; its parameters keep their values until
  // bound anew.
  bool Reset();
  bool Finalize();

  bool BindInt(int32_t index, int32_t value);
  bool BindDouble(int32_t index, double value);
  // The text is not copied: it must live until the statement is finalized. A null text is not
  // bound (the parameter stays NULL) and gives false.
  bool BindText(int32_t index, const char16_t* text);
  bool BindBlob(int32_t index, const void* data, int32_t length);
  bool BindNull(int32_t index);

  int32_t ColumnInt(int32_t index) const;
  double ColumnDouble(int32_t index) const;
  // Valid until the next step or finalize; null for a NULL column.
  const char16_t* ColumnText(int32_t index) const;
  const void* ColumnBlob(int32_t index, int32_t& length) const;

  // Columns of the current statement's result, 0 without one.
  int32_t ColumnCount() const;
  // True while a transaction is open on the connection.
  bool InTransaction() const;
  // Rows changed by the statements that ran since the connection opened, also those of a
  // transaction rolled back later.
  int64_t TotalChanges() const;

  State_E GetState() const { return m_state; }
  StmtState_E GetStmtState() const { return m_stmtState; }
  const char16_t* GetPath() const { return m_path; }
  // SQLite's text of the last error, or empty.
  const char* GetErrorText() const;
  // The text of the first error since the last commit that went through (a full disk, not the
  // failed commit that followed); the last error's when there was none.
  const char* GetFirstErrorText() const;
  // The last open was refused because the file's tables hold generated or hidden columns, whose
  // expressions would run for every row read.
  bool HoldsComputedColumns() const { return m_computedColumns; }
  // The last error was the row's own (a constraint, a value too big or of a wrong type), not the
  // file's.
  bool RowRefused() const;

 private:
  // Opens the connection with SQLite's open flags, distrusting the file; false when either fails.
  bool Connect(const char16_t* path, int flags);
  // Applies the settings for an untrusted file to the new connection; false when one does not take.
  bool Distrust();
  bool CanBind() const { return m_state == kOpen && m_stmt && m_stmtState == kPrepared; }
  bool CanRead() const { return m_state == kOpen && m_stmt && m_stmtState == kStepped; }
  void DropCache();

  State_E m_state = kClosed;
  StmtState_E m_stmtState = kNone;
  const char16_t* m_path = nullptr;
  sqlite3* m_db = nullptr;
  std::string m_firstError;
  bool m_computedColumns = false;
  // Every statement prepared so far, by its text; the current one is among them.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };

  sqlite3_stmt* m_stmt = nullptr;
  std::unordered_map<std::u16string, sqlite3_stmt*, TextHash, std::equal_to<>> m_cache;
};

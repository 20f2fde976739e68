#include "vrkSQLiteDB.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "SqliteDistrust.h"
#include "utText.h"
#include "utUtf8Text.h"

bool vrkSQLiteDB_C::Open(const char16_t* path, bool& isNew) {
  isNew = false;
  if (m_state == kOpen && !Close()) return false;
  if (!path) return false;
  std::error_code error;
  const std::filesystem::path fsPath(utToUtf8(path));
  // A file of no bytes holds no database yet (a creation that never got to its first write).
  isNew = !std::filesystem::is_regular_file(fsPath, error) || std::filesystem::file_size(fsPath, error) == 0;
  if (!Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
  // A new file keeps its texts in UTF-16, as it does when opened by a UTF-16 path.
  Execute(u"PRAGMA encoding = 'UTF-16';");
  SetSynchronous(false);
  DisableCountChanges();
  return true;
}

bool vrkSQLiteDB_C::OpenToRead(const char16_t* path) {
  if (m_state == kOpen && !Close()) return false;
  return path && Connect(path, SQLITE_OPEN_READONLY);
}

bool vrkSQLiteDB_C::Connect(const char16_t* path, int flags) {
  m_path = path;
  m_firstError.clear();
  m_computedColumns = false;
  // A connection serves one thread at a time, so SQLite's own locking is left out.
  bool connected =
      sqlite3_open_v2(utToUtf8(path).c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK && Distrust();
  if (connected) {
    m_computedColumns = platform::holdsComputedColumns(m_db);
    connected = !m_computedColumns;
  }
  if (!connected) {
    sqlite3_close(m_db);
    m_db = nullptr;
    m_state = kFailed;
    return false;
  }
  m_state = kOpen;
  return true;
}

// Every file may come from outside (imports, trip archives, templates, any file the user picks).
bool vrkSQLiteDB_C::Distrust() { return platform::distrustDatabase(m_db); }

bool vrkSQLiteDB_C::Close() {
  if (m_state != kOpen) {
    m_path = nullptr;
    m_state = kClosed;
    return true;
  }
  Finalize();
  DropCache();
  if (sqlite3_close(m_db) == SQLITE_BUSY) return false;
  m_db = nullptr;
  m_path = nullptr;
  m_state = kClosed;
  return true;
}

bool vrkSQLiteDB_C::Execute(const char16_t* sql) {
  bool hasRow = false;
  const bool ok = Prepare(sql) && Step(hasRow);
  Finalize();
  return ok;
}

void vrkSQLiteDB_C::SetSynchronous(bool full) {
  Execute(full ? u"PRAGMA synchronous = FULL;" : u"PRAGMA synchronous = OFF;");
}

void vrkSQLiteDB_C::SetCacheSize(int32_t kibibytes) {
  Execute(utFromUtf8("PRAGMA cache_size = -" + std::to_string(kibibytes) + ";").c_str());
}

void vrkSQLiteDB_C::DisableCountChanges() { Execute(u"PRAGMA count_changes = 0;"); }

bool vrkSQLiteDB_C::Transaction(bool begin) {
  const bool ok = Execute(begin ? u"BEGIN TRANSACTION;" : u"COMMIT TRANSACTION;");
  if (ok && !begin) m_firstError.clear();
  return ok;
}

bool vrkSQLiteDB_C::Rollback() { return Execute(u"ROLLBACK TRANSACTION;"); }

bool vrkSQLiteDB_C::Prepare(const char16_t* sql) {
  if (m_state != kOpen || !sql) return false;
  if (m_stmtState == kPrepared) return false;
  // A stepped statement (or one whose step failed) is finalized first.
  if (m_stmt) Finalize();
  const std::u16string_view text(sql);
  auto cached = m_cache.find(text);
  if (cached == m_cache.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql, static_cast<int>(text.size() * 2), &stmt, nullptr) != SQLITE_OK ||
        !stmt) {
      sqlite3_finalize(stmt);
      m_stmtState = kNone;
      return false;
    }
    cached = m_cache.emplace(std::u16string(text), stmt).first;
  }
  m_stmt = cached->second;
  m_stmtState = kPrepared;
  return true;
}

bool vrkSQLiteDB_C::Step(bool& hasRow) {
  hasRow = false;
  if (m_state != kOpen || !m_stmt) return false;
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    hasRow = rc == SQLITE_ROW;
    m_stmtState = kStepped;
    return true;
  }
  m_stmtState = kNone;
  if (m_firstError.empty()) m_firstError = GetErrorText();
  return false;
}

bool vrkSQLiteDB_C::Reset() {
  if (m_state != kOpen || !m_stmt || m_stmtState != kStepped) return false;
  sqlite3_reset(m_stmt);
  m_stmtState = kPrepared;
  return true;
}

bool vrkSQLiteDB_C::Finalize() {
  if (m_state != kOpen || !m_stmt) return false;
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  m_stmt = nullptr;
  m_stmtState = kFinalized;
  return true;
}

bool vrkSQLiteDB_C::BindInt(int32_t index, int32_t value) {
  return CanBind() && sqlite3_bind_int(m_stmt, index, value) == SQLITE_OK;
}

bool vrkSQLiteDB_C::BindDouble(int32_t index, double value) {
  return CanBind() && sqlite3_bind_double(m_stmt, index, value) == SQLITE_OK;
}

bool vrkSQLiteDB_C::BindText(int32_t index, const char16_t* text) {
  return CanBind() && text &&
         sqlite3_bind_text16(m_stmt, index, text, utWcsLen(text) * 2, SQLITE_STATIC) == SQLITE_OK;
}

bool vrkSQLiteDB_C::BindBlob(int32_t index, const void* data, int32_t length) {
  return CanBind() && data && length >= 0 &&
         sqlite3_bind_blob(m_stmt, index, data, length, SQLITE_STATIC) == SQLITE_OK;
}

bool vrkSQLiteDB_C::BindNull(int32_t index) { return CanBind() && sqlite3_bind_null(m_stmt, index) == SQLITE_OK; }

int32_t vrkSQLiteDB_C::ColumnInt(int32_t index) const {
  return CanRead() ? sqlite3_column_int(m_stmt, index - 1) : 0;
}

double vrkSQLiteDB_C::ColumnDouble(int32_t index) const {
  return CanRead() ? sqlite3_column_double(m_stmt, index - 1) : 0.0;
}

const char16_t* vrkSQLiteDB_C::ColumnText(int32_t index) const {
  if (!CanRead()) return nullptr;
  return static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, index - 1));
}

const void* vrkSQLiteDB_C::ColumnBlob(int32_t index, int32_t& length) const {
  length = 0;
  if (!CanRead()) return nullptr;
  const void* data = sqlite3_column_blob(m_stmt, index - 1);
  length = sqlite3_column_bytes(m_stmt, index - 1);
  return data;
}

int vrkSQLiteDB_C::BackupTo(const char16_t* path, int& systemError) {
  systemError = 0;
  if (m_state != kOpen) return SQLITE_MISUSE;
  sqlite3* target = nullptr;
  int result = sqlite3_open_v2(utToUtf8(path).c_str(), &target,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A torn copy is never read: no commit of it needs a journal or a flush.
  if (result == SQLITE_OK)
    result = sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr,
                          nullptr);
  if (result == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_db, "main");
    if (!backup) {
      result = sqlite3_extended_errcode(target);
    } else {
      result = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      result = result == SQLITE_DONE ? finished : result;
      // The target's own code tells a full disk or a write error more exactly than the step's.
      const int own = sqlite3_extended_errcode(target);
      if (result != SQLITE_OK && own != SQLITE_OK) result = own;
    }
    if (result != SQLITE_OK) systemError = sqlite3_system_errno(target);
  }
  const int closed = sqlite3_close(target);
  return result != SQLITE_OK ? result : closed;
}

int vrkSQLiteDB_C::GetSystemError() const { return m_db ? sqlite3_system_errno(m_db) : 0; }

int vrkSQLiteDB_C::GetErrorCode() const { return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN; }

const std::error_category& SqliteErrors() {
  class Category : public std::error_category {
   public:
    const char* name() const noexcept override { return "sqlite"; }
    std::string message(int code) const override { return sqlite3_errstr(code); }
  };
  static const Category category;
  return category;
}

const char* vrkSQLiteDB_C::GetErrorText() const { return m_db ? sqlite3_errmsg(m_db) : ""; }

const char* vrkSQLiteDB_C::GetFirstErrorText() const {
  return m_firstError.empty() ? GetErrorText() : m_firstError.c_str();
}

bool vrkSQLiteDB_C::RowRefused() const {
  const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_OK;
  return code == SQLITE_CONSTRAINT || code == SQLITE_TOOBIG || code == SQLITE_MISMATCH ||
         code == SQLITE_RANGE;
}

int32_t vrkSQLiteDB_C::ColumnCount() const {
  return m_state == kOpen && m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool vrkSQLiteDB_C::InTransaction() const { return m_state == kOpen && sqlite3_get_autocommit(m_db) == 0; }

int64_t vrkSQLiteDB_C::TotalChanges() const { return m_state == kOpen ? sqlite3_total_changes(m_db) : 0; }

void vrkSQLiteDB_C::DropCache() {
  for (auto& [text, stmt] : m_cache) sqlite3_finalize(stmt);
  m_cache.clear();
}

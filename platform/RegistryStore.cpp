#include "RegistryStore.h"

#include "Environment.h"
#include "SqliteDistrust.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

constexpr int64_t kTopKeyId = 1;
// Marks a database as a settings store ("KSRG").
constexpr int kApplicationId = 0x4B535247;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 10000;
// The registry's own limits on names.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  volatile INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX keys_by_name ON keys(parent, fold);
CREATE INDEX keys_volatile ON keys(volatile) WHERE volatile <> 0;
CREATE TABLE vals(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name BLOB NOT NULL,
  fold BLOB NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE UNIQUE INDEX vals_by_name ON vals(key, fold);
INSERT INTO keys(id, parent, name, fold) VALUES(1, NULL, x'', x'');
)sql";

RegStatus statusOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return kRegSuccess;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kRegBadDb;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return kRegAccessDenied;
    case SQLITE_TOOBIG:
      return kRegInvalidParameter;
    default:
      return kRegIoFailed;
  }
}

// Names are kept as their text value data, so every name comes back exactly as it was given.
std::vector<uint8_t> nameBytes(std::u16string_view name) { return regTextData(name); }

bool validName(std::u16string_view name, size_t maxLength) {
  return name.size() <= maxLength && name.find(u'\0') == std::u16string_view::npos;
}

// Splits a key path at backslashes; empty components are skipped.
RegStatus splitPath(std::u16string_view path, std::vector<std::u16string_view>& parts) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!validName(part, kMaxKeyNameLength)) return kRegInvalidParameter;
      parts.push_back(part);
    }
    start = end + 1;
  }
  return kRegSuccess;
}

// A prepared statement; every value reaches SQL as a bound parameter.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int64_t value) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, ++param_, value);
    return *this;
  }
  Statement& bind(const std::vector<uint8_t>& bytes) { return bindBlob(bytes.data(), bytes.size()); }
  // Bound blobs are copied, so the caller's buffer may go at once. A zero-length blob must still be
  // a blob, not NULL.
  Statement& bindBlob(const void* data, size_t size) {
    static const char kEmpty = 0;
    if (rc_ == SQLITE_OK) {
      rc_ = sqlite3_bind_blob64(stmt_, ++param_, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
    }
    return *this;
  }

  // True while there is a row; afterwards status() tells whether the statement ran to its end.
  bool step() {
    if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
    rc_ = sqlite3_step(stmt_);
    return rc_ == SQLITE_ROW;
  }
  RegStatus run() {
    while (step()) {
    }
    return status();
  }
  RegStatus status() const { return rc_ == SQLITE_DONE || rc_ == SQLITE_ROW ? kRegSuccess : statusOf(rc_); }

  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  const void* blob(int column) const { return sqlite3_column_blob(stmt_, column); }
  int bytes(int column) const { return sqlite3_column_bytes(stmt_, column); }
  std::u16string name(int column) const {
    const auto* data = static_cast<const uint8_t*>(blob(column));
    return regTextOf(std::span<const uint8_t>(data, data ? static_cast<size_t>(bytes(column)) : 0));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
  int param_ = 0;
};

RegStatus exec(sqlite3* db, const char* sql) {
  return statusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// One transaction; rolled back unless committed. Writers take the write lock at once, so two
// programs never both read and then both try to write.
class Transaction {
 public:
  Transaction(sqlite3* db, bool write) : db_(db) {
    status_ = exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
    open_ = status_ == kRegSuccess;
  }
  ~Transaction() {
    if (open_) exec(db_, "ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  RegStatus status() const { return status_; }
  RegStatus commit() {
    RegStatus status = exec(db_, "COMMIT");
    if (status == kRegSuccess) open_ = false;
    return status;
  }

 private:
  sqlite3* db_;
  RegStatus status_;
  bool open_ = false;
};

RegStatus commitWith(const std::function<void()>& beforeCommit, Transaction& transaction) {
  if (beforeCommit) beforeCommit();
  return transaction.commit();
}

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : temp;
}

std::filesystem::path firstAbsolute(const char* list, const std::filesystem::path& fallback) {
  std::string_view folders = list ? list : "";
  std::string_view first = folders.substr(0, folders.find(':'));
  std::filesystem::path folder(first);
  return folder.is_absolute() ? folder : fallback;
}

std::filesystem::path suiteFile(RegRoot root) {
  const std::filesystem::path folder =
      root == RegRoot::kMachine ? firstAbsolute(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg")
                                : firstAbsolute(std::getenv("XDG_CONFIG_HOME"), homeFolder() / ".config");
  return folder / "Kestav Applications" / "settings.db";
}

// SQLite would create the file with the umask's rights; the store holds the user's accounts.
bool createPrivateFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return ::close(fd) == 0;
  return errno == EEXIST;
}

bool lockRange(int fd, short type, bool wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  int rc;
  do {
    rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

// Membership in the programs that have a store file open: a shared lock on a file beside it,
// held for the life of the store object. Whoever can take the lock exclusively is alone.
struct RegistryStore::Session {
  int fd = -1;

  ~Session() {
    if (fd >= 0) ::close(fd);
  }

  bool join(const std::filesystem::path& file, bool& alone) {
    std::filesystem::path lockFile = file;
    lockFile += "-session";
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    alone = lockRange(fd, F_WRLCK, false);
    if (alone) return true;
    // The others may all have gone since the first try; the upgrade from shared keeps the shared
    // lock when it fails.
    if (!lockRange(fd, F_RDLCK, true)) return false;
    alone = lockRange(fd, F_WRLCK, false);
    return true;
  }

  bool share() { return lockRange(fd, F_RDLCK, true); }
};

RegistryStore::RegistryStore(std::filesystem::path file, Mode mode) : file_(std::move(file)), mode_(mode) {}

RegistryStore::~RegistryStore() { sqlite3_close(db_); }

bool RegistryStore::inThisProcess() const { return pid_ == ::getpid(); }

RegStatus RegistryStore::open(const std::filesystem::path& file, Mode mode,
                              std::shared_ptr<RegistryStore>& out) {
  out.reset();
  std::shared_ptr<RegistryStore> store(new RegistryStore(file, mode));
  RegStatus status = store->start();
  if (status == kRegSuccess) out = std::move(store);
  return status;
}

RegStatus RegistryStore::start() {
  const bool readOnly = mode_ == Mode::kReadOnly;
  std::error_code error;
  if (readOnly) {
    if (!std::filesystem::is_regular_file(file_, error)) return kRegFileNotFound;
  } else if (!preparePrivateFolder(file_) || !createPrivateFile(file_)) {
    return kRegIoFailed;
  }

  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return statusOf(rc);
  // The store is a file in the user's folder that anyone with write access there may have replaced.
  if (!distrustDatabase(db_)) return kRegBadDb;
  pid_ = ::getpid();
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  RegStatus status = exec(db_, "PRAGMA foreign_keys = ON");
  if (status == kRegSuccess) status = checkSchema();
  if (status != kRegSuccess || readOnly) return status;
  status = exec(db_, "PRAGMA journal_mode = WAL");
  if (status == kRegSuccess) status = exec(db_, "PRAGMA synchronous = FULL");
  if (status != kRegSuccess) return status;

  session_ = std::make_unique<Session>();
  bool alone = false;
  if (!session_->join(file_, alone)) return kRegIoFailed;
  if (alone) {
    status = removeVolatileKeys();
    if (!session_->share()) return kRegIoFailed;
  }
  return status;
}

RegStatus RegistryStore::checkSchema() {
  const bool readOnly = isReadOnly();
  Transaction transaction(db_, !readOnly);
  if (transaction.status() != kRegSuccess) return transaction.status();
  Statement id(db_, "PRAGMA application_id");
  id.step();
  if (id.status() != kRegSuccess) return id.status();
  if (id.integer(0) == kApplicationId) {
    Statement top(db_, "SELECT count(*) FROM keys WHERE id = 1 AND parent IS NULL");
    top.step();
    if (top.status() != kRegSuccess) return kRegBadDb;
    return top.integer(0) == 1 ? kRegSuccess : kRegBadDb;
  }
  // Only an empty database becomes a store; any other file is refused untouched.
  Statement tables(db_, "SELECT count(*) FROM sqlite_master");
  tables.step();
  if (tables.status() != kRegSuccess) return tables.status();
  if (readOnly || id.integer(0) != 0 || tables.integer(0) != 0) return kRegBadDb;
  RegStatus status = exec(db_, kSchema);
  if (status != kRegSuccess) return status;
  const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
  status = exec(db_, pragmas.c_str());
  return status == kRegSuccess ? transaction.commit() : status;
}

RegStatus RegistryStore::forRoot(RegRoot root, std::shared_ptr<RegistryStore>& out) {
  struct Cached {
    std::filesystem::path file;
    pid_t pid = 0;
    std::shared_ptr<RegistryStore> store;
  };
  static std::mutex mutex;
  static Cached cached[2];
  // A forked child must not touch its parent's connections, not even to close them.
  static auto* inherited = new std::vector<std::shared_ptr<RegistryStore>>;

  out.reset();
  if (root == RegRoot::kNone) return kRegInvalidHandle;
  const std::filesystem::path file = defaultFile(root);
  std::lock_guard lock(mutex);
  Cached& entry = cached[root == RegRoot::kMachine ? 1 : 0];
  if (entry.store && entry.pid != ::getpid()) inherited->push_back(std::move(entry.store));
  if (!entry.store || entry.file != file) {
    entry.store.reset();
    RegStatus status =
        open(file, root == RegRoot::kMachine ? Mode::kReadOnly : Mode::kReadWrite, entry.store);
    if (status != kRegSuccess) return status;
    entry.file = file;
    entry.pid = ::getpid();
  }
  out = entry.store;
  return kRegSuccess;
}

std::filesystem::path RegistryStore::defaultFile(RegRoot root) {
  const bool machine = root == RegRoot::kMachine;
  if (const char* file = std::getenv(machine ? env::kMachineSettingsFile : env::kSettingsFile);
      file && *file) {
    return file;
  }
  return suiteFile(root);
}

bool RegistryStore::preparePrivateFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    return !error && ::chmod(folder.c_str(), 0700) == 0;
  }
  if (folder != suiteFile(RegRoot::kCurrentUser).parent_path()) return true;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if ((info.st_mode & 077) == 0 || info.st_uid != ::geteuid()) return true;
  return ::chmod(folder.c_str(), info.st_mode & 0700) == 0;
}

RegKey RegistryStore::rootKey() {
  return RegKey(shared_from_this(), kTopKeyId, isReadOnly() ? kKeyRead : kKeyAllAccess);
}

void RegistryStore::setBeforeCommitHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  beforeCommit_ = std::move(hook);
}

RegStatus RegistryStore::removeVolatileKeys() {
  Transaction transaction(db_, true);
  if (transaction.status() != kRegSuccess) return transaction.status();
  RegStatus status = Statement(db_, "DELETE FROM keys WHERE volatile <> 0").run();
  return status == kRegSuccess ? transaction.commit() : status;
}

RegStatus RegistryStore::absentFrom(int64_t id, RegStatus absent) {
  const RegStatus status = keyExists(id);
  return status == kRegSuccess ? absent : status;
}

RegStatus RegistryStore::keyExists(int64_t id) {
  Statement query(db_, "SELECT 1 FROM keys WHERE id = ?");
  if (query.bind(id).step()) return kRegSuccess;
  return query.status() == kRegSuccess ? kRegKeyDeleted : query.status();
}

RegStatus RegistryStore::findKey(int64_t parent, std::u16string_view path, bool create, bool isVolatile,
                                 int64_t& id) {
  std::vector<std::u16string_view> parts;
  RegStatus status = splitPath(path, parts);
  if (status != kRegSuccess) return status;
  Statement parentQuery(db_, "SELECT volatile FROM keys WHERE id = ?");
  if (!parentQuery.bind(parent).step()) {
    return parentQuery.status() == kRegSuccess ? kRegKeyDeleted : parentQuery.status();
  }
  bool parentVolatile = parentQuery.integer(0) != 0;
  id = parent;
  for (std::u16string_view part : parts) {
    const std::vector<uint8_t> fold = nameBytes(regFoldName(part));
    Statement child(db_, "SELECT id, volatile FROM keys WHERE parent = ? AND fold = ?");
    if (child.bind(id).bind(fold).step()) {
      id = child.integer(0);
      parentVolatile = child.integer(1) != 0;
      continue;
    }
    if (child.status() != kRegSuccess) return child.status();
    if (!create) return kRegFileNotFound;
    if (parentVolatile && !isVolatile) return kRegChildMustBeVolatile;
    Statement insert(db_, "INSERT INTO keys(parent, name, fold, volatile) VALUES(?, ?, ?, ?)");
    status = insert.bind(id).bind(nameBytes(part)).bind(fold).bind(isVolatile ? 1 : 0).run();
    if (status != kRegSuccess) return status;
    id = sqlite3_last_insert_rowid(db_);
    parentVolatile = isVolatile;
  }
  return kRegSuccess;
}

RegStatus RegistryStore::openKey(int64_t parent, std::u16string_view path, int64_t& id) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, false);
  if (transaction.status() != kRegSuccess) return transaction.status();
  return findKey(parent, path, false, false, id);
}

RegStatus RegistryStore::createKey(int64_t parent, std::u16string_view path, bool isVolatile, int64_t& id) {
  std::lock_guard lock(mutex_);
  if (isReadOnly()) {
    Transaction transaction(db_, false);
    if (transaction.status() != kRegSuccess) return transaction.status();
    RegStatus status = findKey(parent, path, false, false, id);
    return status == kRegFileNotFound ? kRegAccessDenied : status;
  }
  Transaction transaction(db_, true);
  if (transaction.status() != kRegSuccess) return transaction.status();
  RegStatus status = findKey(parent, path, true, isVolatile, id);
  return status == kRegSuccess ? commitWith(beforeCommit_, transaction) : status;
}

RegStatus RegistryStore::deleteKey(int64_t parent, std::u16string_view path) {
  std::lock_guard lock(mutex_);
  if (isReadOnly()) return kRegAccessDenied;
  Transaction transaction(db_, true);
  if (transaction.status() != kRegSuccess) return transaction.status();
  int64_t id = 0;
  RegStatus status = findKey(parent, path, false, false, id);
  if (status != kRegSuccess) return status;
  if (id == parent) return kRegInvalidParameter;
  Statement children(db_, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
  if (children.bind(id).step()) return kRegAccessDenied;
  if (children.status() != kRegSuccess) return children.status();
  status = Statement(db_, "DELETE FROM keys WHERE id = ?").bind(id).run();
  return status == kRegSuccess ? commitWith(beforeCommit_, transaction) : status;
}

RegStatus RegistryStore::queryInfo(int64_t id, RegKeyInfo& info) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, false);
  RegStatus status = transaction.status();
  if (status == kRegSuccess) status = keyExists(id);
  if (status != kRegSuccess) return status;
  Statement counts(
      db_,
      "SELECT (SELECT count(*) FROM keys WHERE parent = ?1), (SELECT count(*) FROM vals WHERE key = ?1)");
  if (!counts.bind(id).step()) return counts.status();
  info.subKeys = static_cast<uint32_t>(counts.integer(0));
  info.values = static_cast<uint32_t>(counts.integer(1));
  return kRegSuccess;
}

namespace {

// Copies a value's type and data as far as the caller's limit allows.
RegStatus takeValue(const Statement& row, int typeColumn, size_t maxSize, RegValue& value) {
  value.type = static_cast<RegType>(row.integer(typeColumn));
  value.size = static_cast<size_t>(row.bytes(typeColumn + 1));
  value.data.clear();
  if (value.size > maxSize) return kRegMoreData;
  const auto* data = static_cast<const uint8_t*>(row.blob(typeColumn + 1));
  value.data.assign(data, data + value.size);
  return kRegSuccess;
}

}  // namespace

RegStatus RegistryStore::queryValue(int64_t id, std::u16string_view name, RegValue& value, size_t maxSize) {
  value = RegValue();
  if (!validName(name, kMaxValueNameLength)) return kRegFileNotFound;
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, false);
  if (transaction.status() != kRegSuccess) return transaction.status();
  Statement query(db_, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
  if (query.bind(id).bind(nameBytes(regFoldName(name))).step()) return takeValue(query, 0, maxSize, value);
  return query.status() == kRegSuccess ? absentFrom(id, kRegFileNotFound) : query.status();
}

RegStatus RegistryStore::setValue(int64_t id, std::u16string_view name, RegType type,
                                  std::span<const uint8_t> data) {
  if (!validName(name, kMaxValueNameLength)) return kRegInvalidParameter;
  std::lock_guard lock(mutex_);
  if (isReadOnly()) return kRegAccessDenied;
  Transaction transaction(db_, true);
  RegStatus status = transaction.status();
  if (status == kRegSuccess) status = keyExists(id);
  if (status != kRegSuccess) return status;
  // A value keeps its place in the enumeration and the spelling of its name when overwritten.
  Statement upsert(db_,
                   "INSERT INTO vals(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?) "
                   "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  status = upsert.bind(id)
               .bind(nameBytes(name))
               .bind(nameBytes(regFoldName(name)))
               .bind(static_cast<int64_t>(type))
               .bindBlob(data.data(), data.size())
               .run();
  return status == kRegSuccess ? commitWith(beforeCommit_, transaction) : status;
}

RegStatus RegistryStore::deleteValue(int64_t id, std::u16string_view name) {
  if (!validName(name, kMaxValueNameLength)) return kRegFileNotFound;
  std::lock_guard lock(mutex_);
  if (isReadOnly()) return kRegAccessDenied;
  Transaction transaction(db_, true);
  RegStatus status = transaction.status();
  if (status == kRegSuccess) status = keyExists(id);
  if (status != kRegSuccess) return status;
  status = Statement(db_, "DELETE FROM vals WHERE key = ? AND fold = ?")
               .bind(id)
               .bind(nameBytes(regFoldName(name)))
               .run();
  if (status != kRegSuccess) return status;
  if (sqlite3_changes(db_) == 0) return kRegFileNotFound;
  return commitWith(beforeCommit_, transaction);
}

namespace {

// The name in the row an enumeration query steps to: kRegNoMoreItems past the last row,
// kRegMoreData for a name past the caller's limit.
RegStatus nameOfRow(Statement& query, size_t maxNameLength, std::u16string& name) {
  if (!query.step()) return query.status() == kRegSuccess ? kRegNoMoreItems : query.status();
  name = query.name(0);
  if (name.size() <= maxNameLength) return kRegSuccess;
  name.clear();
  return kRegMoreData;
}

}  // namespace

RegStatus RegistryStore::enumSubKey(int64_t id, uint32_t index, std::u16string& name, size_t maxNameLength) {
  name.clear();
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, false);
  if (transaction.status() != kRegSuccess) return transaction.status();
  Statement query(db_, "SELECT name FROM keys WHERE parent = ? ORDER BY id LIMIT 1 OFFSET ?");
  const RegStatus status = nameOfRow(query.bind(id).bind(static_cast<int64_t>(index)), maxNameLength, name);
  return status == kRegNoMoreItems ? absentFrom(id, status) : status;
}

RegStatus RegistryStore::enumValue(int64_t id, uint32_t index, std::u16string& name, RegValue& value,
                                   size_t maxNameLength, size_t maxSize) {
  name.clear();
  value = RegValue();
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, false);
  if (transaction.status() != kRegSuccess) return transaction.status();
  Statement query(db_, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY seq LIMIT 1 OFFSET ?");
  const RegStatus status = nameOfRow(query.bind(id).bind(static_cast<int64_t>(index)), maxNameLength, name);
  if (status == kRegSuccess) return takeValue(query, 1, maxSize, value);
  return status == kRegNoMoreItems ? absentFrom(id, status) : status;
}

}  // namespace platform

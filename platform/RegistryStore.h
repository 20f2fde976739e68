#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform {

// Status codes of the settings store. They carry the numbers of the Windows registry API, so that
// callers written against it test and log the same values.
enum RegStatus : int32_t {
  kRegSuccess = 0,            // ERROR_SUCCESS
  kRegFileNotFound = 2,       // ERROR_FILE_NOT_FOUND: no such key or value
  kRegAccessDenied = 5,       // ERROR_ACCESS_DENIED: the handle lacks the right, or the store is read-only
  kRegInvalidHandle = 6,      // ERROR_INVALID_HANDLE: no key open
  kRegInvalidData = 13,       // ERROR_INVALID_DATA
  kRegInvalidParameter = 87,  // ERROR_INVALID_PARAMETER: a name that cannot be stored
  kRegMoreData = 234,         // ERROR_MORE_DATA: a name or the data does not fit the caller's limit
  kRegNoMoreItems = 259,      // ERROR_NO_MORE_ITEMS: enumeration past the last item
  kRegBadDb = 1009,           // ERROR_BADDB: the file is not a settings store
  kRegIoFailed = 1016,        // ERROR_REGISTRY_IO_FAILED: the file cannot be opened, read or written
  kRegKeyDeleted = 1018,      // ERROR_KEY_DELETED: the open key has been deleted
  kRegChildMustBeVolatile = 1021  // ERROR_CHILD_MUST_BE_VOLATILE
};

// Value types, with the registry's numbers.
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7
};

// Access rights of an open key, with the registry's bits.
enum RegAccess : uint32_t {
  kKeyQueryValue = 0x0001,
  kKeySetValue = 0x0002,
  kKeyCreateSubKey = 0x0004,
  kKeyEnumerateSubKeys = 0x0008,
  kKeyNotify = 0x0010,
  kKeyCreateLink = 0x0020,
  kKeyDelete = 0x10000,
  kKeyReadControl = 0x20000,
  kKeyWriteDac = 0x40000,
  kKeyWriteOwner = 0x80000,
  kKeyRead = kKeyReadControl | kKeyQueryValue | kKeyEnumerateSubKeys | kKeyNotify,
  kKeyWrite = kKeyReadControl | kKeySetValue | kKeyCreateSubKey,
  kKeyAllAccess = 0xF003F,
  // Every right that changes the store; a read-only store refuses all of them.
  kKeyChangeRights =
      kKeySetValue | kKeyCreateSubKey | kKeyCreateLink | kKeyDelete | kKeyWriteDac | kKeyWriteOwner
};

// The two trees the programs use: the user's own settings and the machine-wide, read-only ones.
enum class RegRoot : uint8_t { kNone, kCurrentUser, kMachine };

// A value as read from the store. When the data did not fit the caller's limit, `data` is empty
// and `size` still tells how many bytes the value holds.
struct RegValue {
  RegType type = kRegNone;
  std::vector<uint8_t> data;
  size_t size = 0;
};

struct RegKeyInfo {
  uint32_t subKeys = 0;
  uint32_t values = 0;
};

// Case-insensitive comparison of key and value names as the store does it (upper case, Unicode).
std::u16string regFoldName(std::u16string_view name);
bool regNamesEqual(std::u16string_view a, std::u16string_view b);

// Value data in the registry's layouts: UTF-16LE units (an odd last byte is ignored when read)
// and little-endian 32-bit numbers.
std::vector<uint8_t> regUnitsData(std::u16string_view units);
std::u16string regUnitsOf(std::span<const uint8_t> data);
// A text value: the units and a terminating NUL; read up to the first NUL or the end.
std::vector<uint8_t> regTextData(std::u16string_view text);
std::u16string regTextOf(std::span<const uint8_t> data);
// A number value; a shorter value gives the bytes there are.
std::vector<uint8_t> regDwordData(uint32_t number);
uint32_t regDwordOf(std::span<const uint8_t> data);

class RegistryStore;

// A handle to a root or an open key. It is a plain value: copies are handles to the same key,
// nothing needs releasing, and closing is dropping it. A handle keeps its store alive; it may
// outlive its key, whose operations then answer kRegKeyDeleted. A root handle finds its store
// at each call, so the store files follow the environment (platform/Environment.h).
class RegKey {
 public:
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

  RegKey() = default;
  static RegKey currentUser() { return RegKey(RegRoot::kCurrentUser); }
  static RegKey machine() { return RegKey(RegRoot::kMachine); }

  bool isOpen() const { return store_ || lookup_ != RegRoot::kNone; }
  // True for handles into a store that refuses every change (the machine root).
  bool isReadOnly() const;
  void close() { *this = RegKey(); }

  // Path components are separated by backslashes; an empty path names this key itself. The new
  // handle holds the rights asked for; a read-only store refuses rights that change it.
  RegStatus openSubKey(std::u16string_view path, uint32_t access, RegKey& out) const;
  // Creates the missing keys of the path (this handle needs kKeyCreateSubKey), or opens it.
  RegStatus createSubKey(std::u16string_view path, uint32_t access, bool isVolatile, RegKey& out) const;
  // Deletes a key without subkeys (kRegAccessDenied when it has some) and its values.
  RegStatus deleteSubKey(std::u16string_view path) const;

  RegStatus queryInfo(RegKeyInfo& info) const;
  RegStatus queryValue(std::u16string_view name, RegValue& value, size_t maxSize = kNoLimit) const;
  RegStatus setValue(std::u16string_view name, RegType type, std::span<const uint8_t> data) const;
  RegStatus deleteValue(std::u16string_view name) const;

  // Subkeys and values in the order they were created. A name longer than maxNameLength
  // characters gives kRegMoreData.
  RegStatus enumSubKey(uint32_t index, std::u16string& name, size_t maxNameLength = kNoLimit) const;
  RegStatus enumValue(uint32_t index, std::u16string& name, RegValue& value, size_t maxNameLength = kNoLimit,
                      size_t maxSize = kNoLimit) const;

 private:
  friend class RegistryStore;
  struct Target {
    std::shared_ptr<RegistryStore> store;
    int64_t id = 0;
    uint32_t access = 0;
  };

  explicit RegKey(RegRoot root) : lookup_(root) {}
  RegKey(std::shared_ptr<RegistryStore> store, int64_t id, uint32_t access)
      : store_(std::move(store)), id_(id), access_(access) {}

  // The store and key this handle works on; a root handle looks its store up.
  RegStatus resolve(Target& target) const;
  // Resolves the handle, checks that it holds the needed rights and runs the operation.
  RegStatus run(uint32_t needed, const std::function<RegStatus(Target&)>& operation) const;
  RegStatus openOrCreate(std::u16string_view path, uint32_t access, bool create, bool isVolatile,
                         RegKey& out) const;

  RegRoot lookup_ = RegRoot::kNone;
  std::shared_ptr<RegistryStore> store_;
  int64_t id_ = 0;
  uint32_t access_ = 0;
};

// One settings file: an SQLite database of keys and values. Every change is one transaction, so
// several programs can share the file: none loses another's writes, a reader sees a value either
// before or after a change, and a program killed at any moment leaves the file as it was before
// its last unfinished change. Volatile keys live as long as some program has the file open: the
// first program to open it removes those left by earlier ones.
//
// The programs reach the stores through RegKey::currentUser() and RegKey::machine(); open() is
// for tools that write a store file (the machine-wide one is installed with the programs).
class RegistryStore : public std::enable_shared_from_this<RegistryStore> {
 public:
  enum class Mode : uint8_t { kReadWrite, kReadOnly };

  // Opens a store file, creating it (and its folder) in kReadWrite mode.
  static RegStatus open(const std::filesystem::path& file, Mode mode, std::shared_ptr<RegistryStore>& out);
  // The store of a root for this process, opened on first use and again when the file named by
  // the environment changes.
  static RegStatus forRoot(RegRoot root, std::shared_ptr<RegistryStore>& out);
  // Where the root's file lives: the environment variable, else the user's config folder (user)
  // or the first system config folder (machine), in the folder "Kestav Applications".
  static std::filesystem::path defaultFile(RegRoot root);
  // Makes the folder of a user's settings file private before anything is written there: a
  // missing folder is created with mode 0700, and the suite's own folder in the user's config
  // folder is tightened to 0700 when it has wider rights (a folder the environment names is left
  // as it is). False when the folder cannot be made.
  static bool preparePrivateFolder(const std::filesystem::path& file);

  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // A handle to the store's top key with every right the store allows.
  RegKey rootKey();
  bool isReadOnly() const { return mode_ == Mode::kReadOnly; }
  const std::filesystem::path& file() const { return file_; }

  // Test hook: runs inside every write transaction, just before it commits.
  void setBeforeCommitHook(std::function<void()> hook);

 private:
  friend class RegKey;
  struct Session;

  RegistryStore(std::filesystem::path file, Mode mode);
  RegStatus start();
  RegStatus checkSchema();
  bool inThisProcess() const;

  RegStatus openKey(int64_t parent, std::u16string_view path, int64_t& id);
  RegStatus createKey(int64_t parent, std::u16string_view path, bool isVolatile, int64_t& id);
  RegStatus deleteKey(int64_t parent, std::u16string_view path);
  RegStatus queryInfo(int64_t id, RegKeyInfo& info);
  RegStatus queryValue(int64_t id, std::u16string_view name, RegValue& value, size_t maxSize);
  RegStatus setValue(int64_t id, std::u16string_view name, RegType type, std::span<const uint8_t> data);
  RegStatus deleteValue(int64_t id, std::u16string_view name);
  RegStatus enumSubKey(int64_t id, uint32_t index, std::u16string& name, size_t maxNameLength);
  RegStatus enumValue(int64_t id, uint32_t index, std::u16string& name, RegValue& value, size_t maxNameLength,
                      size_t maxSize);

  RegStatus findKey(int64_t parent, std::u16string_view path, bool create, bool isVolatile, int64_t& id);
  RegStatus keyExists(int64_t id);
  // What a lookup that found nothing answers: absent, or why the key itself is not there.
  RegStatus absentFrom(int64_t id, RegStatus absent);
  RegStatus removeVolatileKeys();

  std::filesystem::path file_;
  Mode mode_;
  sqlite3* db_ = nullptr;
  int pid_ = 0;
  std::unique_ptr<Session> session_;
  std::function<void()> beforeCommit_;
  std::mutex mutex_;
};

}  // namespace platform

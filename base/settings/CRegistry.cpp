/*
 * Opens a registry key, fills the cache of entries from it and deletes whole key trees. Open goes
 * through OpenKey to Refresh, which hands each value to LoadIntoCache and so to the entry's own
 * setters. OpenKey remembers path and root, and later reopens and DeleteKey depend on them. With
 * kPerAccess, operations are bracketed by EnsureOpen and CloseIfPerAccess, so the key is held open
 * only while in use.
 */
#include "CRegistry.h"

using platform::RegKey;
using platform::RegStatus;

namespace {

// The registry's own limit on nesting; deeper trees are not walked.
constexpr int kMaxDepth = 512;
// Values whose names are longer are not loaded.
constexpr size_t kMaxLoadedNameLength = 259;

}  // namespace

CRegistry::CRegistry(int flags) : flags_(flags) {}

CRegistry::~CRegistry() { Close(); }

bool CRegistry::Open(const char16_t* path, const RegKey& root, uint32_t access, bool reopen) {
  // A reopen must not refresh: with kPerAccess, Refresh would close the key again before the
  // caller could use it.
  return OpenKey(path, root, access, reopen) && (reopen || Refresh());
}

bool CRegistry::OpenForValue(const char16_t* path, const RegKey& root, uint32_t access, const char16_t* name) {
  if (!OpenKey(path, root, access, false)) return false;
  const std::u16string wanted = name ? name : u"";
  platform::RegValue value;
  // A missing value is no failure: the key did open, and the entry will read as not present.
  if (key_.queryValue(wanted, value) == platform::kRegSuccess) LoadIntoCache(wanted, value);
  CloseIfPerAccess();
  return true;
}

bool CRegistry::OpenKey(const char16_t* path, const RegKey& root, uint32_t access, bool reopen) {
  const std::u16string_view wanted = path ? path : u"";
  if (!reopen) {
    // Another path drops the entries, so references taken from operator[] before this end here.
    if (path_ && !platform::regNamesEqual(*path_, wanted)) entries_.clear();
    if (!path_ || !platform::regNamesEqual(*path_, wanted)) path_ = std::u16string(wanted);
    root_ = root;
  }
  Close();
  uint32_t rights = access | ((flags_ & kCreate) ? uint32_t{platform::kKeyCreateSubKey} : 0u);
  // The first per-access open only has to load the values, so the caller's rights are set aside;
  // each reopen asks for what its operation needs.
  if ((flags_ & kPerAccess) && !reopen) rights = platform::kKeyCreateSubKey | platform::kKeyQueryValue;
  // The machine-wide root is only ever read.
  if (root.isReadOnly()) rights &= platform::kKeyRead;
  openStatus_ = (flags_ & kCreate) ? root.createSubKey(wanted, rights, false, key_)
                                   : root.openSubKey(wanted, rights, key_);
  return openStatus_ == platform::kRegSuccess;
}

void CRegistry::Close() { key_.close(); }

CRegEntry& CRegistry::operator[](const char16_t* name) {
  const std::u16string_view wanted = name ? name : u"";
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if ((*it)->name_ && platform::regNamesEqual(*(*it)->name_, wanted)) return **it;
  }
  // Entries are held by pointer, so references handed out earlier stay valid as the vector grows.
  entries_.push_back(std::make_unique<CRegEntry>(this));
  entries_.back()->name_ = std::u16string(wanted);
  return *entries_.back();
}

void CRegistry::Load(const std::u16string& name, const platform::RegValue& value) {
  const std::vector<uint8_t>& data = value.data;
  switch (value.type) {
    case platform::kRegSz:
      (*this)[name.c_str()].SetText(platform::regTextOf(data));
      break;
    case platform::kRegBinary:
      (*this)[name.c_str()].SetBinary(data.data(), static_cast<int>(data.size()));
      break;
    case platform::kRegDword:
      (*this)[name.c_str()] = platform::regDwordOf(data);
      break;
    case platform::kRegMultiSz: {
      const std::u16string block = platform::regUnitsOf(data);
      (*this)[name.c_str()].SetMultiString(block.data(), static_cast<int>(block.size()));
      break;
    }
    // Values of other types are skipped and get no entry.
    default:
      break;
  }
}

bool CRegistry::Refresh() {
  const int flags = flags_;
  if ((flags & kPerAccess) && !EnsureOpen(platform::kKeyQueryValue)) return false;
  platform::RegKeyInfo info;
  if (!key_.isOpen() || key_.queryInfo(info) != platform::kRegSuccess) {
    CloseIfPerAccess();
    return false;
  }
  // Values of any size are loaded: a long token or path the programs stored would read as missing.
  for (uint32_t i = 0; i < info.values; ++i) {
    std::u16string name;
    platform::RegValue value;
    // A value that cannot be read, or whose name is too long, is passed over and the rest still
    // load.
    if (key_.enumValue(i, name, value, kMaxLoadedNameLength) == platform::kRegSuccess) LoadIntoCache(name, value);
  }
  CloseIfPerAccess();
  return true;
}

void CRegistry::LoadIntoCache(const std::u16string& name, const platform::RegValue& value) {
  const int flags = flags_;
  // With kCacheOnly set, the setters that Load calls return from Store before touching the key;
  // otherwise each loaded value would be written straight back.
  flags_ = (flags & ~kPerAccess) | kCacheOnly;
  Load(name, value);
  flags_ = flags;
}

bool CRegistry::EnsureOpen(uint32_t access) {
  // Without kPerAccess this is true even for a closed key, so callers still test key_.isOpen().
  // The rights of a key already open are not compared with those asked.
  if (key_.isOpen() || !(flags_ & kPerAccess)) return true;
  return Open(path_ ? path_->c_str() : u"", root_, access, true);
}

void CRegistry::CloseIfPerAccess() {
  if (flags_ & kPerAccess) Close();
}

bool CRegistry::SubKeyExists(const char16_t* name) {
  if ((flags_ & kPerAccess) && !EnsureOpen(platform::kKeyQueryValue)) return false;
  RegKey subKey;
  const bool exists = key_.isOpen() && key_.openSubKey(name ? name : u"", platform::kKeyQueryValue, subKey) ==
                                           platform::kRegSuccess;
  CloseIfPerAccess();
  return exists;
}

bool CRegistry::KeyExists(const char16_t* path, const RegKey& root) {
  // Flags of 0 leave out kCreate, so asking does not create the key, and opening as a reopen skips
  // loading its values.
  CRegistry registry(0);
  return registry.Open(path, root, platform::kKeyQueryValue, true);
}

bool CRegistry::DeleteKey() {
  // Fails when no path was ever opened or the path is empty, so the root itself is not deleted.
  const bool deleted = path_ && DeleteKeyTree(root_, *path_, 0);
  Close();
  return deleted;
}

bool CRegistry::DeleteKeyTree(const RegKey& parent, const char16_t* name) {
  return DeleteKeyTree(parent, name ? name : u"", 0);
}

bool CRegistry::DeleteKeyTree(const RegKey& parent, std::u16string_view name, int depth) {
  RegKey key;
  if (name.empty() || !parent.isOpen() || depth > kMaxDepth ||
      parent.openSubKey(name, platform::kKeyWrite | platform::kKeyEnumerateSubKeys, key) !=
          platform::kRegSuccess) {
    return false;
  }
  for (;;) {
    std::u16string subKey;
    // The index stays 0 because each pass deletes the subkey found there: once A of A, B, C is
    // gone, B is at 0, and index 1 would skip it.
    const RegStatus status = key.enumSubKey(0, subKey, kMaxLoadedNameLength);
    if (status == platform::kRegNoMoreItems) return parent.deleteSubKey(name) == platform::kRegSuccess;
    // One failure ends the walk, as the same subkey would turn up at index 0 forever. Subkeys
    // deleted before that stay deleted.
    if (status != platform::kRegSuccess || !DeleteKeyTree(key, subKey, depth + 1)) return false;
  }
}

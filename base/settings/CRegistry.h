#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryStore.h"

class CRegistry;

// One value of a CRegistry key, cached. Assigning to an entry writes the value through to the
// store at once unless the owner says otherwise (flags below). The present flag tells whether the
// value was found in the key or has been assigned since. A write that cannot reach the store (a
// closed or read-only key) changes the cache only; GetLastStatus tells why it was not stored.
class CRegEntry {
 public:
  explicit CRegEntry(CRegistry* owner);
  virtual ~CRegEntry() = default;
  CRegEntry(const CRegEntry&) = delete;

  // REG_SZ of the whole text and its terminator; null counts as empty.
  CRegEntry& operator=(const char16_t* text);
  // REG_DWORD.
  CRegEntry& operator=(uint32_t number);
  // Takes the other entry's type and value (and its name when this one has none).
  CRegEntry& operator=(const CRegEntry& other);

  // The text, or the text form of a number ("%lu") or of a string list (the NUL-separated block).
  // Valid until the entry changes.
  const char16_t* GetText();
  // Text read as an unsigned number in C notation (0x hexadecimal, leading 0 octal), 0 when it is
  // not a number; the number of a REG_DWORD.
  uint32_t GetDWord();

  // REG_BINARY; nothing for a count below 1. False when the value was not stored.
  bool SetBinary(const uint8_t* bytes, int count);
  // Copies at most size bytes.
  void GetBinary(uint8_t* buffer, int size);
  int GetByteCount();

  // REG_MULTI_SZ from a block of NUL-separated strings of length characters; false when the value
  // was not stored.
  bool SetMultiString(const char16_t* block, int length);
  // The strings, each with its NUL, as far as they fit with the closing NUL; empty when the entry
  // is not a string list.
  char16_t* GetMultiString(char16_t* buffer, int capacity);
  // Characters of the whole block with its closing NUL; 0 without strings.
  int GetMultiLength();
  int StringCount();
  // Empty for an index out of range.
  const char16_t* GetStringAt(int index);
  // Replaces the string at the index, or appends at index StringCount(); false out of range or
  // when the list was not stored.
  bool SetStringAt(int index, const char16_t* text);
  bool RemoveStringAt(int index);
  bool IsStrings() const { return type_ == platform::kRegMultiSz; }

  // Deletes the value from the key; the cached value stays. True when it was deleted.
  bool RemoveValue();

  // The settings code's conversions: numbers are stored as decimal text.
  bool IsPresent() const { return present_; }
  CRegEntry& SetBool(bool value);
  CRegEntry& SetDouble(double value);
  CRegEntry& SetInt(int32_t value);
  bool ToBool();
  double ToDouble();
  int32_t ToInt();

  // Status of the last write or removal through this entry (kRegSuccess when it reached the
  // store or only the cache was meant).
  platform::RegStatus GetLastStatus() const { return lastStatus_; }

 private:
  friend class CRegistry;

  void Reread();
  bool IsText() const { return type_ == platform::kRegSz; }
  // Writes the data unless the owner keeps changes in the cache; false when it was not stored.
  bool Store(platform::RegType type, const std::vector<uint8_t>& data);
  bool SetText(std::u16string_view text);
  bool SetStrings(std::vector<std::u16string> strings);
  std::u16string TextForm() const;

  CRegistry* owner_;
  std::optional<std::u16string> name_;
  platform::RegType type_ = platform::kRegNone;
  uint32_t number_ = 0;
  std::u16string text_;
  std::vector<uint8_t> bytes_;
  std::vector<std::u16string> strings_;
  bool present_ = false;
  platform::RegStatus lastStatus_ = platform::kRegSuccess;
};

// One key of the settings store and a cache of its values, one CRegEntry per value name. Lives
// for one settings operation: open, take entries, read or assign them, close. The cache does not
// see other programs' changes unless it re-reads (kReadAlways) or the key is opened again.
class CRegistry {
 public:
  // Create the key when it is missing, and ask for kKeyCreateSubKey on every open.
  static constexpr int kCreate = 1;
  // Keep the key closed between operations; each entry operation opens it for what it needs.
  static constexpr int kPerAccess = 2;
  // Re-read the whole key before every read through an entry.
  static constexpr int kReadAlways = 4;
  // Entry assignments change the cache only and reads do not re-read.
  static constexpr int kCacheOnly = 8;

  explicit CRegistry(int flags);
  virtual ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Opens (with kCreate creates) the path under the root and, unless reopening, loads its values.
  // A read-only root is opened for reading only, whatever the rights asked.
  bool Open(const char16_t* path, const platform::RegKey& root, uint32_t access, bool reopen = false);
  // Opens as Open does but loads the value of that name only (nothing when it is missing): one
  // query instead of one a value of the key.
  bool OpenForValue(const char16_t* path, const platform::RegKey& root, uint32_t access, const char16_t* name);
  void Close();
  int GetFlags() const { return flags_; }

  // The cached entry of the name (any letter case); a new, not present one when there is none.
  CRegEntry& operator[](const char16_t* name);
  // Loads every REG_SZ, REG_BINARY, REG_DWORD and REG_MULTI_SZ value of the key into the cache;
  // values that have gone stay cached.
  bool Refresh();
  // With kPerAccess, opens the closed key with the rights.
  bool EnsureOpen(uint32_t access);
  void CloseIfPerAccess();

  bool SubKeyExists(const char16_t* name);
  static bool KeyExists(const char16_t* path, const platform::RegKey& root);
  // Removes the key of the last open with all its subkeys, then closes.
  bool DeleteKey();
  static bool DeleteKeyTree(const platform::RegKey& parent, const char16_t* name);

 private:
  friend class CRegEntry;

  static bool DeleteKeyTree(const platform::RegKey& parent, std::u16string_view name, int depth);
  bool OpenKey(const char16_t* path, const platform::RegKey& root, uint32_t access, bool reopen);
  void Load(const std::u16string& name, const platform::RegValue& value);
  // Load into the cache only, whatever the flags.
  void LoadIntoCache(const std::u16string& name, const platform::RegValue& value);

  platform::RegKey key_;
  int flags_;
  platform::RegKey root_;
  std::optional<std::u16string> path_;
  std::vector<std::unique_ptr<CRegEntry>> entries_;
  platform::RegStatus openStatus_ = platform::kRegSuccess;
};

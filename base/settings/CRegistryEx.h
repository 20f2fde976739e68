#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "RegistryStore.h"

// Works on one open key at a time: single values, collections kept as binary values, the names
// of a key's subkeys and values, and a search of a key tree. Every operation that reaches the
// store keeps its status code (0 success) for callers that want the reason; most also keep the
// type and size of what they read or wrote. True means success.
class CRegistryEx {
 public:
  struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Point {
    int32_t x = 0, y = 0;
  };

  // The root becomes the current key.
  explicit CRegistryEx(const platform::RegKey& root);
  virtual ~CRegistryEx();

  // Opens the path under the root with every right the root allows (reading only for the
  // machine-wide root) and keeps the path.
  bool Open(const platform::RegKey& root, const char16_t* path);
  // As Open without keeping the path; the status fields change only on failure.
  bool OpenKey(const platform::RegKey& root, const char16_t* path);
  // Opens the path under the current key, which it replaces.
  bool OpenSubKey(const char16_t* path);
  // Creates or opens a key that lasts only while programs have the store open.
  bool CreateVolatileKey(const platform::RegKey& root, const char16_t* path);
  void Close();

  bool HasValue(const char16_t* name);
  bool WriteDword(const char16_t* name, uint32_t number);
  // Returns the status and leaves the status fields alone.
  platform::RegStatus SetDword(const char16_t* name, uint32_t number);
  bool WriteText(const char16_t* name, const char16_t* text);
  bool WriteRect(const char16_t* name, const Rect& rect);
  bool WritePoint(const char16_t* name, const Point& point);
  bool WriteCollection(const char16_t* name, const std::list<std::u16string>& strings);
  bool WriteCollection(const char16_t* name, const std::vector<uint8_t>& bytes);
  bool WriteCollection(const char16_t* name, const std::vector<uint32_t>& numbers);
  bool WriteCollection(const char16_t* name, const std::vector<uint16_t>& numbers);
  bool WriteCollection(const char16_t* name, const std::vector<std::u16string>& strings);

  bool ReadDword(const char16_t* name, uint32_t& number);
  // At most min(size, 256) bytes; a larger value fails with kRegMoreData.
  bool Read(const char16_t* name, void* buffer, int size);
  // A text of up to 99 characters; a longer value fails with kRegMoreData.
  bool ReadText(const char16_t* name, std::u16string& text);
  bool ReadRect(const char16_t* name, Rect& rect);
  bool ReadPoint(const char16_t* name, Point& point);
  // Values of at most 4096 bytes. A list is replaced by the stored one; an array is loaded and
  // then set back to the element count it had before (callers size it first).
  bool ReadCollection(const char16_t* name, std::list<std::u16string>& strings);
  bool ReadCollection(const char16_t* name, std::vector<uint8_t>& bytes);
  bool ReadCollection(const char16_t* name, std::vector<uint32_t>& numbers);
  bool ReadCollection(const char16_t* name, std::vector<uint16_t>& numbers);
  bool ReadCollection(const char16_t* name, std::vector<std::u16string>& strings);

  bool DeleteValue(const char16_t* name);
  // Deletes a key that has no subkeys.
  bool DeleteKey(const platform::RegKey& root, const char16_t* path);
  // Names of the subkeys or values of the path under the current key; a name of 200 characters
  // or more fails the listing.
  bool ListSubKeys(const char16_t* path, std::vector<std::u16string>& names);
  bool ListValueNames(const char16_t* path, std::vector<std::u16string>& names);
  // The first key at or below the path under the machine-wide root whose text value of that name
  // equals the wanted text without regard to case, depth first; empty when there is none.
  std::u16string FindKeyByValue(const char16_t* path, const char16_t* valueName, const char16_t* wanted);

  platform::RegStatus GetLastStatus() const { return lastStatus_; }
  int GetLastType() const { return lastType_; }
  int GetLastSize() const { return lastSize_; }

 private:
  bool OpenUnder(const platform::RegKey& root, const char16_t* path, bool keepFields);
  bool ReadValue(const char16_t* name, size_t maxSize, platform::RegValue& value);
  bool WriteValue(const char16_t* name, platform::RegType type, const std::vector<uint8_t>& data,
                  int lastType, int lastSize);
  template <typename Collection>
  bool WriteArchive(const char16_t* name, const Collection& collection);
  template <typename Collection>
  bool ReadArchive(const char16_t* name, size_t maxSize, Collection& collection);
  template <typename Array>
  bool ReadSizedArray(const char16_t* name, Array& array);
  bool ReadShape(const char16_t* name, size_t needed, std::vector<int32_t>& numbers);
  bool List(const char16_t* path, bool values, std::vector<std::u16string>& names);
  std::u16string FindKeyByValue(const std::u16string& path, const char16_t* valueName, const char16_t* wanted,
                                int depth);

  platform::RegStatus lastStatus_ = platform::kRegSuccess;
  int lastType_ = 0;
  int lastSize_ = 0;
  platform::RegKey key_;
  std::u16string keyPath_;
};

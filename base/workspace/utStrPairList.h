#pragma once

#include <cstdint>
#include <memory>

#include "utWString.h"

// A growable array of text pairs with a free mark per entry; folder listings keep the file name
// with extension and the extension with its dot. The users of marks set them after filling a list.
class utStrPairList_C {
 public:
  utStrPairList_C() = default;
  utStrPairList_C(const utStrPairList_C&) = delete;
  utStrPairList_C& operator=(const utStrPairList_C&) = delete;

  // Drops every entry; room for n empty entries (none for n <= 0); count 0.
  void Reset(int32_t room);
  void Clear() { Reset(0); }
  // Appends copies of both texts; a full list grows to 32 entries when empty, else to twice its count.
  void Add(const utWString_C& name, const utWString_C& second);
  // Replaces both texts of an entry below count; nothing otherwise.
  void SetAt(int32_t index, const utWString_C& name, const utWString_C& second);
  // Copies; empty for an index outside the list.
  utWString_C GetName(int32_t index) const;
  utWString_C GetExt(int32_t index) const;
  // 0 for an index outside the list.
  int32_t GetMark(int32_t index) const;
  void SetMark(int32_t index, int32_t mark);
  void SetAllMarks(int32_t mark);
  // Takes the entry out, those after it moving up one; nothing for an index outside the list.
  void RemoveAt(int32_t index);
  // Grows with every entry added and every mark set; an entry's is the value when that last
  // happened to it (0 outside the list), so that a save can tell the marks set after it staged.
  uint64_t Changes() const { return m_changes; }
  uint64_t GetChange(int32_t index) const;

  // The list becomes the sub-folders (or the other entries) of the folder, one level, in name
  // order; returns the number added.
  int32_t LoadSubFolders(const utWString_C& folder);
  int32_t LoadFiles(const utWString_C& folder);

  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }

 private:
  struct Entry {
    utWString_C name;
    utWString_C second;
    int32_t mark = 0;
    uint64_t change = 0;
  };
  bool InRange(int32_t index) const { return index >= 0 && index < m_count; }
  int32_t Load(const utWString_C& folder, bool folders);

  int32_t m_count = 0;
  std::unique_ptr<Entry[]> m_entries;
  int32_t m_capacity = 0;
  uint64_t m_changes = 0;
};

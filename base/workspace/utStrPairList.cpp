#include "utStrPairList.h"

#include <utility>

#include "FolderUtils.h"

void utStrPairList_C::Reset(int32_t room) {
  m_entries.reset(room > 0 ? new Entry[static_cast<size_t>(room)] : nullptr);
  m_capacity = room > 0 ? room : 0;
  m_count = 0;
}

void utStrPairList_C::Add(const utWString_C& name, const utWString_C& second) {
  if (m_count >= m_capacity) {
    const int32_t room = m_count == 0 ? 32 : m_count * 2;
    std::unique_ptr<Entry[]> grown(new Entry[static_cast<size_t>(room)]);
    for (int32_t i = 0; i < m_count; ++i) grown[i] = std::move(m_entries[i]);
    m_entries = std::move(grown);
    m_capacity = room;
  }
  m_entries[m_count++] = Entry{name, second, 0, ++m_changes};
}

void utStrPairList_C::SetAt(int32_t index, const utWString_C& name, const utWString_C& second) {
  if (!InRange(index)) return;
  m_entries[index].name = name;
  m_entries[index].second = second;
}

utWString_C utStrPairList_C::GetName(int32_t index) const {
  return InRange(index) ? m_entries[index].name : utWString_C();
}

utWString_C utStrPairList_C::GetExt(int32_t index) const {
  return InRange(index) ? m_entries[index].second : utWString_C();
}

int32_t utStrPairList_C::GetMark(int32_t index) const { return InRange(index) ? m_entries[index].mark : 0; }

void utStrPairList_C::SetMark(int32_t index, int32_t mark) {
  if (!InRange(index)) return;
  m_entries[index].mark = mark;
  m_entries[index].change = ++m_changes;
}

void utStrPairList_C::SetAllMarks(int32_t mark) {
  ++m_changes;
  for (int32_t i = 0; i < m_count; ++i) {
    m_entries[i].mark = mark;
    m_entries[i].change = m_changes;
  }
}

void utStrPairList_C::RemoveAt(int32_t index) {
  if (!InRange(index)) return;
  for (int32_t i = index + 1; i < m_count; ++i) m_entries[i - 1] = std::move(m_entries[i]);
  m_entries[--m_count] = Entry{};
}

uint64_t utStrPairList_C::GetChange(int32_t index) const { return InRange(index) ? m_entries[index].change : 0; }

int32_t utStrPairList_C::LoadSubFolders(const utWString_C& folder) { return Load(folder, true); }

int32_t utStrPairList_C::LoadFiles(const utWString_C& folder) { return Load(folder, false); }

int32_t utStrPairList_C::Load(const utWString_C& folder, bool folders) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  int32_t wanted = 0;
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) == folders) ++wanted;
  Reset(wanted);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) == folders) Add(GetFileName(entries[i]), entries[i].GetFileExt());
  return m_count;
}

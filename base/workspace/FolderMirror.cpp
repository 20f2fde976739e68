#include "FolderMirror.h"

#include <string>

#include "FileCopy.h"
#include "FolderUtils.h"
#include "SaveTransaction.h"
#include "utFiles.h"

namespace {

bool SameText(const utWString_C& a, const utWString_C& b) {
  return a.GetLength() == b.GetLength() &&
         (a.GetLength() == 0 || std::u16string(a.GetStr()) == std::u16string(b.GetStr()));
}

}  // namespace

void FolderMirror::SetFolders(const utWString_C& storedFolder, const utWString_C& workingFolder,
                              bool foldersOnly) {
  m_storedFolder = SetTrailingSlash(storedFolder, true);
  m_workingFolder = SetTrailingSlash(workingFolder, false);
  m_foldersOnly = foldersOnly;
}

void FolderMirror::Load() {
  m_entries.clear();
  CFileInfoArray entries;
  ListFolder(m_storedFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) == m_foldersOnly)
      m_entries.push_front(Entry{GetFileName(entries[i]), entries[i].GetFileTitle(), kMarkUnchanged});
}

bool FolderMirror::Mark(const utWString_C& name, int32_t mark) {
  if (!IsPlainEntryName(name)) return false;
  m_modified = true;
  for (Entry& entry : m_entries) {
    if (SameText(entry.name, name)) {
      entry.mark = mark;
      return true;
    }
  }
  m_entries.push_front(Entry{name, utWString_C(), mark});
  return true;
}

bool FolderMirror::Stage(SaveTransaction& save) const {
  if (!m_modified) return true;
  for (const Entry& entry : m_entries) {
    if (entry.mark == kMarkUnchanged) continue;
    utWString_C stored;
    utWString_C working;
    if (!EntryPathInFolder(m_storedFolder, entry.name, stored) || !EntryPathInFolder(m_workingFolder, entry.name, working))
      return false;
    if (entry.mark == kMarkChanged)
      save.ReplaceTreeWithCopies(ToFsPath(working), ToFsPath(stored));
    else if (entry.mark == kMarkRemoved)
      save.Remove(ToFsPath(stored));
  }
  return true;
}

void FolderMirror::Saved() {
  for (Entry& entry : m_entries) entry.mark = kMarkUnchanged;
  m_modified = false;
}

int32_t FolderMirror::GetMark(const utWString_C& name) const {
  for (const Entry& entry : m_entries)
    if (SameText(entry.name, name)) return entry.mark;
  return kMarkUnchanged;
}

int32_t FolderMirror::GetCount() const {
  int32_t count = 0;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) ++count;
  return count;
}

/*
 * Keeps a list of a stored folder's entries, each with a mark and the number of the change that
 * set it. Load fills it once SetFolders has named the folders; Mark, Add and Remove then mark
 * entries, and PathOf reads the mark to choose the folder a path points into. For a save the
 * caller notes Changes, lets Stage queue removals and replacements, and after the save is stored
 * passes the noted number to Saved, which leaves later marks alone.
 */
#include "FolderMirror.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "CFileInfo.h"
#include "FileCopy.h"
#include "FolderUtils.h"
#include "SaveTransaction.h"
#include "utFiles.h"
#include "utStrPairList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLastEntryNumber = 1000;

bool SameText(const utWString_C& a, const utWString_C& b) { return ToText(a) == ToText(b); }

bool SameTextNoCase(const utWString_C& a, const utWString_C& b) { return CompareTextNoCase(a, b.GetStr()) == 0; }

}  // namespace

void MarksSaved(utStrPairList_C& list, uint64_t staged) {
  // Backwards, because RemoveAt shifts the entries behind the removed one, and those have been
  // visited by then.
  for (int32_t i = list.GetCount(); i-- > 0;) {
    if (list.GetChange(i) > staged) continue;
    if (list.GetMark(i) == kMarkRemoved)
      list.RemoveAt(i);
    else if (list.GetMark(i) != kMarkUnchanged)
      list.SetMark(i, kMarkUnchanged);
  }
}

void FolderMirror::SetFolders(const utWString_C& storedFolder, const utWString_C& workingFolder,
                              bool foldersOnly) {
  m_storedFolder = SetTrailingSlash(storedFolder, true);
  m_workingFolder = SetTrailingSlash(workingFolder, false);
  m_foldersOnly = foldersOnly;
}

void FolderMirror::Load() {
  m_entries.clear();
  m_modified = false;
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
      entry.change = ++m_changes;
      return true;
    }
  }
  m_entries.push_front(Entry{name, utWString_C(), mark, ++m_changes});
  return true;
}

bool FolderMirror::IsTaken(const utWString_C& title) const {
  for (const Entry& entry : m_entries)
    if (entry.mark != kMarkRemoved && (SameTextNoCase(entry.name, title) || SameTextNoCase(entry.title, title)))
      return true;
  return false;
}

utWString_C FolderMirror::Add(const utWString_C& sourcePath) {
  const fs::path source = ToFsPath(sourcePath);
  const utWString_C baseTitle(source.stem().u16string().c_str());
  const utWString_C extension(source.extension().u16string().c_str());
  if (!IsPlainEntryName(baseTitle)) return utWString_C();
  utWString_C title = baseTitle;
  // With "logo" and "logo1" live, the first pass makes "logo1" and the second "logo2", which is
  // free and ends the loop. Removed entries do not count as taken. The last number tried is 1000.
  for (int n = 1; IsTaken(title); ++n) {
    if (n > kLastEntryNumber) return utWString_C();
    Format(title, u"%s%d", baseTitle.GetStr(), n);
  }
  utWString_C full = title;
  full.Append(extension);
  const utWString_C name = m_foldersOnly ? title : full;
  const fs::path target = ToFsPath(CombinePath(m_workingFolder, name, false));
  std::error_code error;
  // create_directories returns false for a folder that already exists, so is_directory decides in
  // that case.
  const bool made = m_foldersOnly ? fs::create_directories(target, error) || fs::is_directory(target, error)
                                  : static_cast<bool>(ReplaceTreeWithCopies(source, target));
  if (!made) return utWString_C();
  m_entries.push_front(Entry{name, title, kMarkChanged, ++m_changes});
  m_modified = true;
  return title;
}

void FolderMirror::Remove(const utWString_C& text) {
  for (Entry& entry : m_entries)
    if (SameTextNoCase(entry.name, text) || SameTextNoCase(entry.title, text)) {
      entry.mark = kMarkRemoved;
      entry.change = ++m_changes;
    }
  m_modified = true;
}

bool FolderMirror::DropAdded(const utWString_C& name) {
  bool dropped = false;
  m_entries.remove_if([&](const Entry& entry) {
    // The flag ends the matching after the first hit, though remove_if still visits the whole
    // list. A removed entry of the same name stays, so its stored twin still goes with the next
    // save.
    if (dropped || entry.mark != kMarkChanged || !SameText(entry.name, name)) return false;
    std::error_code error;
    fs::remove_all(ToFsPath(CombinePath(m_workingFolder, entry.name, false)), error);
    dropped = true;
    return true;
  });
  return dropped;
}

utWString_C FolderMirror::PathOf(const Entry& entry) const {
  return CombinePath(entry.mark == kMarkChanged ? m_workingFolder : m_storedFolder, entry.name, false);
}

utWString_C FolderMirror::PathOf(const utWString_C& text) const {
  for (const Entry& entry : m_entries)
    if (entry.mark != kMarkRemoved && (SameTextNoCase(entry.name, text) || SameTextNoCase(entry.title, text)))
      return PathOf(entry);
  return utWString_C();
}

bool FolderMirror::Stage(SaveTransaction& save) const {
  if (!m_modified) return true;
  // Two passes, because a new entry is pushed to the front and would otherwise be staged ahead of
  // the removed one of the same name.
  for (const int32_t mark : {kMarkRemoved, kMarkChanged}) {
    for (const Entry& entry : m_entries) {
      if (entry.mark != mark) continue;
      utWString_C stored;
      utWString_C working;
      // On a false return, entries staged earlier in the loop remain in the save.
      if (!EntryPathInFolder(m_storedFolder, entry.name, stored) ||
          !EntryPathInFolder(m_workingFolder, entry.name, working))
        return false;
      if (mark == kMarkRemoved)
        save.Remove(ToFsPath(stored));
      else
        save.ReplaceTreeWithCopies(ToFsPath(working), ToFsPath(stored));
    }
  }
  return true;
}

// Staged at 5, an entry removed by change 4 leaves the list and one changed by change 5 becomes
// unchanged, while one marked by change 7 keeps its mark and sets m_modified again.
void FolderMirror::Saved(uint64_t staged) {
  m_entries.remove_if([staged](const Entry& entry) { return entry.mark == kMarkRemoved && entry.change <= staged; });
  m_modified = false;
  for (Entry& entry : m_entries) {
    if (entry.change <= staged)
      entry.mark = kMarkUnchanged;
    else
      m_modified = true;
  }
}

std::vector<FileCopyPair> FolderMirror::Copies(const fs::path& target) const {
  std::vector<FileCopyPair> copies;
  for (const Entry& entry : m_entries)
    if (entry.mark != kMarkRemoved) copies.push_back({ToFsPath(PathOf(entry)), target / ToFsPath(entry.name)});
  return copies;
}

// New entries go to the front, so a name added again after its removal reports the new entry's
// mark and not kMarkRemoved.
int32_t FolderMirror::GetMark(const utWString_C& name) const {
  for (const Entry& entry : m_entries)
    if (SameText(entry.name, name)) return entry.mark;
  return kMarkUnchanged;
}

// Counts by walking, since a forward_list keeps no size; removed entries are included.
int32_t FolderMirror::GetCount() const {
  int32_t count = 0;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) ++count;
  return count;
}

#pragma once

#include <cstdint>
#include <filesystem>
#include <forward_list>
#include <vector>

#include "FileReplace.h"
#include "utWString.h"

class SaveTransaction;
class utStrPairList_C;

// Change marks of mirrored entries.
enum ChangeMark_E : int32_t { kMarkUnchanged = 0, kMarkChanged = 1, kMarkRemoved = 2 };

// A list of entries with change marks whose save, staged at list.Changes() == staged, has been
// stored: the entries it took are unchanged, or gone when removed; those marked since keep their
// marks for the next save.
void MarksSaved(utStrPairList_C& list, uint64_t staged);

// Entries of a stored folder mirrored in a working folder, with change marks, so that a save
// carries over only what changed: new and changed entries wait in the working folder, removed ones
// stay in the stored folder until the save. Entries are sub-folders (folders only) or files.
class FolderMirror {
 public:
  void SetFolders(const utWString_C& storedFolder, const utWString_C& workingFolder, bool foldersOnly);
  // Drops every entry and lists the stored folder's entries of the mirrored kind, all unchanged.
  void Load();
  // Marks an entry (a plain entry name, exactly as listed), adding it when it is not listed; false
  // for a name that is not a plain entry name.
  bool Mark(const utWString_C& name, int32_t mark);
  // A new entry in the working folder named after the source (a folder, or in files mode a copy of
  // the file), numbered ("%s%d") when the name is taken; its title, or empty when no free name is
  // left or the working entry could not be made.
  utWString_C Add(const utWString_C& sourcePath);
  // Marks removed the entries of that name or title, in any case.
  void Remove(const utWString_C& text);
  // Takes back an entry that Add made (name exactly as Add returned it) and deletes its working
  // entry; false when there is none.
  bool DropAdded(const utWString_C& name);
  // Where the live entry of that name or title (in any case) is: the working folder's when it
  // changed, else the stored one's; empty when there is none.
  utWString_C PathOf(const utWString_C& text) const;
  // Adds to the save the removal of the stored entries marked removed, then the entries marked
  // changed (each file of the working entry replaces its stored twin, links left out), so that an
  // entry added again under a removed name is not deleted with it. False for an entry whose name
  // cannot be placed in both folders.
  bool Stage(SaveTransaction& save) const;
  // Grows with every change of a mark; a save notes it when it stages the changes.
  uint64_t Changes() const { return m_changes; }
  // The save that Stage went into, staged at Changes() == staged, has been stored: the entries it
  // took are unchanged, or gone when removed; those marked since (during the save) keep their marks.
  void Saved(uint64_t staged);
  // The live entries, each from where it is to target/name (relative for an empty target).
  std::vector<FileCopyPair> Copies(const std::filesystem::path& target) const;

  const utWString_C& GetStoredFolder() const { return m_storedFolder; }
  const utWString_C& GetWorkingFolder() const { return m_workingFolder; }
  bool IsModified() const { return m_modified; }
  int32_t GetMark(const utWString_C& name) const;
  int32_t GetCount() const;

 private:
  struct Entry {
    utWString_C name;
    utWString_C title;
    int32_t mark = kMarkUnchanged;
    uint64_t change = 0;  // m_changes when the mark was set
  };
  bool IsTaken(const utWString_C& title) const;
  utWString_C PathOf(const Entry& entry) const;

  utWString_C m_storedFolder;   // with a trailing separator
  utWString_C m_workingFolder;  // without one
  bool m_foldersOnly = false;
  bool m_modified = false;
  uint64_t m_changes = 0;
  std::forward_list<Entry> m_entries;
};

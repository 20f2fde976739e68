#pragma once

#include <cstdint>
#include <forward_list>

#include "utWString.h"

class SaveTransaction;

// Change marks of mirrored entries.
enum ChangeMark_E : int32_t { kMarkUnchanged = 0, kMarkChanged = 1, kMarkRemoved = 2 };

// Entries of a stored folder mirrored in a working folder, with change marks, so that a save
// carries over only what changed. Entries are sub-folders (folders only) or files.
class FolderMirror {
 public:
  void SetFolders(const utWString_C& storedFolder, const utWString_C& workingFolder, bool foldersOnly);
  // Drops every entry and lists the stored folder's entries of the mirrored kind, all unchanged.
  void Load();
  // Marks an entry (a plain entry name), adding it when it is not listed; false for a name that
  // is not a plain entry name.
  bool Mark(const utWString_C& name, int32_t mark);
  // Adds to the save the entries marked changed (each file of the working entry replaces its stored
  // twin, links left out) and the removal of the stored entries marked removed. False for an entry
  // whose name cannot be placed in both folders.
  bool Stage(SaveTransaction& save) const;
  // The save that Stage went into has been stored: every entry is unchanged.
  void Saved();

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
  };

  utWString_C m_storedFolder;   // with a trailing separator
  utWString_C m_workingFolder;  // without one
  bool m_foldersOnly = false;
  bool m_modified = false;
  std::forward_list<Entry> m_entries;
};

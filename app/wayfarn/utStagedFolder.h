#pragma once

#include <cstdint>
#include <forward_list>

#include "FileReplace.h"
#include "utWString.h"

class SaveTransaction;

// Copies a file, or a folder tree, over what is there, each file replaced whole (ReplaceFile), so
// that a failure or a kill leaves every stored file old or new, never cut short. Plain files and
// folders only: links in the tree are not followed and not copied. The first failure, if any.
FileReplaceResult ReplaceEntryWithCopy(const utWString_C& from, const utWString_C& to);

// A folder of the stored project with its twin in the working copy. New entries wait on the working
// side (state 1), removed ones stay on the stored side (state 2) until Commit carries the changes
// over. In folder mode every entry is a sub-folder, otherwise a file.
class utStagedFolder_C {
 public:
  enum State : int32_t { kStored = 0, kAdded = 1, kRemoved = 2 };

  void SetFolders(const utWString_C& storedSide, const utWString_C& workingSide, bool folderMode);
  // Entries of the stored side, all in state 0.
  void Load();
  // A new entry named after the source, numbered ("%s%d") when the name is taken; its title, or
  // empty when no free name is left or the working entry could not be made.
  utWString_C Add(const utWString_C& sourcePath);
  void MarkDeleted(const utWString_C& text);
  // Takes back an entry that Add made (state 1, name exactly as Add returned it) and deletes its
  // working entry; false when there is none.
  bool DropAdded(const utWString_C& name);
  utWString_C PathOf(const utWString_C& text) const;
  // Adds to the save the removal of removed entries from the stored side, then the added ones.
  void Stage(SaveTransaction& save) const;
  // The save that Stage went into has been stored.
  void Saved();
  // Copies the live entries to target/name; the first that could not be copied and why, if any.
  FileReplaceResult CopyTo(const utWString_C& target) const;
  bool IsDirty() const { return m_dirty; }
  const utWString_C& GetStoredSide() const { return m_storedSide; }

 private:
  struct Entry {
    utWString_C name;
    utWString_C title;
    int32_t state = kStored;
  };
  bool IsTaken(const utWString_C& title) const;

  utWString_C m_storedSide;
  utWString_C m_workingSide;
  bool m_folderMode = true;
  bool m_dirty = false;
  std::forward_list<Entry> m_entries;
};

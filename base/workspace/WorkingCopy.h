#pragma once

#include "FileLock.h"
#include "utWString.h"

// The working copy of an open project: a folder the program holds by a lock file inside it, so
// that another program's start-up does not delete it. A copy whose changes could not all be
// carried back to the stored project carries a mark file and is never deleted, neither when the
// project closes nor by a later start-up.
class WorkingCopy {
 public:
  WorkingCopy() = default;
  ~WorkingCopy() = default;
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // Deletes the sub-folders of a folder of working copies that no running program holds and that
  // keep no unsaved work.
  static void RemoveAbandoned(const utWString_C& copiesFolder);

  // Takes the lock of an existing working copy folder; false when another holder has it or this
  // object holds a copy already.
  bool Hold(const utWString_C& folder);
  // Sets or clears the mark of work that is not yet saved back.
  bool SetUnsaved(bool unsaved);
  bool IsUnsaved() const { return m_unsaved; }
  // Lets the copy go and deletes it unless it keeps unsaved work; false when the folder stays.
  bool Release();

 private:
  utWString_C m_folder;
  platform::FileLock m_lock;
  bool m_unsaved = false;
};

#pragma once

#include <functional>
#include <vector>

#include "FileLock.h"
#include "FileReplace.h"
#include "utWString.h"

// What a program asks and tells when it opens a project for which an earlier run left unsaved work
// in a working copy (the run was killed, or its save failed).
struct UnsavedWorkPrompts_S {
  // Asks a question with Yes and No; Yes (true) stores the copy's work into the stored project
  // now, No keeps the copy where it is.
  std::function<bool(const utWString_C& question)> ask;
  // Shows a message with OK.
  std::function<void(const utWString_C& text)> tell;
};

// The working copy of an open project: a folder the program holds by a lock file inside it, so
// that another program's start-up does not delete it. From the first change until a save has
// reached the stored project whole, the copy carries a mark file that names the stored project;
// a marked copy is never deleted, neither when the project closes nor by a later start-up, and is
// offered back when its project opens again.
class WorkingCopy {
 public:
  // The files of a copy that a save carries to the stored project folder.
  using FileSet = std::function<std::vector<FileCopyPair>(const utWString_C& copyFolder,
                                                          const utWString_C& storedFolder)>;

  WorkingCopy() = default;
  ~WorkingCopy() = default;
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // Deletes the sub-folders of a folder of working copies that no running program holds and that
  // keep no unsaved work.
  static void RemoveAbandoned(const utWString_C& copiesFolder);
  // For each marked copy of the stored project that no running program holds: asks whether to
  // store its work into the project (its files whole, as one set; staged entries the project
  // lacks), and deletes the copy once that is done. A copy that is not recovered is kept, and the
  // user is told where it is and, after a failure, why.
  static void OfferUnsaved(const utWString_C& copiesFolder, const utWString_C& project,
                           const utWString_C& storedFolder, const FileSet& files,
                           const UnsavedWorkPrompts_S& prompts);

  // Takes the lock of an existing working copy folder of that stored project (a marked folder holds
  // unsaved work); false when another holder has it or this object holds a copy already.
  bool Hold(const utWString_C& folder, const utWString_C& storedFolder);
  // Sets or clears the mark of work that is not yet saved back; setting it again does nothing.
  bool SetUnsaved(bool unsaved);
  bool IsUnsaved() const { return m_unsaved; }
  // Lets the copy go and deletes it unless it keeps unsaved work; false when the folder stays.
  bool Release();

 private:
  utWString_C m_folder;
  utWString_C m_storedFolder;
  platform::FileLock m_lock;
  bool m_unsaved = false;
};

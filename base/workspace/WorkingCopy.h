#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "FileLock.h"
#include "FileReplace.h"
#include "ProjectRecordChanges.h"
#include "StoreRun.h"
#include "UnsavedWorkText.h"
#include "utWString.h"

class SaveTransaction;
enum WorkspaceTextId : uint32_t;  // WorkspaceTexts.h

// What a program asks and tells when it opens a project for which an earlier run left unsaved work
// in a working copy (the run was killed, or its save failed).
struct UnsavedWorkPrompts_S {
  // Asks a question with Yes and No; Yes (true) stores the copy's work into the stored project
  // now, No keeps the copy where it is.
  std::function<bool(const utWString_C& question)> ask;
  // The same with No as the default button, for a question whose Yes replaces newer work; unset:
  // ask.
  std::function<bool(const utWString_C& question)> askDefaultNo;
  // Shows a message with OK.
  std::function<void(const utWString_C& text)> tell;
  // The project as the user knows it, for the texts (ProjectAsShown).
  std::function<utWString_C(const utWString_C& project)> title;
  // How the offer names the records of the project's database that the work changes; a change no
  // noun names is told as other data.
  std::vector<RecordNoun_S> records;
  // For work whose stored project was moved, renamed or deleted: asks the question and returns the
  // folder the work is to be stored in (as a project folder named like the one that is gone), or
  // empty to keep the copy where it is. Unset: the user is only told where the copy is.
  std::function<utWString_C(const utWString_C& question)> chooseFolder;
};

// The project as the texts name it: by the prompts' title, else by the text of `unnamed` (a text
// of the shared table, WorkspaceTexts.h, with one %s for the project's name; without it the name
// in quotes).
utWString_C ProjectAsShown(const UnsavedWorkPrompts_S& prompts, const utWString_C& project);
utWString_C ProjectAsShown(const UnsavedWorkPrompts_S& prompts, const utWString_C& project, WorkspaceTextId unnamed);

// How a program's stored projects are laid out, for storing a copy's work into one.
struct StoredLayout_S {
  // The root of the project's saves (SaveTransaction) when it is the folder holding the stored
  // folder (Velorit's, whose track files lie beside its project); empty for the stored folder.
  utWString_C saveRoot;
  // The project's image grids are those its database names (a map's "fFile", as Wayfarn's are): a
  // grid of the copy that its database does not name, given up in that session, is not stored.
  bool gridsNamedByDatabase = false;
  // How the offer names the folders beside the project that its saves carry (the companions).
  CompanionNoun_S companions;
};

// The working copy of an open project: a folder the program holds by a lock file inside it, so
// that another program's start-up does not delete it. From the first change until a save has
// reached the stored project whole, the copy carries a mark file that names the stored project and
// the save of it the copy's work builds on; a marked copy is never deleted, neither when the
// project closes nor by a later start-up, and is offered back when its project opens again. A copy
// whose offer was declined is not offered again, and goes once the project is saved past it.
// Saves themselves are transactions (SaveTransaction): a save cut short is finished or undone
// before the offer, so the offer only ever concerns work that was never saved.
class WorkingCopy {
 public:
  // The files of a copy that a save carries to the stored project folder.
  using FileSet = std::function<std::vector<FileCopyPair>(const utWString_C& copyFolder,
                                                          const utWString_C& storedFolder)>;

  WorkingCopy() = default;
  ~WorkingCopy() = default;
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // Deletes the sub-folders of a folder of working copies that are working copies (a real folder
  // holding its plain lock file), that no running program holds and that keep no unsaved work.
  // Nothing is deleted when the folder of copies is itself a link.
  static void RemoveAbandoned(const utWString_C& copiesFolder);
  // Why working copies cannot be made in that folder (it is a link, whose target would collect
  // them out of sight); empty when they can.
  static utWString_C RefusedCopiesFolder(const utWString_C& copiesFolder);
  // The stored project folders of the marked copies that OfferUnsaved would offer when their
  // project opens (none held by a running program, none declined, none whose save was stored).
  static std::vector<utWString_C> StoredFoldersWithUnsavedWork(const utWString_C& copiesFolder);
  // For each marked copy of the stored project (the same folder, however it is spelled) that no
  // running program holds: makes its databases consistent (a torn commit rolls back) and checks
  // them; a copy that holds nothing the stored project lacks goes; one that cannot be made whole is
  // kept and named, never stored; one that cannot be read now (a limit, the disk) is told and
  // offered again later. Otherwise asks whether to store its work into the project (its files and
  // the staged entries it changed, as one save), with No as the default when the stored project
  // was saved since the copy's work began, and deletes the copy once that is done. A copy that is
  // not recovered is kept, and the user is told where it is and, after a failure, why. While the
  // project folder is not there, nothing is decided. Marked copies of stored projects that are gone
  // are offered through chooseFolder. The file work (reading, checking and comparing the copy's
  // files with the stored project's, storing the work, deleting the copy) goes through the run; the
  // prompts are asked
  // on the calling thread, between runs.
  static void OfferUnsaved(const utWString_C& copiesFolder, const utWString_C& project,
                           const utWString_C& storedFolder, const FileSet& files,
                           const UnsavedWorkPrompts_S& prompts, const StoredLayout_S& layout = {},
                           const StoreRun_F& run = {});

  // Takes the lock of an existing working copy folder of that stored project (a marked folder holds
  // unsaved work); false when another holder has it or this object holds a copy already.
  bool Hold(const utWString_C& folder, const utWString_C& storedFolder);
  // Sets or clears the mark of work that is not yet saved back; setting it again does nothing.
  bool SetUnsaved(bool unsaved);
  bool IsUnsaved() const { return m_unsaved; }
  // Notes in the mark that a save that will be number `number` of the stored project is about to
  // store the copy's work (0: that save did not happen), so that a run ended right after it offers
  // nothing.
  FileReplaceResult NoteSave(uint64_t number);
  // Runs the save with the mark noting it (NoteSave) just before its commit point, and takes the
  // note back when the save did not reach it.
  FileReplaceResult StoreThrough(SaveTransaction& save);
  // Marks the copy and notes in the mark the entries of the stored project that the copy's work
  // removes and the staged files it adds or changes (the save about to begin, a commit of the
  // work; targets in the stored project), so that the copy's work, offered after a run that ended
  // before it was stored, is stored with its removals and with the entries of committed edits only.
  FileReplaceResult NoteWork(const std::vector<std::filesystem::path>& removals,
                             const std::vector<std::filesystem::path>& changes);
  // Notes in the marked copy's mark that its work is being stored whole as a new project in that
  // folder (a copy under another name, made in the folder `made` and moved in whole): once that very
  // folder is there, a run that ended offers the work to neither project; a folder made there later
  // does not count. Empty: the copy did not get there.
  FileReplaceResult NoteStoredAs(const utWString_C& folder, const std::filesystem::path& made = {});
  // A save has stored the copy's work: the mark goes or, when work began after the save's commit
  // (workGoesOn), names that work anew, on top of the save now stored.
  FileReplaceResult Saved(bool workGoesOn);
  // The copy's work now goes on as that of the project in storedFolder (the copy under another name
  // that the work was stored as): a marked copy's mark names that project and its current save.
  FileReplaceResult MoveTo(const utWString_C& storedFolder);
  // Lets the copy go and deletes it unless it keeps unsaved work; false when the folder stays. The
  // deletion, file work only, goes through the run.
  bool Release(const StoreRun_F& run = {});

 private:
  // The offer of this held, marked copy (see OfferUnsaved).
  void Offer(const utWString_C& shown, const FileSet& files, const UnsavedWorkPrompts_S& prompts,
             const StoredLayout_S& layout, const StoreRun_F& run);
  // The offer of this held copy whose stored project is gone; stored as a project in a chosen
  // folder, laid out the same way.
  void OfferStranded(const FileSet& files, const UnsavedWorkPrompts_S& prompts, const StoredLayout_S& layout,
                     const StoreRun_F& run);
  // Keeps the copy and its mark and offers it no more.
  bool Decline();

  utWString_C m_folder;
  utWString_C m_storedFolder;
  platform::FileLock m_lock;
  bool m_unsaved = false;
};

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileReplace.h"

// One save of a project: every file it replaces and every entry it removes reach the disk all or
// nothing, the way a database commits many pages at once.
// - The root: the folder the save changes, the project folder itself or, for a program whose one
//   project shares its folder with files beside it (Velorit's track files), the folder holding
//   both. Every target lies inside it, the records lie in it and name entries relative to it; a
//   target outside it, one that is the project folder or a record, and one that is or lies behind
//   a link fail the save before anything is written. A stored file that is a link is replaced
//   beside the file it points to when that lies inside the root; a link leading out of it fails
//   the save, naming the link.
// - Stage: each new file is written beside its target ("<name>.part") and flushed; a target inside
//   a folder that does not exist yet, or that this save removes, is written into that folder's twin
//   "<folder>.part", which then moves in whole. A twin left from before is removed first.
// - Commit point: the record "save.pending", written before staging, lists every replacement and
//   removal (one entry per path, SaveRecord) with the save's number; once everything is staged and
//   flushed it is renamed to "save.commit" and its folder flushed. The save has happened exactly
//   when that record exists.
// - Apply: the renames and removals run, every folder touched is flushed, then the record goes.
//   Run again after a kill at any point they give the same project; none follows a link.
// Recover, before anything reads the stored project, finishes a committed save and removes what an
// uncommitted one staged. The stored project's save number is kept in "save.number" of the project
// folder, replaced by each save. A transaction runs once.
class SaveTransaction {
 public:
  // What a start found of a save left in the root.
  struct Recovery {
    enum Outcome {
      kDone,     // nothing was left, or the save was finished or undone
      kRefused,  // the record is not one to act on: set aside, nothing of it done
      kBusy,     // another program holds the save's lock: it is saving the project now
      kFailed,   // finishing failed (the disk, the rights): see failure
    };
    Outcome outcome = kDone;
    std::u16string refusal;          // kRefused: what is wrong with the record
    std::filesystem::path setAside;  // kRefused: where the record is now
    // kRefused: the records set aside after that first one, each with what is wrong with it, in the
    // order found.
    std::vector<std::pair<std::u16string, std::filesystem::path>> moreRefused;
    FileReplaceResult failure;       // kFailed

    // Whether the project may be opened now: as the save left it, or as stored before a refused
    // record.
    bool Opens() const { return outcome == kDone || outcome == kRefused; }
    // What to tell the user, with the project as it is named to them (`the project "Tour"`): that
    // the last save left damaged records, how many, and what is opened; empty for kDone. From the
    // shared table (WorkspaceTexts.h).
    std::u16string Text(std::u16string_view project) const;
    // For the trace log: each refused record with what is wrong with it and the name it was set
    // aside as, one a line; empty unless kRefused.
    std::u16string Details() const;
  };

  // root: see above; empty for the project folder.
  explicit SaveTransaction(const std::filesystem::path& projectFolder,
                           const std::filesystem::path& root = {});

  void ReplaceWithCopy(const std::filesystem::path& from, const std::filesystem::path& target);
  // A database, copied through SQLite (DatabaseCopy.h), so that the staged file is whole.
  void ReplaceWithDatabase(const std::filesystem::path& from, const std::filesystem::path& target);
  // A database (a file that starts as SQLite's do, IsDatabaseFile) through ReplaceWithDatabase, any
  // other file through ReplaceWithCopy.
  void ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& target);
  // Every plain file of the tree replaces its twin below target; its folders are made where they
  // are missing. Like ReplaceTreeWithCopies, anything else (a link, a pipe) fails the save, named.
  void ReplaceTreeWithCopies(const std::filesystem::path& from, const std::filesystem::path& target);
  // A file or a whole folder (a link: the link itself).
  void Remove(const std::filesystem::path& target);

  // Called once when Run finds another program holding the save's lock and begins to wait for it
  // (up to 10 s), so that a progress window can say what it waits for. Runs on Run's thread.
  void SetLockWaitNotice(std::function<void()> notice) { m_lockWaitNotice = std::move(notice); }

  // The targets this save removes.
  std::vector<std::filesystem::path> Removals() const;
  // The targets this save replaces or makes (files, not folders).
  std::vector<std::filesystem::path> Replacements() const;
  // Stages, commits and applies, once: a second call fails (SaveError::kRanAlready) and changes
  // nothing. A failure before the commit point stores nothing and names the file and the reason;
  // after it (Committed()), the save stands and what is left is finished by the next save or start.
  // A record left by an earlier run is finished first; one that is refused is set aside.
  // `beforeCommit`, when set, runs once everything is staged, with the number the save will have; a
  // failure it returns stops the save before the commit point.
  FileReplaceResult Run(const std::function<FileReplaceResult(uint64_t number)>& beforeCommit = {});
  bool Committed() const { return m_committed; }
  // The number the stored project has after this save.
  uint64_t Number() const { return m_number; }

  // Finishes or undoes the save that an earlier run left in the root (also a record an older
  // version left in the project folder); sets a refused record aside as "<record>-refused" (in
  // place of an older one). Never changes anything outside the root.
  static Recovery Recover(const std::filesystem::path& projectFolder, const std::filesystem::path& root = {});
  // The save number of the stored project in that folder; 0 before its first save.
  static uint64_t StoredNumber(const std::filesystem::path& projectFolder);

 private:
  struct Step {
    enum Kind { kCopy, kDatabase, kBytes, kFolder, kRemove } kind;
    std::filesystem::path from;
    std::filesystem::path target;
    std::string bytes;
  };
  // A step as the record and the staging see it: the target relative to the root (beside the file a
  // link points to), and the record's entry it goes into; an empty entry for a folder that is there.
  struct Planned {
    const Step* step;
    std::filesystem::path relative;
    std::filesystem::path entry;
  };

  // The path is there and this save does not remove it or a folder holding it.
  bool Present(const std::filesystem::path& path) const;
  FileReplaceResult Plan(const Step& step, Planned& planned) const;
  FileReplaceResult Stage(const Planned& planned, std::vector<std::filesystem::path>& twins,
                          std::vector<std::filesystem::path>& folders) const;

  std::filesystem::path m_root;
  std::filesystem::path m_projectFolder;
  std::vector<Step> m_steps;
  std::function<void()> m_lockWaitNotice;
  bool m_ran = false;
  bool m_committed = false;
  uint64_t m_number = 0;
};

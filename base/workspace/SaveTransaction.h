#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileReplace.h"

// One save of a project: every file it replaces and every entry it removes reach the disk all or
// nothing, the way a database commits many pages at once.
// - Stage: each new file is written beside its target ("<name>.part", beside the file a link points
//   to) and flushed; a target inside a folder that does not exist yet is written into that folder's
//   twin "<folder>.part", which then moves in whole.
// - Commit point: the record "save.pending", written before staging, lists every replacement and
//   removal with the save's number; once everything is staged and flushed it is renamed to
//   "save.commit" and its folder flushed. The save has happened exactly when that record exists.
// - Apply: the renames and removals run in order, each one idempotent, every folder touched is
//   flushed, then the record goes.
// Recover, before anything reads the stored project, finishes a committed save and removes what an
// uncommitted one staged. The records lie in the stored project's folder; every target lies inside
// the folder that holds it (the project and the files beside it), and the records name them
// relative to that. The stored project's save number is kept in "save.number", replaced by each
// save.
class SaveTransaction {
 public:
  explicit SaveTransaction(const std::filesystem::path& projectFolder);

  void ReplaceWithCopy(const std::filesystem::path& from, const std::filesystem::path& target);
  // A database, copied through SQLite, so that the staged file is whole.
  void ReplaceWithDatabase(const std::filesystem::path& from, const std::filesystem::path& target);
  // A database (a file that starts as SQLite's do) through ReplaceWithDatabase, any other file
  // through ReplaceWithCopy.
  void ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& target);
  // Whether the file starts with SQLite's header.
  static bool IsDatabase(const std::filesystem::path& file);
  // Every plain file of the tree (links left out) replaces its twin below target; its folders are
  // made where they are missing.
  void ReplaceTreeWithCopies(const std::filesystem::path& from, const std::filesystem::path& target);
  // A file or a whole folder.
  void Remove(const std::filesystem::path& target);

  // The targets this save removes.
  std::vector<std::filesystem::path> Removals() const;
  // Stages, commits and applies. A failure before the commit point stores nothing and names the file
  // and the reason; after it (Committed()), the save stands and what is left is finished by the next
  // save or start.
  // `beforeCommit`, when set, runs once everything is staged, with the number the save will have; a
  // failure it returns stops the save before the commit point.
  FileReplaceResult Run(const std::function<FileReplaceResult(uint64_t number)>& beforeCommit = {});
  bool Committed() const { return m_committed; }
  // The number the stored project has after this save.
  uint64_t Number() const { return m_number; }

  // Finishes or undoes the save that an earlier run left in the record folder; nothing when there is
  // none or another program is saving there now.
  static FileReplaceResult Recover(const std::filesystem::path& projectFolder);
  // The save number of the stored project in that folder; 0 before its first save.
  static uint64_t StoredNumber(const std::filesystem::path& projectFolder);

 private:
  struct Step {
    enum Kind { kCopy, kDatabase, kBytes, kFolder, kRemove } kind;
    std::filesystem::path from;
    std::filesystem::path target;
    std::string bytes;
  };

  // The path is there and this save does not remove it or a folder holding it.
  bool Present(const std::filesystem::path& path) const;
  FileReplaceResult Stage(const Step& step, std::vector<std::filesystem::path>& staged,
                          std::vector<std::filesystem::path>& folders);

  std::filesystem::path m_root;
  std::filesystem::path m_recordFolder;
  std::vector<Step> m_steps;
  bool m_committed = false;
  uint64_t m_number = 0;
};

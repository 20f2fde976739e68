#pragma once

#include <filesystem>

#include "FileReplace.h"

// A folder that appears whole or not at all (a project saved under another name, a template, an
// imported project): its content is made in a hidden staging folder beside it (".<name>.part"),
// and once every file and folder of that is flushed to the disk one rename moves it into place and
// the folder that holds it is flushed. A folder it replaces is moved aside (".<name>.old") just
// before and removed once the new one is in place.
// A failure, or an object that ends before Finish, removes the staging folder. A kill leaves at
// most the staging folder and the folder moved aside, which no listing of projects shows; the next
// build of the same folder, or Recover, puts the old folder back where the new one is not in place
// and removes the rest.
class NewFolder {
 public:
  explicit NewFolder(const std::filesystem::path& target);
  ~NewFolder();
  NewFolder(const NewFolder&) = delete;
  NewFolder& operator=(const NewFolder&) = delete;

  // Recovers what an earlier build left, then makes the empty staging folder. Without `replace` a
  // target that is there already fails it (EEXIST).
  FileReplaceResult Begin(bool replace = false);
  // Where the content goes until Finish.
  const std::filesystem::path& Staging() const { return m_staging; }
  // Flushes the staging folder's tree and moves it into place. Without `replace` a target that
  // appeared meanwhile fails it (EEXIST) and stays as it is.
  FileReplaceResult Finish();

  // Puts back a folder that a build killed between its renames had moved aside, and removes the
  // staging and aside folders a build left.
  static void Recover(const std::filesystem::path& target);
  // Recover for every folder of which a build left a staging or an aside folder in the folder; for
  // a folder of the program's own (its templates), whose hidden entries are all its builds'.
  static void RecoverAll(const std::filesystem::path& folder);
  // The one move of a finished folder into its place: its tree is flushed, a folder at the target is
  // renamed to `aside` (when given; else, and for anything else there, the move fails with EEXIST), the
  // finished folder is renamed to the target (a failure puts the old one back), the folder that
  // holds the target is flushed and only then the old folder removed.
  static FileReplaceResult MoveIn(const std::filesystem::path& finished, const std::filesystem::path& target,
                                  const std::filesystem::path& aside);

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_staging;
  std::filesystem::path m_aside;
  bool m_replace = false;
  bool m_open = false;
};

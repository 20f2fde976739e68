#pragma once

#include <filesystem>

#include "FileLock.h"
#include "FileReplace.h"

// A folder that appears whole or not at all (a project saved under another name, a template, an
// imported project): its content is made in a hidden staging folder beside it (".<name>.part"),
// and once every file and folder of that is flushed to the disk one rename moves it into place and
// the folder that holds it is flushed. A folder it replaces is moved aside (".<name>.old") just
// before and removed once the new one is in place.
// A failure, or an object that ends before Finish, removes the staging folder. From Begin to its end
// the build holds the lock file ".<name>.lock" beside the target, so that no other process takes
// its staging folder for a leftover. A kill leaves at most the staging folder, the folder moved
// aside and the lock file, which no listing of projects shows; the next build of the same folder,
// or Recover, puts the old folder back where the new one is not in place and removes the rest.
class NewFolder {
 public:
  explicit NewFolder(const std::filesystem::path& target);
  ~NewFolder();
  NewFolder(const NewFolder&) = delete;
  NewFolder& operator=(const NewFolder&) = delete;

  // Recovers what an earlier build left, then makes the empty staging folder. Without `replace` a
  // target that is there already fails it (EEXIST); a build of the same folder running in another
  // process fails it too (EBUSY).
  FileReplaceResult Begin(bool replace = false);
  // Where the content goes until Finish.
  const std::filesystem::path& Staging() const { return m_staging; }
  // Flushes the staging folder's tree and moves it into place. Without `replace` a target that
  // appeared meanwhile fails it (EEXIST) and stays as it is.
  FileReplaceResult Finish();

  // Puts back a folder that a build killed between its renames had moved aside (only then: its
  // staging folder is there and the target is not), and removes the staging and aside folders and
  // the lock file a build left. A build still running (its lock is held) is left alone.
  static void Recover(const std::filesystem::path& target);
  // Recover for every plain entry name of the folder of which a build left a staging folder, an
  // aside folder or a lock file; for a folder of the program's own (its templates, its workspace),
  // whose hidden entries of those names are all its builds'. Nothing that is not a plain folder
  // (or a plain lock file) is touched, nor anything outside the folder.
  static void RecoverAll(const std::filesystem::path& folder);
  // The one move of a finished folder into its place: its tree is flushed, a folder at the target is
  // renamed to `aside` (when given; else, and for anything else there, the move fails with EEXIST), the
  // finished folder is renamed to the target (a failure puts the old one back), the folder that
  // holds the target is flushed and only then the old folder removed. Once the finished folder is in
  // place the move has happened: a failed flush of the folder that holds it leaves the old folder
  // for the next Recover instead of failing the move.
  static FileReplaceResult MoveIn(const std::filesystem::path& finished, const std::filesystem::path& target,
                                  const std::filesystem::path& aside);

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_staging;
  std::filesystem::path m_aside;
  std::filesystem::path m_lockFile;
  platform::FileLock m_lock;
  bool m_replace = false;
  bool m_open = false;
};

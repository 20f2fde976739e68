#pragma once

#include <filesystem>
#include <vector>

#include "FileReplace.h"

// A commit of several SQLite databases of one working copy, one after another, that lands whole.
// Begin is given the databases in the order they are committed, their writes in their open
// transactions. Of those that hold changes (a journal beside them), the commit of the last is the
// commit point; the others are first kept aside, each with its journal, under a note in the copy.
// A run that ends before the commit point leaves the note, and Recover puts those databases back
// from their asides while SQLite rolls the last one back: the copy is as it was before the first
// commit. Once the commit point is passed, End drops the note and the asides. With fewer than two
// databases to change, each commit is whole by itself and no note is written.
class JointCommit {
 public:
  JointCommit() = default;
  JointCommit(const JointCommit&) = delete;
  JointCommit& operator=(const JointCommit&) = delete;

  // A Begin after one whose commit point was not reached (a commit failed in between) keeps what
  // that one put aside: it holds the databases as they were before either. It runs on the thread
  // of the databases' connections, whose transactions are open, with nothing else between: a copy
  // taken while they go on writing would not be what a kill leaves.
  FileReplaceResult Begin(const std::filesystem::path& copyFolder,
                          const std::vector<std::filesystem::path>& databases);
  // The commit point is passed.
  void End();
  // Finishes what a run that ended left in the copy, before anything reads its databases; false
  // when the databases could not be put back now (the note stays for the next try).
  static FileReplaceResult Recover(const std::filesystem::path& copyFolder);

 private:
  std::filesystem::path m_folder;
  // Relative to the folder: the database whose commit is the commit point, and those put aside.
  std::filesystem::path m_point;
  std::vector<std::filesystem::path> m_asides;
};

#pragma once

#include <filesystem>
#include <vector>

#include "FileReplace.h"

// The data files of a project folder, as they are copied into a folder that holds no project yet
// (a working copy, a project under another name, a template, the copy an export packs): the
// description "oxuser.oxx", the database "oxuser.poi" and the logger logs ("*.bin" in any letter
// case).
enum class ProjectLogs {
  kLast,   // the last log in name order
  kEvery,  // every log
};

// Those of the files that are plain files of `from`, or links to a plain file inside `root` (the
// folder its saves change, by default `from`: a link is never followed out of it), each with its
// place in `to`.
std::vector<FileCopyPair> ProjectFileList(const std::filesystem::path& from, const std::filesystem::path& to,
                                          ProjectLogs logs, const std::filesystem::path& root = {});
// Copies each file whole and flushed to the disk (ReplaceFile), a database through SQLite's backup
// (DatabaseCopy.h) so that the copy of a database in use is whole; the first that could not be
// copied and why.
FileReplaceResult CopyProjectFiles(const std::vector<FileCopyPair>& files);

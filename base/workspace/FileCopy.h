#pragma once

#include <filesystem>
#include <vector>

#include "FileReplace.h"
#include "utWString.h"

// ReplaceFileWithCopy, true when it succeeded. Unlike the framework's pattern copy, a name that holds
// "*" or "?" stands only for itself.
bool CopyOneFile(const utWString_C& from, const utWString_C& to);

// Replaces the target whole with a copy of the file (see ReplaceFile).
FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to);

// Copies the plain files of the tree at from (a file or a folder) to the same places under to,
// each replacing its target whole (see ReplaceFile) and making the folders it needs; links are
// left out. Files of to that from lacks stay. The first failure names its file.
FileReplaceResult ReplaceTreeWithCopies(const std::filesystem::path& from, const std::filesystem::path& to);

// ReplaceTreeWithCopies of a plain file or folder; anything else (a link, a pipe) is refused.
FileReplaceResult ReplaceEntryWithCopy(const std::filesystem::path& from, const std::filesystem::path& to);

// ReplaceEntryWithCopy of each pair, every one tried; the first failure.
FileReplaceResult CopyEntries(const std::vector<FileCopyPair>& entries);

#pragma once

#include <vector>

#include "FileReplace.h"
#include "utWString.h"

// Replaces the target whole with a copy of the file (see ReplaceFile). Unlike the framework's
// pattern copy, a name that holds "*" or "?" stands only for itself.
FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to);

// ReplaceTreeWithCopies of each pair, every one tried; the first failure.
FileReplaceResult CopyEntries(const std::vector<FileCopyPair>& entries);

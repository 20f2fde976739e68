#pragma once

#include "FileReplace.h"
#include "utWString.h"

// Copies exactly one file, replacing the target. Unlike the framework's pattern copy, a name that
// holds "*" or "?" stands only for itself.
bool CopyOneFile(const utWString_C& from, const utWString_C& to);

// Replaces the target whole with a copy of the file (see ReplaceFile).
FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to);

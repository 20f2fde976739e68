#pragma once

#include "utWString.h"

// Copies exactly one file, replacing the target. Unlike the framework's pattern copy, a name that
// holds "*" or "?" stands only for itself.
bool CopyOneFile(const utWString_C& from, const utWString_C& to);

// Copies the file beside the target first and renames the copy over it only when it is complete,
// so that a failed copy leaves the old target as it was.
bool ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to);

#pragma once

#include "FileReplace.h"
#include "utWString.h"

// What to tell the user when an export could not write its file: the file and why. The reason is
// read again once the writer gave up (its own error number is gone by then): the system's text
// for a read-only file, for a failed open of the file its replacement is written to, or for a full
// disk; a general one when the path takes writes now.
utWString_C WriteFailureReason(const utWString_C& path);
// "Failed to write the file <path>: <reason>."
utWString_C WriteFailureText(const utWString_C& path);
// The same text for a file replaced whole, whose writer knew the reason.
utWString_C WriteFailureText(const FileReplaceResult& result);

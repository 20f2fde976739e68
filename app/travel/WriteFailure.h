#pragma once

#include "utWString.h"

// What to tell the user when an export could not write its file: the file and why. The reason is
// read again once the writer gave up (its own error number is gone by then): the system's text
// for a failed open of the path for writing, or a general one when the path takes writes now.
utWString_C WriteFailureReason(const utWString_C& path);
// "Failed to write the file <path>: <reason>."
utWString_C WriteFailureText(const utWString_C& path);

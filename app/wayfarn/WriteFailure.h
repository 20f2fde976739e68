#pragma once

#include "FileReplace.h"
#include "utWString.h"

struct MapPageFailure_S;

// What to tell the user when an export could not write its file: why, read again once the writer
// gave up (utWriteRefusal); a general text when the path takes writes now.
utWString_C WriteFailureReason(const utWString_C& path);
// "Failed to write the file <path>: <reason>."
utWString_C WriteFailureText(const utWString_C& path);
// The same text for a file replaced whole, whose writer knew the reason.
utWString_C WriteFailureText(const FileReplaceResult& result);
// The same for a map page that was not written.
utWString_C WriteFailureText(const MapPageFailure_S& failure);

#pragma once

#include <vector>

#include "utWString.h"

// Deletes each chosen logger log "<name>.BIN" and then its data file "<name>.DAT", the same path
// with only the extension changed (in the extension's letter case); a missing data file is no
// failure. Stops at the first file that exists and cannot be deleted and returns its path; empty
// when everything went.
utWString_C DeleteLoggerLogs(const std::vector<utWString_C>& logs);

// The data file of a log: the path with its extension "BIN" replaced by "DAT"; empty when the path
// does not end in ".BIN" (any letter case).
utWString_C LoggerDataFileOf(const utWString_C& log);

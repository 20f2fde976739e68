#pragma once

#include <cstdint>
#include <filesystem>

#include "utWString.h"

class vrkProject_C;

// What a save of the sport database could not write, as the user is told it: the file and why.
// No file: everything was written.
struct SportSaveFailure_S {
  utWString_C file;
  utWString_C reason;
  // The file lost what was written to it since its last save, and no later save of this run
  // writes it again.
  bool changesLost = false;
  bool Failed() const { return !file.IsEmpty(); }
};

// A file the save could not write. The writer's own error number is gone by now, so the reason is
// asked again (utWriteRefusal); when the file takes writes now, the store's own text when it has
// one, else a general text.
SportSaveFailure_S DescribeSaveFailure(const utWString_C& file, const char* storeText);
// A project whose database could not be committed: its file (fallbackFile when the project holds
// no open store) and the database's reason, or the objects a commit saved the rest without.
SportSaveFailure_S DescribeCommitFailure(const vrkProject_C* project, const utWString_C& fallbackFile);
// What a write that ran out of room needs: "needs about <n> MB free on the disk of <folder>".
utWString_C RoomNeeded(uintmax_t bytes, const std::filesystem::path& folder);

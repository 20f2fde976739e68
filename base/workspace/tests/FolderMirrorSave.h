#pragma once

#include "FolderMirror.h"
#include "FolderUtils.h"
#include "SaveTransaction.h"

// The mirror's changes stored alone, as one save of their own.
inline bool CommitAlone(FolderMirror& mirror) {
  SaveTransaction save(ToFsPath(SetTrailingSlash(mirror.GetStoredFolder(), false)));
  const uint64_t staged = mirror.Changes();
  if (!mirror.Stage(save)) return false;
  const bool stored = static_cast<bool>(save.Run());
  if (save.Committed()) mirror.Saved(staged);
  return stored;
}

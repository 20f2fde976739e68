#pragma once

#include "FolderUtils.h"
#include "SaveTransaction.h"
#include "wayfarn/utStagedFolder.h"

// The store's changes stored alone, as one save of their own.
inline bool CommitAlone(utStagedFolder_C& store) {
  SaveTransaction save(ToFsPath(SetTrailingSlash(store.GetStoredSide(), false)));
  store.Stage(save);
  const bool stored = static_cast<bool>(save.Run());
  if (save.Committed()) store.Saved();
  return stored;
}

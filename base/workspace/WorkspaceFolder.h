#pragma once

#include "utWString.h"

enum class WorkspaceFolderStatus { kUsable, kNotUsable, kIsFile };

// Checks the folder that is to hold the stored projects and makes it when missing: only its last
// level, or with makeParents every missing folder of the path. On kUsable, usable is the folder
// with a trailing slash; otherwise it is left as it was.
WorkspaceFolderStatus PrepareWorkspaceFolder(const utWString_C& folder, bool makeParents,
                                             utWString_C& usable);

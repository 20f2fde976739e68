/*
 * Turns a requested path into a checked workspace folder, judging success by what is on disk
 * afterwards.
 */
#include "WorkspaceFolder.h"

#include <filesystem>
#include <system_error>

#include "FolderUtils.h"
#include "utFiles.h"

WorkspaceFolderStatus PrepareWorkspaceFolder(const utWString_C& folder, bool makeParents,
                                             utWString_C& usable) {
  const utWString_C path = SetTrailingSlash(folder, false);
  if (path.IsEmpty()) return WorkspaceFolderStatus::kNotUsable;
  if (IsExistingFile(path)) return WorkspaceFolderStatus::kIsFile;
  if (!IsExistingFolder(path)) {
    if (makeParents) {
      std::error_code error;
      // With error passed, a failure throws no filesystem_error; the folder check below decides
      // the outcome.
      std::filesystem::create_directories(ToFsPath(path), error);
    } else {
      CreateDirectoryPath(path.GetStr());
    }
  }
  if (!IsExistingFolder(path)) return WorkspaceFolderStatus::kNotUsable;
  // Assigned last, so SetWorkspaceFolder, which passes m_workspaceFolder, keeps its previous
  // workspace after a refusal.
  usable = SetTrailingSlash(path, true);
  return WorkspaceFolderStatus::kUsable;
}

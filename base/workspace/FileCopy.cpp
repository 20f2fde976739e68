#include "FileCopy.h"

#include <filesystem>
#include <system_error>

#include "FolderUtils.h"

namespace fs = std::filesystem;

bool CopyOneFile(const utWString_C& from, const utWString_C& to) {
  std::error_code error;
  return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::overwrite_existing, error);
}

FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to) {
  return ReplaceFileWithCopy(ToFsPath(from), ToFsPath(to));
}

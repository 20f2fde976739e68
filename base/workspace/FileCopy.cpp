#include "FileCopy.h"

#include <filesystem>
#include <system_error>

#include "FolderUtils.h"

bool CopyOneFile(const utWString_C& from, const utWString_C& to) {
  namespace fs = std::filesystem;
  std::error_code error;
  return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::overwrite_existing, error);
}

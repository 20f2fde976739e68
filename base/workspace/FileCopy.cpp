#include "FileCopy.h"

#include <filesystem>
#include <system_error>

#include "FolderUtils.h"

namespace fs = std::filesystem;

bool CopyOneFile(const utWString_C& from, const utWString_C& to) {
  std::error_code error;
  return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::overwrite_existing, error);
}

bool ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to) {
  const fs::path target = ToFsPath(to);
  fs::path aside = target;
  aside += u".part";
  std::error_code error;
  if (!fs::copy_file(ToFsPath(from), aside, fs::copy_options::overwrite_existing, error)) {
    fs::remove(aside, error);
    return false;
  }
  fs::rename(aside, target, error);
  if (!error) return true;
  fs::remove(aside, error);
  return false;
}

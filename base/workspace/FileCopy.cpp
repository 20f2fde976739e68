#include "FileCopy.h"

#include <system_error>

#include "FolderUtils.h"

namespace fs = std::filesystem;

bool CopyOneFile(const utWString_C& from, const utWString_C& to) {
  return static_cast<bool>(ReplaceFileWithCopy(ToFsPath(from), ToFsPath(to)));
}

FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to) {
  return ReplaceFileWithCopy(ToFsPath(from), ToFsPath(to));
}

FileReplaceResult ReplaceTreeWithCopies(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  if (error) return {from, error};
  if (fs::is_regular_file(status)) return ReplaceFileWithCopy(from, to);
  if (!fs::is_directory(status)) return {};
  fs::create_directories(to, error);
  if (error) return {to, error};
  FileReplaceResult result;
  for (fs::directory_iterator it(from, error), end; !error && it != end && result; it.increment(error))
    result = ReplaceTreeWithCopies(it->path(), to / it->path().filename());
  if (error && result) return {from, error};
  return result;
}

FileReplaceResult ReplaceEntryWithCopy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  if (!fs::is_regular_file(status) && !fs::is_directory(status))
    return {from, error ? error : std::make_error_code(std::errc::not_supported)};
  return ReplaceTreeWithCopies(from, to);
}

FileReplaceResult CopyEntries(const std::vector<FileCopyPair>& entries) {
  FileReplaceResult result;
  for (const FileCopyPair& entry : entries) result.KeepFirstFailure(ReplaceEntryWithCopy(entry.from, entry.target));
  return result;
}

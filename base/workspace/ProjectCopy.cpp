/*
 * Lists the data files of a project as pairs of source and target, then copies such pairs in
 * order. The listing writes nothing and leaves out what is absent, so a project without a database
 * simply has no pair for it. The copying stops at the first failure and leaves the copies already
 * made in place for the caller to deal with.
 */
#include "ProjectCopy.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "DatabaseCopy.h"
#include "ProjectEntry.h"
#include "ProjectLayout.h"

namespace fs = std::filesystem;

namespace {

bool IsLogName(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // "LOG1.BIN" matches after the lowering, but a file named just ".bin" has no extension and does
  // not.
  return extension == ".bin";
}

// A plain file, or a link to one that lies inside root.
bool IsFile(const fs::path& root, const fs::path& path) {
  if (IsPlainFile(path)) return true;
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
  const fs::path real = fs::canonical(path, error);
  if (error || !IsPlainFile(real)) return false;
  // Below compares text only, so the root is resolved like the file was; otherwise a root reached
  // through a link could miss its own files.
  const fs::path inside = fs::canonical(root, error);
  return !error && !Below(inside, real).empty();
}

}  // namespace

std::vector<FileCopyPair> ProjectFileList(const fs::path& from, const fs::path& to, ProjectLogs logs,
                                          const fs::path& root) {
  const fs::path& inside = root.empty() ? from : root;
  std::vector<FileCopyPair> files;
  for (const char16_t* name : {kProjectDescriptionFile, kProjectDatabaseFile})
    if (IsFile(inside, from / name)) files.push_back({from / name, to / name});
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    if (IsLogName(it->path().filename()) && IsFile(inside, it->path())) found.push_back(it->path().filename());
  std::sort(found.begin(), found.end());
  // The order is that of text, not of numbers: of "10.bin" and "9.bin" the one kept is "9.bin".
  if (logs == ProjectLogs::kLast && found.size() > 1) found.erase(found.begin(), found.end() - 1);
  for (const fs::path& log : found) files.push_back({from / log, to / log});
  return files;
}

FileReplaceResult CopyProjectFiles(const std::vector<FileCopyPair>& files) {
  FileReplaceResult result;
  for (const FileCopyPair& file : files) {
    result = IsDatabaseFile(file.from) ? ReplaceFileWithDatabase(file.from, file.target)
                                       : ReplaceFileWithCopy(file.from, file.target);
    if (!result) break;
  }
  return result;
}

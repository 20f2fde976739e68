#include "ProjectCopy.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "ProjectLayout.h"

namespace fs = std::filesystem;

namespace {

bool IsLogName(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension == ".bin";
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

std::vector<FileCopyPair> ProjectFileList(const fs::path& from, const fs::path& to, ProjectLogs logs) {
  std::vector<FileCopyPair> files;
  for (const char16_t* name : {kProjectDescriptionFile, kProjectDatabaseFile})
    if (IsFile(from / name)) files.push_back({from / name, to / name});
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    if (IsLogName(it->path().filename()) && IsFile(it->path())) found.push_back(it->path().filename());
  std::sort(found.begin(), found.end());
  if (logs == ProjectLogs::kLast && found.size() > 1) found.erase(found.begin(), found.end() - 1);
  for (const fs::path& log : found) files.push_back({from / log, to / log});
  return files;
}

FileReplaceResult CopyProjectFiles(const std::vector<FileCopyPair>& files) {
  FileReplaceResult result;
  for (const FileCopyPair& file : files) {
    result = ReplaceFileWithCopy(file.from, file.target);
    if (!result) break;
  }
  return result;
}

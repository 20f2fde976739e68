#include "ProjectFiles.h"

#include <filesystem>
#include <string>

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "ProjectLayout.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

std::u16string Text(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }
fs::path FsPath(const utWString_C& text) { return fs::path(utToUtf8(Text(text))); }

// Files of one level of the folder in path order.
std::vector<CFileInfo> Files(const utWString_C& folder) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  std::vector<CFileInfo> files;
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (!IsFolder(entries[i])) files.push_back(entries[i]);
  }
  return files;
}

bool EndsWith(const std::u16string& text, std::u16string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool CreateProjectFolders(const utWString_C& folder) {
  if (folder.IsEmpty()) return false;
  std::error_code error;
  const fs::path root = FsPath(SetTrailingSlash(folder, false));
  if (!fs::create_directory(root, error)) return false;
  for (const char16_t* sub : {kProjectImageGridFolder, kProjectIconFolder, kProjectAttachFolder}) {
    if (!fs::create_directory(root / sub, error)) return false;
  }
  return true;
}

bool CopyProjectFiles(const utWString_C& sourceFolder, const utWString_C& targetFolder) {
  std::vector<utWString_C> names = {utWString_C(kProjectDescriptionFile), utWString_C(kProjectDatabaseFile)};
  const utWString_C log = FindLogFile(sourceFolder);
  if (!log.IsEmpty()) names.push_back(log);
  bool ok = true;
  for (const utWString_C& name : names) {
    const fs::path from = FsPath(CombinePath(sourceFolder, name, false));
    std::error_code error;
    if (!fs::is_regular_file(from, error)) continue;
    fs::copy_file(from, FsPath(CombinePath(targetFolder, name, false)), fs::copy_options::overwrite_existing,
                  error);
    ok = ok && !error;
  }
  return ok;
}

utWString_C FindLogFile(const utWString_C& folder) {
  utWString_C found;
  for (const CFileInfo& file : Files(folder)) {
    const utWString_C name = GetFileName(file);
    if (EndsWith(Text(name), u".bin")) found = name;
  }
  return found;
}

std::vector<utWString_C> ListProjectLogs(const utWString_C& projectFolder) {
  std::vector<utWString_C> logs;
  for (const CFileInfo& file : Files(projectFolder)) {
    const std::u16string name = Text(GetFileName(file));
    const size_t at = name.find(u".bin", 1);
    if (at != std::u16string::npos) logs.push_back(file.GetPath());
  }
  return logs;
}

std::vector<utWString_C> ListWorkLogFiles(const utWString_C& workingFolder) {
  std::vector<utWString_C> logs;
  for (const CFileInfo& file : Files(workingFolder)) {
    if (EndsWith(Text(GetFileName(file)), u".bin")) logs.push_back(file.GetPath());
  }
  return logs;
}

utWString_C ReplaceFileTitle(const utWString_C& path, const utWString_C& title) {
  fs::path result = FsPath(path);
  const fs::path extension = result.extension();
  result.replace_filename(FsPath(title));
  result += extension;
  return utWString_C(utFromUtf8(result.string()).c_str());
}

bool FileInFolder(const utWString_C& folder, const utWString_C& name) {
  for (const CFileInfo& file : Files(folder)) {
    if (Text(GetFileName(file)) == Text(name)) return true;
  }
  return false;
}

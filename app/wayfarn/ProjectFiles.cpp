#include "wayfarn/ProjectFiles.h"

#include <filesystem>
#include <string>

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "ProjectCopy.h"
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

std::u16string AsciiLower(std::u16string text) {
  for (char16_t& c : text) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  return text;
}

// "*.bin" in any case, as the file system of the loggers' drives matches it.
bool IsLogFileName(const std::u16string& name) {
  return name.size() >= 4 && AsciiLower(name.substr(name.size() - 4)) == u".bin";
}

// ".bin" from the second character on; the letters in any case, since the removable-drive loggers
// write their logs as ".BIN" and a read keeps that name.
bool HoldsLogExtension(const std::u16string& name) {
  return AsciiLower(name).find(u".bin", 1) != std::u16string::npos;
}

std::vector<utWString_C> LogFiles(const utWString_C& folder, bool (*isLog)(const std::u16string&)) {
  std::vector<utWString_C> logs;
  for (const CFileInfo& file : Files(folder)) {
    if (isLog(Text(GetFileName(file)))) logs.push_back(file.GetPath());
  }
  return logs;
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

std::vector<FileCopyPair> ProjectFileCopies(const utWString_C& sourceFolder,
                                            const utWString_C& targetFolder) {
  // Every log, not only the last: each file a read stores lives only in the working copy until saved.
  return ProjectFileList(FsPath(SetTrailingSlash(sourceFolder, false)),
                         FsPath(SetTrailingSlash(targetFolder, false)), ProjectLogs::kEvery);
}

std::vector<utWString_C> ListProjectLogs(const utWString_C& projectFolder) {
  return LogFiles(projectFolder, HoldsLogExtension);
}

std::vector<utWString_C> ListWorkLogFiles(const utWString_C& workingFolder) {
  return LogFiles(workingFolder, IsLogFileName);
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

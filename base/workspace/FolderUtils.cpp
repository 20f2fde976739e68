/*
 * Converts the framework's strings to standard ones and to paths, joins paths, and checks, creates
 * and lists folders. SetTrailingSlash settles the separator for CombinePath and the folder calls,
 * and ListFolder feeds both the lookups by name and the zip walk. EntryPathInFolder adds the
 * checks a name has to pass before it becomes a path.
 */
#include "FolderUtils.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "ProjectEntry.h"
#include "ZipFile.h"
#include "utFiles.h"

namespace {

constexpr char16_t kSeparator = u'/';

bool EndsWithSeparator(const utWString_C& text) {
  return text.GetLength() > 0 && text.GetAt(text.GetLength() - 1) == kSeparator;
}

utWString_C Lower(const utWString_C& text) {
  utWString_C copy(text);
  copy.MakeLower();
  return copy;
}

}  // namespace

std::u16string ToText(const utWString_C& text) {
  return text.GetLength() > 0 ? std::u16string(text.GetStr(), static_cast<size_t>(text.GetLength())) : u"";
}

std::filesystem::path ToFsPath(const utWString_C& path) { return std::filesystem::path(ToText(path)); }

bool IsExistingFolder(const utWString_C& path) {
  const uint32_t attributes = utGetFileAttributes(path.GetStr());
  return attributes != kFileAttrInvalid && (attributes & kFileAttrDirectory) != 0;
}

bool IsExistingFile(const utWString_C& path) {
  const uint32_t attributes = utGetFileAttributes(path.GetStr());
  return attributes != kFileAttrInvalid && (attributes & kFileAttrDirectory) == 0;
}

utWString_C SetTrailingSlash(const utWString_C& path, bool trailing) {
  utWString_C result(path);
  if (trailing) {
    if (!EndsWithSeparator(result)) result.Append(kSeparator);
  } else if (EndsWithSeparator(result)) {
    // Takes off one separator, so "a/b//" becomes "a/b/".
    result.AssignN(path.GetStr(), path.GetLength() - 1);
  }
  return result;
}

// "a/b" and "c" give "a/b/c", or "a/b/c/" with trailing set. An empty folder gives "/c", a path
// from the root; EntryPathInFolder and ZipAddFolderTree test for an empty one first.
utWString_C CombinePath(const utWString_C& folder, const utWString_C& name, bool trailing) {
  utWString_C result = SetTrailingSlash(folder, true);
  result.Append(name);
  return SetTrailingSlash(result, trailing);
}

void EnsureFolder(const utWString_C& folder) {
  const utWString_C path = SetTrailingSlash(folder, false);
  if (!IsExistingFolder(path)) CreateDirectoryPath(path.GetStr());
}

void EnsureFolderExists(const utWString_C& folder) { EnsureFolder(folder); }

void EnsureFolderPath(const utWString_C& folder) {
  // The error code keeps create_directories from throwing on a file system error; a failure is not
  // passed on to the caller.
  std::error_code error;
  std::filesystem::create_directories(ToFsPath(SetTrailingSlash(folder, false)), error);
}

void ListFolder(const utWString_C& folder, CFileInfoArray& entries) {
  entries.AddDir(SetTrailingSlash(folder, true).GetStr(), u"*", false, CFileInfoArray::kPathUp, true);
}

utWString_C GetFileName(const CFileInfo& entry) {
  utWString_C name = entry.GetFileTitle();
  name.Append(entry.GetFileExt());
  return name;
}

bool IsFolder(const CFileInfo& entry) { return (entry.GetAttributes() & kFileAttrDirectory) != 0; }

// Both texts are lowered and then compared by code unit, giving -1, 0 or 1.
int32_t CompareTextNoCase(const utWString_C& text, const char16_t* other) {
  const std::u16string a = ToText(Lower(text));
  const std::u16string b = ToText(Lower(utWString_C(other)));
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

utWString_C FindFileInFolder(const utWString_C& folder, const utWString_C& name) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  const std::u16string wanted = ToText(name);
  utWString_C found;
  // No early exit, so the last match wins: with "logo.jpg" and "logo.png" in the folder, asking
  // for "logo" gives "logo.png". Sub-folders can match too.
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (ToText(GetFileName(entries[i])) == wanted || ToText(entries[i].GetFileTitle()) == wanted)
      found = CombinePath(folder, GetFileName(entries[i]), false);
  }
  return found;
}

bool FolderHasSubFolder(const utWString_C& folder, const utWString_C& name) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  const std::u16string wanted = ToText(name);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) && ToText(GetFileName(entries[i])) == wanted) return true;
  return false;
}

bool IsPlainEntryName(const utWString_C& name) {
  // A backslash separates folders in the names other systems give.
  const std::u16string text = ToText(name);
  return text.find_first_of(u"/\\") == std::u16string::npos && IsPlainName(std::filesystem::path(text));
}

bool EntryPathInFolder(const utWString_C& folder, const utWString_C& name, utWString_C& out) {
  out.Empty();
  if (!IsPlainEntryName(name) || folder.IsEmpty()) return false;
  namespace fs = std::filesystem;
  std::error_code error;
  // weakly_canonical resolves links in the part of a path that exists and accepts a missing rest,
  // so an entry that has yet to be made passes as well.
  const fs::path base = fs::weakly_canonical(ToFsPath(folder), error);
  if (error) return false;
  const fs::path target = fs::weakly_canonical(base / fs::path(ToText(name)), error);
  if (error) return false;
  // A link in place of the entry may lead elsewhere: the resolved path must still lie in the folder.
  const fs::path relative = target.lexically_relative(base);
  // For the folder "/p", an entry that links to "/q/x" gives "../q/x" and is refused; "." means
  // the entry leads back to the folder itself.
  if (relative.empty() || relative.begin()->native() == ".." || relative.is_absolute() || relative == ".")
    return false;
  // The result keeps the folder as the caller wrote it, not the resolved path.
  out = CombinePath(folder, name, false);
  return true;
}

int ZipAddFolderTree(ZipFile_S* zip, const utWString_C& folder, const utWString_C& parent, int32_t depth) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  int status = kZipOk;
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CFileInfo& entry = entries[i];
    // With an empty parent CombinePath would turn "a" into "/a", which is no relative name.
    utWString_C relative =
        parent.IsEmpty() ? GetFileName(entry) : CombinePath(parent, GetFileName(entry), false);
    int result = kZipOk;
    if (IsFolder(entry)) {
      // depth counts up from the caller's first value: started at 0, the walk skips "image" inside
      // the top sub-folders; started at 1, directly inside folder.
      if (depth == 1 && CompareTextNoCase(entry.GetFileTitle(), u"image") == 0) continue;
      result = ZipAddFolder(zip, relative.GetStr());
      const int inner = ZipAddFolderTree(zip, entry.GetPath(), relative, depth + 1);
      if (result == kZipOk) result = inner;
    } else {
      result = ZipAddFile(zip, relative.GetStr(), entry.GetPath().GetStr());
    }
    // A failure does not end the walk: later entries are still added, and the first failing status
    // is kept.
    if (status == kZipOk) status = result;
  }
  return status;
}

#include "WorkingCopy.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "ProjectLayout.h"
#include "utFiles.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kLockFile = u"working.lock";
constexpr const char16_t* kUnsavedMarkFile = u"unsaved";

utWString_C Mark(const utWString_C& folder) {
  return CombinePath(folder, utWString_C(kUnsavedMarkFile), false);
}

bool IsMarked(const utWString_C& folder) { return utGetFileAttributes(Mark(folder).GetStr()) != kFileAttrInvalid; }

bool DeleteTree(const utWString_C& folder) {
  return utDeleteFolder(SetTrailingSlash(folder, false).GetStr(), true);
}

std::u16string FolderText(const utWString_C& folder) { return ToText(SetTrailingSlash(folder, false)); }

// The stored project folder a mark names; empty for a mark of an older run that named none.
std::u16string MarkedProject(const utWString_C& folder) {
  std::ifstream in(ToFsPath(Mark(folder)), std::ios::binary);
  return utFromUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Staged entries (image grids, icons, attachments) of the copy that the stored project lacks; the
// copy's marks of changed entries did not outlive its run, so entries there already stay.
FileReplaceResult CopyMissingEntries(const fs::path& copy, const fs::path& stored) {
  for (const char16_t* sub : {kProjectImageGridFolder, kProjectIconFolder, kProjectAttachFolder}) {
    std::error_code error;
    if (!fs::is_directory(copy / sub, error)) continue;
    fs::create_directories(stored / sub, error);
    fs::copy(copy / sub, stored / sub, fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    if (error) return {stored / sub, error};
  }
  return {};
}

}  // namespace

void WorkingCopy::RemoveAbandoned(const utWString_C& copiesFolder) {
  CFileInfoArray entries;
  ListFolder(copiesFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (!IsFolder(entries[i])) continue;
    const utWString_C copy = entries[i].GetPath();
    if (IsMarked(copy)) continue;
    platform::FileLock lock;
    if (lock.tryLock(ToFsPath(CombinePath(copy, utWString_C(kLockFile), false)))) DeleteTree(copy);
  }
}

void WorkingCopy::OfferUnsaved(const utWString_C& copiesFolder, const utWString_C& project,
                               const utWString_C& storedFolder, const FileSet& files,
                               const UnsavedWorkPrompts_S& prompts) {
  CFileInfoArray entries;
  ListFolder(copiesFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const utWString_C folder = entries[i].GetPath();
    if (!IsFolder(entries[i]) || !IsMarked(folder) || MarkedProject(folder) != FolderText(storedFolder)) continue;
    WorkingCopy copy;
    if (!copy.Hold(folder, storedFolder)) continue;  // a running program has it open
    utWString_C text;
    Format(text,
           u"The last run ended before the changes to \"%s\" were saved. They are kept in \"%s\".\n"
           u"Store them into the project now?",
           project.GetStr(), folder.GetStr());
    if (prompts.ask && prompts.ask(text)) {
      FileReplaceResult result = ReplaceFilesWithCopies(files(folder, storedFolder));
      if (result) result = CopyMissingEntries(ToFsPath(folder), ToFsPath(storedFolder));
      if (result && copy.SetUnsaved(false)) {
        copy.Release();
        continue;
      }
      Format(text, u"The unsaved changes of \"%s\" could not be stored: %s.\nThey are kept in \"%s\".",
             project.GetStr(), result.Message().c_str(), folder.GetStr());
    } else {
      Format(text, u"The unsaved changes of \"%s\" are kept in \"%s\".", project.GetStr(), folder.GetStr());
    }
    if (prompts.tell) prompts.tell(text);
    copy.Release();
  }
}

bool WorkingCopy::Hold(const utWString_C& folder, const utWString_C& storedFolder) {
  if (!m_folder.IsEmpty()) return false;
  if (!m_lock.tryLock(ToFsPath(CombinePath(folder, utWString_C(kLockFile), false)))) return false;
  m_folder = folder;
  m_storedFolder = storedFolder;
  m_unsaved = IsMarked(folder);
  return true;
}

bool WorkingCopy::SetUnsaved(bool unsaved) {
  if (m_folder.IsEmpty()) return false;
  if (unsaved == m_unsaved) return true;
  const utWString_C mark = Mark(m_folder);
  if (unsaved) {
    // The mark reaches the disk before the work it guards, so a kill or a power cut cannot lose it.
    // A mark that cannot be written still keeps the copy for the rest of this run.
    m_unsaved = true;
    return static_cast<bool>(ReplaceFileWithBytes(ToFsPath(mark), utToUtf8(FolderText(m_storedFolder))));
  }
  if (!utDeleteFile(mark.GetStr()) && IsMarked(m_folder)) return false;
  m_unsaved = false;
  return true;
}

bool WorkingCopy::Release() {
  if (m_folder.IsEmpty()) return true;
  const bool deleted = !m_unsaved && DeleteTree(m_folder);
  m_lock.release();
  m_folder.Empty();
  m_storedFolder.Empty();
  m_unsaved = false;
  return deleted;
}

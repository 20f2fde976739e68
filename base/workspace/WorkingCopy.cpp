#include "WorkingCopy.h"

#include "CFileInfo.h"
#include "FolderUtils.h"
#include "utFiles.h"

namespace {

constexpr const char16_t* kLockFile = u"working.lock";
constexpr const char16_t* kUnsavedMarkFile = u"unsaved";

utWString_C Mark(const utWString_C& folder) {
  return CombinePath(folder, utWString_C(kUnsavedMarkFile), false);
}

bool DeleteTree(const utWString_C& folder) {
  return utDeleteFolder(SetTrailingSlash(folder, false).GetStr(), true);
}

}  // namespace

void WorkingCopy::RemoveAbandoned(const utWString_C& copiesFolder) {
  CFileInfoArray entries;
  ListFolder(copiesFolder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (!IsFolder(entries[i])) continue;
    const utWString_C copy = entries[i].GetPath();
    if (utGetFileAttributes(Mark(copy).GetStr()) != kFileAttrInvalid) continue;
    platform::FileLock lock;
    if (lock.tryLock(ToFsPath(CombinePath(copy, utWString_C(kLockFile), false)))) DeleteTree(copy);
  }
}

bool WorkingCopy::Hold(const utWString_C& folder) {
  if (!m_folder.IsEmpty()) return false;
  if (!m_lock.tryLock(ToFsPath(CombinePath(folder, utWString_C(kLockFile), false)))) return false;
  m_folder = folder;
  return true;
}

bool WorkingCopy::SetUnsaved(bool unsaved) {
  if (m_folder.IsEmpty()) return false;
  m_unsaved = unsaved;
  const utWString_C mark = Mark(m_folder);
  if (unsaved) {
    std::FILE* file = utFileOpen(mark.GetStr(), u"wb");
    utFileClose(file);
    return file != nullptr;
  }
  return utGetFileAttributes(mark.GetStr()) == kFileAttrInvalid || utDeleteFile(mark.GetStr());
}

bool WorkingCopy::Release() {
  if (m_folder.IsEmpty()) return true;
  const bool deleted = !m_unsaved && DeleteTree(m_folder);
  m_lock.release();
  m_folder.Empty();
  m_unsaved = false;
  return deleted;
}

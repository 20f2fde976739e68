#include "IconMgr.h"

#include <string>

#include "FileCopy.h"
#include "FolderMirror.h"
#include "FolderUtils.h"
#include "utFiles.h"

namespace {

constexpr const char16_t* kIconFolder = u"icon";

// A name that may stand for one file of a pool folder. Wildcards are refused too, since the
// framework's copy and delete calls take patterns.
bool IsIconName(const utWString_C& name) {
  return IsPlainEntryName(name) && ToText(name).find_first_of(u"*?") == std::u16string::npos;
}

// The icon file in the folder, found by name with or without extension; empty for a name that is
// not an icon name.
utWString_C FindIcon(const utWString_C& folder, const utWString_C& name) {
  return IsIconName(name) ? FindFileInFolder(folder, name) : utWString_C();
}

bool SameText(const utWString_C& a, const utWString_C& b) { return ToText(a) == ToText(b); }

}  // namespace

SystemPoolIconMgr& SystemPoolIconMgr::Instance() {
  static SystemPoolIconMgr pool;
  pool.m_kind = kSystemPool;
  return pool;
}

void SystemPoolIconMgr::SetFolder(const utWString_C& installFolder) {
  m_folder = CombinePath(installFolder, utWString_C(kIconFolder), true);
}

int32_t SystemPoolIconMgr::RemoveIcon(const utWString_C& name) {
  const utWString_C file = FindIcon(m_folder, name);
  return !file.IsEmpty() && utDeleteFile(file.GetStr()) ? kOk : kRemoveFailed;
}

int32_t SystemPoolIconMgr::ListIcons(utStrPairList_C& out) { return out.LoadFiles(m_folder); }

utWString_C& SystemPoolIconMgr::GetIconPath(utWString_C& out, const utWString_C& name) {
  out = FindIcon(m_folder, name);
  return out;
}

ProjectIconMgr& ProjectIconMgr::Instance() {
  static ProjectIconMgr pool;
  pool.m_kind = kProjectPool;
  return pool;
}

void ProjectIconMgr::SetFolders(const utWString_C& workingProjectFolder,
                                const utWString_C& storedProjectFolder) {
  m_folder = CombinePath(workingProjectFolder, utWString_C(kIconFolder), true);
  m_storedProjectFolder = storedProjectFolder;
  m_storedIconFolder = CombinePath(storedProjectFolder, utWString_C(kIconFolder), true);
  m_icons->LoadFiles(m_storedIconFolder);
  m_icons->SetAllMarks(kMarkUnchanged);
  m_modified = false;
}

int32_t ProjectIconMgr::RemoveIcon(const utWString_C& name) {
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (SameText(m_icons->GetName(i), name)) m_icons->SetMark(i, kMarkRemoved);
  m_modified = true;
  return kOk;
}

int32_t ProjectIconMgr::ListIcons(utStrPairList_C& out) {
  int32_t count = 0;
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (m_icons->GetMark(i) != kMarkRemoved) ++count;
  out.Reset(count);
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (m_icons->GetMark(i) != kMarkRemoved) out.Add(m_icons->GetName(i), m_icons->GetExt(i));
  return count;
}

utWString_C& ProjectIconMgr::GetIconPath(utWString_C& out, const utWString_C& name) {
  out.Empty();
  for (int32_t i = 0; i < m_icons->GetCount(); ++i) {
    if (!SameText(m_icons->GetName(i), name)) continue;
    const int32_t mark = m_icons->GetMark(i);
    if (mark == kMarkRemoved) continue;
    out = FindIcon(mark == kMarkUnchanged ? m_storedIconFolder : m_folder, name);
    break;
  }
  return out;
}

bool ProjectIconMgr::HasIcon(const utWString_C& name) const {
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (m_icons->GetMark(i) != kMarkRemoved && SameText(m_icons->GetName(i), name)) return true;
  return false;
}

utWString_C ProjectIconMgr::ImportIcon(const utWString_C& name) {
  if (!IsIconName(name)) return utWString_C();
  utWString_C unique = name;
  for (int32_t counter = 1; HasIcon(unique); ++counter) {
    unique = name;
    unique.Append(utWString_C(std::to_string(counter).c_str()));
  }
  utWString_C source;
  SystemPoolIconMgr::Instance().GetIconPath(source, name);
  if (source.IsEmpty()) return utWString_C();
  const utWString_C extension(ToFsPath(source).extension().u16string().c_str());
  utWString_C fileName = unique;
  fileName.Append(extension);
  utWString_C target;
  if (EntryPathInFolder(m_folder, fileName, target)) CopyOneFile(source, target);

  int32_t index = -1;
  for (int32_t i = 0; i < m_icons->GetCount() && index < 0; ++i)
    if (SameText(m_icons->GetName(i), unique)) index = i;
  if (index >= 0) {
    m_icons->SetAt(index, unique, extension);
  } else {
    m_icons->Add(unique, extension);
    index = m_icons->GetCount() - 1;
  }
  m_icons->SetMark(index, kMarkChanged);
  m_modified = true;
  return unique;
}

bool ProjectIconMgr::Sync() {
  if (!m_modified) return true;
  bool allDone = true;
  for (int32_t i = 0; i < m_icons->GetCount(); ++i) {
    const int32_t mark = m_icons->GetMark(i);
    if (mark == kMarkChanged) {
      utWString_C fileName = m_icons->GetName(i);
      fileName.Append(m_icons->GetExt(i));
      utWString_C from;
      utWString_C to;
      allDone = EntryPathInFolder(m_folder, fileName, from) &&
                EntryPathInFolder(m_storedIconFolder, fileName, to) && CopyOneFile(from, to) && allDone;
    } else if (mark == kMarkRemoved) {
      const utWString_C stored = FindIcon(m_storedIconFolder, m_icons->GetName(i));
      allDone = (stored.IsEmpty() || utDeleteFile(stored.GetStr())) && allDone;
    }
  }
  m_modified = !allDone;
  return allDone;
}

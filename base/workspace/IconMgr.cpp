/*
 * Runs two pools of icon files. The system pool works straight on the files of its folder, so
 * adding, renaming or removing an icon takes effect at once. The project pool keeps a marked list
 * instead: ImportIcon and TakeIcon bring pictures from the system pool into the working folder, a
 * removal just sets a mark, and Stage hands both to a save. FolderOf ties mark to place, changed
 * icons in the working folder and the others in the stored one. Each pool needs its folders set
 * before use.
 */
#include "IconMgr.h"

#include <QDir>
#include <QFile>

#include <string>
#include <system_error>

#include "FileCopy.h"
#include "FolderMirror.h"
#include "FolderUtils.h"
#include "SaveTransaction.h"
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

utWString_C FileNameOf(const utWString_C& path) {
  return utWString_C(ToFsPath(path).filename().u16string().c_str());
}

utWString_C ExtensionOf(const utWString_C& path) {
  return utWString_C(ToFsPath(path).extension().u16string().c_str());
}

// The system pool's file of the icon; empty when there is none or the name is not an icon name.
utWString_C SystemIconFile(const utWString_C& name) {
  utWString_C source;
  if (IsIconName(name)) SystemPoolIconMgr::Instance().GetIconPath(source, name);
  return source;
}

// The file's bytes; empty when it cannot be read.
QByteArray FileBytes(const utWString_C& path) {
  QFile file(QString::fromStdU16String(ToText(path)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False for an empty end, so WithoutEnd and FileOf leave a name without extension unchanged.
bool EndsWith(const utWString_C& text, const utWString_C& end) {
  const std::u16string t = ToText(text);
  const std::u16string e = ToText(end);
  return !e.empty() && t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0;
}

utWString_C WithoutEnd(const utWString_C& text, const utWString_C& end) {
  if (!EndsWith(text, end)) return text;
  return utWString_C(ToText(text).substr(0, ToText(text).size() - ToText(end).size()).c_str());
}

QString ToQString(const utWString_C& text) {
  const std::u16string t = ToText(text);
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// The icons that ship inside the program.
constexpr const char* kShippedIcons = ":/workspace/pool";

}  // namespace

SystemPoolIconMgr& SystemPoolIconMgr::Instance() {
  static SystemPoolIconMgr pool;
  pool.m_kind = kSystemPool;
  return pool;
}

void SystemPoolIconMgr::SetFolder(const utWString_C& installFolder) {
  m_folder = CombinePath(installFolder, utWString_C(kIconFolder), true);
}

void SystemPoolIconMgr::UseSeededFolder(const utWString_C& dataFolder) {
  SetFolder(dataFolder);
  // A folder that exists, even an empty one, is left as it is, so shipped icons deleted from it do
  // not come back.
  if (IsExistingFolder(m_folder)) return;
  EnsureFolderPath(m_folder);
  const QString target = ToQString(m_folder);
  const QDir shipped(QString::fromLatin1(kShippedIcons));
  for (const QString& name : shipped.entryList(QDir::Files, QDir::Name)) {
    QFile icon(shipped.filePath(name));
    if (!icon.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = icon.readAll();
    // SetFolder left a separator at the end of target, so joining the name directly makes a full
    // path. A failed write does not stop the remaining icons.
    ReplaceFileWithBytes(std::filesystem::path((target + name).toStdU16String()),
                         std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
}

int32_t SystemPoolIconMgr::RemoveIcon(const utWString_C& name) {
  if (!IsIconName(name)) return kBadName;
  const utWString_C file = FindIcon(m_folder, name);
  return !file.IsEmpty() && utDeleteFile(file.GetStr()) ? kOk : kRemoveFailed;
}

int32_t SystemPoolIconMgr::ListIcons(utStrPairList_C& out) { return out.LoadFiles(m_folder); }

utWString_C& SystemPoolIconMgr::GetIconPath(utWString_C& out, const utWString_C& name) {
  out = FindIcon(m_folder, name);
  return out;
}

// Keeps the source's file name and replaces an icon file that already has it; HasIconFile tells
// beforehand whether there is one. The result is the name without extension, or empty when the
// name is refused or the copy fails.
utWString_C SystemPoolIconMgr::AddIconFile(const utWString_C& path) {
  const utWString_C fileName = FileNameOf(path);
  utWString_C target;
  if (!IsIconName(fileName) || !EntryPathInFolder(m_folder, fileName, target) ||
      !ReplaceFileWithCopy(path, target))
    return utWString_C();
  return utWString_C(ToFsPath(fileName).stem().u16string().c_str());
}

bool SystemPoolIconMgr::HasIconFile(const utWString_C& path) const {
  const utWString_C fileName = FileNameOf(path);
  utWString_C file;
  return IsIconName(fileName) && EntryPathInFolder(m_folder, fileName, file) && IsExistingFile(file);
}

int32_t SystemPoolIconMgr::RenameIcon(const utWString_C& oldName, const utWString_C& newName) {
  if (!IsIconName(oldName) || !IsIconName(newName)) return kBadName;
  const utWString_C from = FindIcon(m_folder, oldName);
  if (from.IsEmpty()) return kMoveFailed;
  utWString_C fileName = newName;
  // The new name takes the old file's extension: "logo.png" renamed to "crest" becomes
  // "crest.png".
  fileName.Append(ExtensionOf(from));
  utWString_C to;
  if (!EntryPathInFolder(m_folder, fileName, to)) return kBadName;
  std::error_code error;
  // rename would silently replace an existing file, so a taken target is refused, and so is one
  // whose state cannot be read.
  if (std::filesystem::exists(ToFsPath(to), error) || error) return kBadName;
  std::filesystem::rename(ToFsPath(from), ToFsPath(to), error);
  return error ? kMoveFailed : kOk;
}

ProjectIconMgr& ProjectIconMgr::Instance() {
  static ProjectIconMgr pool;
  pool.m_kind = kProjectPool;
  return pool;
}

void ProjectIconMgr::SetFolders(const utWString_C& workingProjectFolder,
                                const utWString_C& storedProjectFolder) {
  m_folder = CombinePath(workingProjectFolder, utWString_C(kIconFolder), true);
  SetStoredFolder(storedProjectFolder);
  // Lists the stored icons; files lying in the working icon folder are not picked up. With all
  // marks unchanged, FolderOf points every icon to the stored folder.
  m_icons->LoadFiles(m_storedIconFolder);
  m_icons->SetAllMarks(kMarkUnchanged);
  m_modified = false;
}

// Changes where unchanged icons are looked up, but neither reloads the list nor touches the marks,
// so the new folder has to hold the listed icons.
void ProjectIconMgr::SetStoredFolder(const utWString_C& storedProjectFolder) {
  m_storedProjectFolder = storedProjectFolder;
  m_storedIconFolder = CombinePath(storedProjectFolder, utWString_C(kIconFolder), true);
}

utWString_C ProjectIconMgr::FileOf(int32_t index) const {
  utWString_C file = m_icons->GetName(index);
  const utWString_C extension = m_icons->GetExt(index);
  // A list name may already carry its extension: "x" with ".png" gives "x.png", and "x.png" stays
  // as it is.
  if (!EndsWith(file, extension)) file.Append(extension);
  return file;
}

// With or without extension: an icon asked as "x.png" after its import as "x" would be imported again.
bool ProjectIconMgr::Matches(int32_t index, const utWString_C& name) const {
  return SameText(m_icons->GetName(index), name) || SameText(FileOf(index), name);
}

// Compares file names as well: the name "x" does not match an entry listed as "x.png", though both
// would use the file "x.png". Removed entries leave their names free.
bool ProjectIconMgr::IsTaken(const utWString_C& name, const utWString_C& fileName) const {
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (m_icons->GetMark(i) != kMarkRemoved && (Matches(i, name) || SameText(FileOf(i), fileName)))
      return true;
  return false;
}

const utWString_C& ProjectIconMgr::FolderOf(int32_t index) const {
  return m_icons->GetMark(index) == kMarkChanged ? m_folder : m_storedIconFolder;
}

// Sets marks and leaves the files alone; a stored file goes with the save that Stage fills. A
// valid name that matches no icon also gives kOk.
int32_t ProjectIconMgr::RemoveIcon(const utWString_C& name) {
  if (!IsIconName(name)) return kBadName;
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (Matches(i, name)) m_icons->SetMark(i, kMarkRemoved);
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
    if (m_icons->GetMark(i) == kMarkRemoved || !Matches(i, name)) continue;
    if (IsIconName(name)) out = FindIcon(FolderOf(i), FileOf(i));
    break;
  }
  return out;
}

bool ProjectIconMgr::HasIcon(const utWString_C& name) const {
  for (int32_t i = 0; i < m_icons->GetCount(); ++i)
    if (m_icons->GetMark(i) != kMarkRemoved && Matches(i, name)) return true;
  return false;
}

utWString_C ProjectIconMgr::ImportIcon(const utWString_C& name) {
  const utWString_C source = SystemIconFile(name);
  if (source.IsEmpty()) return utWString_C();
  const utWString_C extension = ExtensionOf(source);
  const utWString_C base = WithoutEnd(name, extension);
  const auto fileOf = [&extension](const utWString_C& unique) {
    utWString_C file = unique;
    file.Append(extension);
    return file;
  };
  utWString_C unique = base;
  for (int32_t counter = 1; IsTaken(unique, fileOf(unique)); ++counter) {
    // The number goes on the base and not on the last try: "logo", "logo1", "logo2".
    unique = base;
    unique.Append(utWString_C(std::to_string(counter).c_str()));
  }
  utWString_C target;
  // No entry without its file: the icon would pass for imported and show nowhere.
  if (!EntryPathInFolder(m_folder, fileOf(unique), target) || !ReplaceFileWithCopy(source, target)) return utWString_C();

  int32_t index = -1;
  // IsTaken has ruled out a live entry of this name, so a match here is a removed one. Reusing it
  // turns the pending removal into a change, and Stage then queues a replacement for that entry.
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

// Looks for the same picture among the live project icons of that extension before importing, so
// an icon taken twice need not be stored twice. Names play no part: a project icon "flag" with
// equal bytes is returned for a system icon "banner".
utWString_C ProjectIconMgr::TakeIcon(const utWString_C& name) {
  const utWString_C source = SystemIconFile(name);
  if (source.IsEmpty()) return utWString_C();
  const utWString_C extension = ExtensionOf(source);
  const QByteArray picture = FileBytes(source);
  // FileBytes gives an empty array for a file it cannot read, so an empty picture would equal any
  // unreadable icon; the search is skipped then.
  for (int32_t i = 0; i < m_icons->GetCount() && !picture.isEmpty(); ++i) {
    const utWString_C file = FileOf(i);
    if (m_icons->GetMark(i) == kMarkRemoved || !EndsWith(file, extension)) continue;
    if (FileBytes(FindIcon(FolderOf(i), file)) == picture) return WithoutEnd(file, extension);
  }
  return ImportIcon(name);
}

// Leaves the marks and m_modified as they are. A false return can come after earlier icons were
// already queued in the save.
bool ProjectIconMgr::Stage(SaveTransaction& save) const {
  if (!m_modified) return true;
  for (int32_t i = 0; i < m_icons->GetCount(); ++i) {
    const int32_t mark = m_icons->GetMark(i);
    if (mark == kMarkChanged) {
      const utWString_C fileName = FileOf(i);
      utWString_C from;
      utWString_C to;
      if (!EntryPathInFolder(m_folder, fileName, from) || !EntryPathInFolder(m_storedIconFolder, fileName, to))
        return false;
      save.ReplaceWithCopy(ToFsPath(from), ToFsPath(to));
    } else if (mark == kMarkRemoved) {
      const utWString_C stored = FindIcon(m_storedIconFolder, FileOf(i));
      // An icon imported and removed between two saves has no stored file, so there is nothing to
      // queue for it.
      if (!stored.IsEmpty()) save.Remove(ToFsPath(stored));
    }
  }
  return true;
}

// Targets are bare file names, for the caller to place under a folder. An icon whose path cannot
// be formed is recorded in refused and left out, and the rest still follow.
std::vector<FileCopyPair> ProjectIconMgr::IconCopies(FileReplaceResult& refused) const {
  std::vector<FileCopyPair> copies;
  for (int32_t i = 0; i < m_icons->GetCount(); ++i) {
    if (m_icons->GetMark(i) == kMarkRemoved) continue;
    const utWString_C fileName = FileOf(i);
    utWString_C from;
    if (!EntryPathInFolder(FolderOf(i), fileName, from)) {
      refused.KeepFirstFailure({ToFsPath(fileName), std::make_error_code(std::errc::invalid_argument)});
      continue;
    }
    copies.push_back({ToFsPath(from), ToFsPath(fileName)});
  }
  return copies;
}

FileReplaceResult ProjectIconMgr::CopyIconsTo(const utWString_C& targetFolder) const {
  FileReplaceResult result;
  for (const FileCopyPair& icon : IconCopies(result)) {
    utWString_C to;
    // The name is checked again for the target folder, where a link in its place may lead
    // elsewhere. Such an icon counts as a failure, and the others are still copied.
    if (EntryPathInFolder(targetFolder, utWString_C(icon.target.u16string().c_str()), to))
      result.KeepFirstFailure(ReplaceFileWithCopy(icon.from, ToFsPath(to)));
    else
      result.KeepFirstFailure({icon.target, std::make_error_code(std::errc::invalid_argument)});
  }
  return result;
}

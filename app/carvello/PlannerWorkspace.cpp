#include "carvello/PlannerWorkspace.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "carvello/CarvelloStrings.h"
#include "FileTar.h"
#include "FolderUtils.h"
#include "NewFolder.h"
#include "PendingEdits.h"
#include "ProjectArchiveNames.h"
#include "UnpackRoom.h"
#include "UnzipReader.h"
#include "WorkspaceMgr.h"
#include "ZipFile.h"
#include "ZipFileReplace.h"
#include "vrkProject.h"

namespace PlannerWorkspace {

namespace fs = std::filesystem;

namespace {

constexpr int kCreateAttempts = 6;
constexpr int kImportNames = 1001;

WorkspaceMgr& Mgr() { return WorkspaceMgr::Instance(); }

utWString_C g_failure;

void Fail(const std::u16string& text) {
  if (g_failure.IsEmpty()) g_failure = utWString_C(text.c_str());
}
void Fail(const FileReplaceResult& result) {
  if (!result) Fail(result.Message());
}
void Fail(const fs::path& file, uint32_t reason) { Fail(file.u16string() + u": " + ToText(LoadLangString(reason))); }

// The folder that temporary folders go into as TMPDIR names it, also when it is unusable.
fs::path TemporaryFolderName() {
  const char* named = std::getenv("TMPDIR");
  return named && *named ? fs::path(named) : fs::path("/tmp");
}

// The open project's changes into its working copy, which keeps them as unsaved work.
bool Commit() {
  if (Mgr().CommitWorkingCopy()) return true;
  Fail(ToText(Mgr().GetSaveFailure()));
  return false;
}

fs::path Path(const utWString_C& text) { return ToFsPath(text); }
utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// The project folder of a name that can be one; false for names that cannot.
bool ProjectFolder(const utWString_C& name, fs::path& folder) {
  utWString_C path;
  if (!IsPlainEntryName(name) || !EntryPathInFolder(Mgr().GetWorkspaceFolder(), name, path)) return false;
  folder = Path(path);
  return true;
}

// The existing workspace folder whose name matches without regard to case.
fs::path ExistingProjectFolder(const utWString_C& name) {
  CFileInfoArray entries;
  ListFolder(Mgr().GetWorkspaceFolder(), entries);
  for (int i = 0; i < entries.GetSize(); ++i)
    if (IsFolder(entries[i]) && CompareTextNoCase(GetFileName(entries[i]), name.GetStr()) == 0)
      return Path(entries[i].GetPath());
  return {};
}

bool SameNameNoCase(const utWString_C& a, const utWString_C& b) {
  return CompareTextNoCase(a, b.GetStr()) == 0;
}

// The folder appears whole or not at all (NewFolder): `fill` makes its content in the staging
// folder.
bool BuildFolder(const fs::path& folder, const std::function<bool(const fs::path& staging)>& fill) {
  NewFolder built(folder);
  FileReplaceResult result = built.Begin();
  Fail(result);
  if (!result || !fill(built.Staging())) return false;
  result = built.Finish();
  Fail(result);
  return static_cast<bool>(result);
}

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// Adds the tree of folder under prefix; at depth 1 a folder named "image" (any case) is left out.
int AddTree(ZipFile_S* zip, const fs::path& folder, const std::u16string& prefix, int depth) {
  for (const auto& entry : SortedEntries(folder)) {
    std::error_code error;
    if (entry.is_symlink(error)) continue;
    const std::u16string name = (prefix.empty() ? u"" : prefix + u"/") + entry.path().filename().u16string();
    if (LeftOutOfProjectArchives(fs::path(name))) continue;
    int status = kZipOk;
    if (entry.is_directory(error)) {
      if (depth == 1 && CompareTextNoCase(Wide(entry.path().stem()), u"image") == 0) continue;
      status = ZipAddFolder(zip, name.c_str());
      if (status == kZipOk) status = AddTree(zip, entry.path(), name, depth + 1);
    } else {
      status = ZipAddFile(zip, name.c_str(), entry.path().u16string().c_str());
    }
    if (status != kZipOk) return status;
  }
  return kZipOk;
}

// The archive replaces a file of that name whole; a failed one leaves it as it was.
int32_t ZipFolder(const fs::path& folder, const fs::path& archive) {
  const FileReplaceResult result =
      ReplaceFileWithZip(archive, [&](ZipFile_S* zip) { return AddTree(zip, folder, u"", 1); });
  Fail(result);
  return result ? kOk : kFileFailed;
}

// A stored entry name that stays below the folder: relative, without drive or ".." parts.
bool SafeTarget(const fs::path& folder, std::u16string name, fs::path& target) {
  std::replace(name.begin(), name.end(), u'\\', u'/');
  if (name.empty() || name.front() == u'/' || name.find(u':') != std::u16string::npos) return false;
  const fs::path relative(name);
  for (const fs::path& part : relative)
    if (part == "..") return false;
  target = (folder / relative).lexically_normal();
  const fs::path inside = target.lexically_relative(folder);
  return !inside.empty() && *inside.begin() != "..";
}

// What the archive's table declares its entries unpack to fits under the cap and into the free
// space of the folder's disk (UnpackRoom.h).
bool HasUnpackRoom(uint64_t total, int32_t entries, const fs::path& folder, const fs::path& archive) {
  const UnpackRoom room = CheckUnpackRoom(total, static_cast<uint64_t>(entries), FreeBytesOf(folder));
  if (room == UnpackRoom::kOverCap) Fail(archive, IDS_ARCHIVE_OVER_CAP);
  if (room == UnpackRoom::kOverFreeSpace) Fail(archive, IDS_ARCHIVE_NO_ROOM);
  return room == UnpackRoom::kFits;
}

// An entry of an archive that lands below the folder and is part of a project; the others are not
// extracted.
bool Unpacked(const fs::path& folder, const std::u16string& name, fs::path& target) {
  return SafeTarget(folder, name, target) && !LeftOutOfProjectArchives(target.lexically_relative(folder));
}

void FailDamaged(const fs::path& archive) { Fail(archive, IDS_ARCHIVE_ENTRY_UNREADABLE); }

// Zip entries into the folder, none when they have no room together; the reader refuses hostile
// names itself. The first entry that cannot be read or extracted stops it. The last file's path.
bool ExtractZip(const fs::path& archive, const fs::path& folder, fs::path* lastFile) {
  UnzipHandle_S* zip = UnzipOpenPath(archive.u16string().c_str(), nullptr);
  if (!zip) {
    Fail(archive, IDS_ARCHIVE_NOT_ZIP);
    return false;
  }
  UnzipSetTargetFolder(zip, folder.u16string().c_str());
  UnzipEntry_S summary;
  UnzipGetEntry(zip, -1, &summary);
  uint64_t total = 0;
  bool all = true;
  for (int32_t i = 0; all && i < summary.index; ++i) {
    UnzipEntry_S entry;
    all = UnzipGetEntry(zip, i, &entry) == kUnzOk;
    total += static_cast<uint64_t>(entry.uncompressedSize);
  }
  if (!all) FailDamaged(archive);
  if (!all || !HasUnpackRoom(total, summary.index, folder, archive)) {
    UnzipCloseHandle(zip);
    return false;
  }
  for (int32_t i = 0; all && i < summary.index; ++i) {
    UnzipEntry_S entry;
    fs::path target;
    if (UnzipGetEntry(zip, i, &entry) != kUnzOk) {
      FailDamaged(archive);
      all = false;
      break;
    }
    if (entry.unsafeName || entry.isLink || entry.suspiciousSize || !Unpacked(folder, entry.name, target))
      continue;
    std::error_code error;
    if (entry.attributes & kUnzAttrFolder) {
      fs::create_directories(target, error);
      continue;
    }
    fs::create_directories(target.parent_path(), error);
    all = UnzipExtractToPath(zip, i, entry.name.c_str()) == kUnzOk;
    if (!all) Fail(target, IDS_ARCHIVE_NOT_EXTRACTED);
    if (all && lastFile) *lastFile = target;
  }
  UnzipCloseHandle(zip);
  return all;
}

// Packer entries into the folder, none when they have no room together.
bool ExtractTar(const fs::path& archive, const fs::path& folder, int32_t count) {
  const std::u16string path = archive.u16string();
  uint64_t total = 0;
  for (int32_t i = 1; i <= count; ++i) {
    FileTarEntry_S entry;
    if (FileTarReadEntry(path.c_str(), &entry, i) != 0) {
      FailDamaged(archive);
      return false;
    }
    total += entry.size;
  }
  if (!HasUnpackRoom(total, count, folder, archive)) return false;
  for (int32_t i = 1; i <= count; ++i) {
    FileTarEntry_S entry;
    fs::path target;
    if (FileTarReadEntry(path.c_str(), &entry, i) != 0) {
      FailDamaged(archive);
      return false;
    }
    if (!Unpacked(folder, entry.Name(), target)) continue;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // A folder entry whose folder is there already counts as done.
    if (FileTarExtractEntry(path.c_str(), i, target.u16string().c_str()) != 0 && !fs::is_directory(target, error)) {
      Fail(target, IDS_ARCHIVE_NOT_EXTRACTED);
      return false;
    }
  }
  return true;
}

}  // namespace

vrkProject_C* CreateNewProject(utWString_C& name, int32_t& code) {
  fs::path folder;
  if (!ProjectFolder(name, folder)) {
    code = kBadName;
    return nullptr;
  }
  // The project replaced is kept aside rather than deleted: it may hold the user's only plans.
  if (Mgr().ProjectExists(name)) SetProjectAside(name, u"replaced");
  const utWString_C requested = name;
  for (int32_t number = 1; Mgr().ProjectExists(name); ++number)
    Format(name, u"%s_%d", requested.GetStr(), number);
  code = kOk;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    if (vrkProject_C* project = Mgr().NewProject(name, code)) return project;
    if (code == kBadName) break;
  }
  return nullptr;
}

fs::path SetProjectAside(const utWString_C& name, const char16_t* label) {
  fs::path target;
  const fs::path existing = ExistingProjectFolder(name);
  if (existing.empty() || !ProjectFolder(name, target)) return {};
  const utWString_C folderName = Wide(existing.filename());
  std::error_code error;
  for (int32_t number = 1;; ++number) {
    utWString_C aside;
    if (number == 1)
      Format(aside, u"%s-%s", folderName.GetStr(), label);
    else
      Format(aside, u"%s-%s-%d", folderName.GetStr(), label, number);
    target = existing.parent_path() / Path(aside);
    if (!fs::exists(target, error)) break;
    if (error) return {};
  }
  fs::rename(existing, target, error);
  return error ? fs::path() : target;
}

utWString_C SetAsideText(const utWString_C& workspace, const utWString_C& reason, const fs::path& folder) {
  return FormatLangString(LoadWholeLangString(IDS_PLANS_SET_ASIDE).GetStr(),
                          {workspace, reason, folder.u16string().c_str()});
}

utWString_C KeptInPlaceText(const utWString_C& workspace, const utWString_C& reason, const fs::path& folder) {
  return FormatLangString(LoadWholeLangString(IDS_PLANS_KEPT_IN_PLACE).GetStr(),
                          {workspace, reason, folder.u16string().c_str()});
}

utWString_C NoWorkingCopyText(const utWString_C& workspace, const std::u16string& reason) {
  return FormatLangString(LoadWholeLangString(IDS_PLANS_NO_WORKING_COPY).GetStr(), {workspace, reason.c_str()});
}

utWString_C CreateFailureText(const utWString_C& name, int32_t code) {
  return FormatLangString(LoadLangString(IDS_CREATE_PROJECT_FAILED).GetStr(), {name, code});
}

int32_t DeleteProject(const utWString_C& name) {
  fs::path folder;
  if (!ProjectFolder(name, folder)) return kBadName;
  // The folder is found without regard to case, so is the open project it holds.
  if (Mgr().GetActiveProject() && SameNameNoCase(Mgr().GetProjectName(), name)) Mgr().CloseProject(true);
  const fs::path existing = ExistingProjectFolder(name);
  if (existing.empty()) return kNoSuchProject;
  std::error_code error;
  RunFileWork(Mgr().GetDeleteRun(), [&existing, &error] { fs::remove_all(existing, error); });
  return error || fs::exists(existing) ? kDeleteFailed : kOk;
}

const utWString_C& GetFailure() { return g_failure; }

// Save As gives the manager's codes as they are, but one.
static_assert(int32_t{kBadName} == WorkspaceMgr::kBadName &&
              int32_t{kProjectExists} == WorkspaceMgr::kProjectExists &&
              int32_t{kNoActiveProject} == WorkspaceMgr::kNoProject &&
              int32_t{kSaveFailed} == WorkspaceMgr::kSaveFailed &&
              int32_t{kFolderFailed} == WorkspaceMgr::kFolderFailed &&
              int32_t{kOpenFailed} == WorkspaceMgr::kOpenFailed);

vrkProject_C* SaveProjectAs(const utWString_C& name, int32_t& code) {
  g_failure.Empty();
  vrkProject_C* project = Mgr().SaveProjectAs(name, code);
  // Late edits kept in the open project, because their commit failed, are a failed save to the
  // user; the manager's own code has another meaning in Carvello's texts.
  if (code == WorkspaceMgr::kLateEditsKept) code = kSaveFailed;
  if (code == kSaveFailed || code == kFolderFailed) Fail(ToText(Mgr().GetSaveFailure()));
  return project;
}

int32_t ExportProject(const utWString_C& name, const fs::path& archive, const StoreRun_F& run) {
  PendingEdits::FlushAll();
  // Nothing changes the project or its working copy while the worker copies them.
  const EditCommitter::Hold exporting;
  g_failure.Empty();
  const bool active = Mgr().GetActiveProject() && SameNameNoCase(name, Mgr().GetProjectName());
  int32_t result = kOk;
  if (!active) {
    fs::path folder;
    if (!ProjectFolder(name, folder)) return kBadName;
    const fs::path existing = ExistingProjectFolder(name);
    if (existing.empty()) return kNoSuchProject;
    RunStore(run, [&](const LockWait_F&) { result = ZipFolder(existing, archive); });
    return result;
  }
  if (!Commit()) return kSaveFailed;
  const fs::path copy = Path(Mgr().GetProjectName());
  const WorkspaceMgr::ProjectContent content = Mgr().TakeContent();
  const WorkspaceMgr::CopyHold copying(Mgr());
  RunStore(run, [&](const LockWait_F&) {
    CTempFolder temp;
    if (!temp.IsValid()) {
      Fail(TemporaryFolderName(), IDS_NO_TEMP_FOLDER);
      result = kFolderFailed;
    } else if (const FileReplaceResult copied = WorkspaceMgr::CopyProjectTo(content, Wide(temp.path() / copy)); !copied) {
      Fail(copied);
      result = kFileFailed;
    } else {
      result = ZipFolder(temp.path() / copy, archive);
    }
  });
  return result;
}

utWString_C ImportProject(const fs::path& archive, int32_t& code) {
  g_failure.Empty();
  code = kOk;
  const utWString_C base = Wide(archive.stem());
  fs::path folder;
  utWString_C name = base;
  for (int32_t number = 2; ProjectFolder(name, folder) && Mgr().ProjectExists(name); ++number) {
    if (number > kImportNames) {
      code = kFolderFailed;
      return utWString_C();
    }
    Format(name, u"%s_%d", base.GetStr(), number);
  }
  if (!ProjectFolder(name, folder)) {
    code = kBadName;
    return utWString_C();
  }
  FileTarHeader_S header;
  const bool packer =
      FileTarReadHeader(archive.u16string().c_str(), &header) == 0 && header.magic == kFileTarMagic;
  bool refused = false;
  const bool built = BuildFolder(folder, [&](const fs::path& staging) {
    bool extracted = false;
    if (packer && header.count >= 0 && header.count <= kFileTarMaxEntries)
      extracted = ExtractTar(archive, staging, header.count);
    else if (packer)
      Fail(archive, IDS_ARCHIVE_DAMAGED);
    else
      extracted = ExtractZip(archive, staging, nullptr);
    refused = !extracted;
    return extracted;
  });
  if (!built) {
    code = refused ? kOpenFailed : kFolderFailed;
    return utWString_C();
  }
  return name;
}

ExtractedPackage ExtractPackageToTemp(const fs::path& archive) {
  g_failure.Empty();
  ExtractedPackage package;
  // A package that cannot be extracted whole gives no file.
  if (package.folder.IsValid() && !ExtractZip(archive, package.folder.path(), &package.file))
    package.file.clear();
  return package;
}

}  // namespace PlannerWorkspace

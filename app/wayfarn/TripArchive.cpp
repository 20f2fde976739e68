#include "wayfarn/TripArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "CFileInfo.h"
#include "FileLock.h"
#include "FileTar.h"
#include "FolderUtils.h"
#include "NewFolder.h"
#include "ProjectArchiveNames.h"
#include "ProjectEntry.h"
#include "wayfarn/ProjectFiles.h"
#include "UnpackRoom.h"
#include "UnzipReader.h"
#include "ZipFile.h"
#include "ZipFileReplace.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

std::u16string Text(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }
fs::path PathOf(const utWString_C& text) { return fs::path(utToUtf8(Text(text))); }
utWString_C Wide(const std::u16string& text) { return utWString_C(text.c_str()); }

utWString_C Numbered(const utWString_C& name, const char16_t* format, int n) {
  utWString_C result;
  Format(result, format, name.GetStr(), n);
  return result;
}

// The trip folder of the workspace whose name is the name ignoring case (two trips that differ
// only in case would be one trip on the systems the trips come from); empty when there is none.
utWString_C ExistingSpelling(const utWString_C& workspace, const utWString_C& name) {
  const QString wanted = QString::fromStdU16String(Text(name));
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(workspace), error)) {
    if (!entry.is_directory(error)) continue;
    const QString found = QString::fromStdString(entry.path().filename().string());
    if (found.compare(wanted, Qt::CaseInsensitive) == 0) return Wide(found.toStdU16String());
  }
  return utWString_C();
}

bool Exists(const utWString_C& workspace, const utWString_C& name) {
  return !ExistingSpelling(workspace, name).IsEmpty();
}

// What imports of earlier versions left in the workspace: the lock an import held while it ran
// (".import-N.lock"), its staging folder (".import-N") and, while a replaced trip gave way, that
// trip moved aside (".import-N-<trip>"). An import now builds its trip as a NewFolder.
constexpr std::string_view kStagingPrefix = ".import-";

fs::path LockOf(const fs::path& base) { return base.string() + ".lock"; }

// The number part of an import entry's name (".import-N", ".import-N-<trip>", ".import-N.lock"),
// with what follows it; false for any other name.
bool SplitImportName(const std::string& name, std::string& number, std::string& rest) {
  if (!name.starts_with(kStagingPrefix)) return false;
  const size_t start = kStagingPrefix.size();
  size_t end = start;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
  if (end == start) return false;
  number = name.substr(start, end - start);
  rest = name.substr(end);
  return true;
}

int32_t RoomFor(uint64_t total, int32_t entries, const fs::path& staging) {
  switch (CheckUnpackRoom(total, static_cast<uint64_t>(entries), FreeBytesOf(staging))) {
    case UnpackRoom::kOverCap:
      return kTripTooLarge;
    case UnpackRoom::kOverFreeSpace:
      return kTripNoRoom;
    case UnpackRoom::kFits:
      break;
  }
  return kTripOk;
}

std::u16string EntryName(std::u16string name) {
  for (char16_t& c : name) {
    if (c == u'\\') c = u'/';
  }
  while (!name.empty() && name.back() == u'/') name.pop_back();
  return name;
}

// What a trip archive never carries: the entries no project archive does, and the trip's lock.
bool LeftOut(const std::u16string& entryName) {
  const fs::path relative = fs::path(utToUtf8(entryName)).lexically_normal();
  return LeftOutOfProjectArchives(relative) || relative == fs::path(utToUtf8(kTripLockFile));
}

// Every entry of a packer archive is checked before the first is written.
int32_t ExtractPacker(const utWString_C& archive, const fs::path& staging, int32_t count,
                      const TripImportHooks_S& hooks) {
  std::vector<std::u16string> names;
  uint64_t total = 0;
  for (int32_t i = 1; i <= count; ++i) {
    FileTarEntry_S entry;
    if (FileTarReadEntry(archive.GetStr(), &entry, i) != 0) return kTripDamaged;
    bool changed = false;
    const std::u16string name = EntryName(UnzipGuardName(entry.Name(), &changed));
    if (changed || name.empty()) return kTripRefused;
    total += entry.size;
    names.push_back(name);
  }
  if (const int32_t room = RoomFor(total, count, staging); room != kTripOk) return room;
  for (int32_t i = 1; i <= count; ++i) {
    const std::u16string& name = names[static_cast<size_t>(i - 1)];
    if (LeftOut(name)) continue;
    const fs::path target = staging / utToUtf8(name);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    FileTarEntry_S entry;
    FileTarReadEntry(archive.GetStr(), &entry, i);
    // A folder listed twice, or made for an earlier file, is no failure.
    const bool ok = FileTarExtractEntry(archive.GetStr(), i, utFromUtf8(target.string()).c_str()) == 0 ||
                    (entry.folder && fs::is_directory(target, error));
    if (!ok) return kTripFolderFailed;
    if (hooks.progress) hooks.progress(100 * i / count);
    if (hooks.status) hooks.status(Wide(name));
  }
  return kTripOk;
}

// A file that begins as a zip does (a local entry header) but cannot be opened as one is damaged.
bool StartsAsZip(const utWString_C& archive) {
  std::FILE* file = std::fopen(PathOf(archive).c_str(), "rb");
  if (!file) return false;
  char magic[4] = {};
  const bool zip = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "PK\x03\x04", 4) == 0;
  std::fclose(file);
  return zip;
}

int32_t ExtractZip(const utWString_C& archive, const fs::path& staging, const TripImportHooks_S& hooks) {
  UnzipHandle_S* zip = UnzipOpenPath(archive.GetStr(), nullptr);
  if (!zip) return StartsAsZip(archive) ? kTripDamaged : kTripNotArchive;
  UnzipSetTargetFolder(zip, utFromUtf8(staging.string()).c_str());
  UnzipEntry_S summary;
  UnzipGetEntry(zip, -1, &summary);
  const int32_t count = summary.index;
  int32_t result = kTripOk;
  uint64_t total = 0;
  for (int32_t i = 0; i < count && result == kTripOk; ++i) {
    UnzipEntry_S entry;
    if (UnzipGetEntry(zip, i, &entry) != kUnzOk) {
      result = kTripDamaged;
    } else if (entry.unsafeName || entry.isLink) {
      result = kTripRefused;
    } else if (entry.suspiciousSize) {
      result = kTripTooLarge;
    } else if (!LeftOut(EntryName(entry.name))) {
      total += static_cast<uint64_t>(entry.uncompressedSize);
    }
  }
  if (result == kTripOk) result = RoomFor(total, count, staging);
  for (int32_t i = 0; i < count && result == kTripOk; ++i) {
    UnzipEntry_S entry;
    UnzipGetEntry(zip, i, &entry);
    const std::u16string name = EntryName(entry.name);
    if (LeftOut(name)) continue;
    const uint32_t code = UnzipExtractToPath(zip, i, name.c_str());
    if (code == kUnzCorrupt || code == kUnzArgs || code == kUnzFlate || code == kUnzPassword) {
      result = kTripDamaged;
    } else if (code != kUnzOk) {
      result = kTripFolderFailed;
    }
    if (hooks.progress) hooks.progress(100 * i / count);
    if (hooks.status) hooks.status(Wide(name));
  }
  UnzipCloseHandle(zip);
  return result;
}

// Adds the folder's entries, each sub-folder followed by its own content; sources are read by their
// full paths. A link is never followed out of the trip nor packed: it fails the archive.
struct PackFailure {
  utWString_C entry;  // the entry that failed the archive
  bool link = false;
};

int AddFolderToZip(ZipFile_S* zip, const utWString_C& folder, const utWString_C& prefix, int32_t depth,
                   PackFailure& failed) {
  CFileInfoArray entries;
  ListFolder(folder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CFileInfo& entry = entries[i];
    const utWString_C relative =
        prefix.IsEmpty() ? GetFileName(entry) : CombinePath(prefix, GetFileName(entry), false);
    int status = kZipOk;
    if (LeftOut(Text(relative))) continue;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(PathOf(entry.GetPath()), error))) {
      failed = {relative, true};
      return kZipBadArgument;
    }
    if (IsFolder(entry)) {
      if (depth == 1 && CompareTextNoCase(entry.GetFileTitle(), u"image") == 0) continue;
      status = ZipAddFolder(zip, relative.GetStr());
      if (status == kZipOk) status = AddFolderToZip(zip, entry.GetPath(), relative, depth + 1, failed);
    } else {
      status = ZipAddFile(zip, relative.GetStr(), entry.GetPath().GetStr());
    }
    if (status != kZipOk) {
      if (failed.entry.IsEmpty()) failed.entry = relative;
      return status;
    }
  }
  return kZipOk;
}

}  // namespace

bool IsProjectName(const utWString_C& name) { return IsPlainEntryName(name); }

utWString_C ImportTripArchive(const utWString_C& workspaceFolder, const utWString_C& archivePath,
                              const utWString_C& projectName, const TripImportHooks_S& hooks,
                              int32_t& error) {
  error = kTripOk;
  const utWString_C title = Wide(utFromUtf8(PathOf(archivePath).stem().string()));
  utWString_C name = projectName.IsEmpty() ? title : projectName;
  utWString_C inside;
  if (!EntryPathInFolder(workspaceFolder, name, inside) ||
      !EntryPathInFolder(workspaceFolder, title, inside)) {
    error = kTripBadName;
    return utWString_C();
  }
  bool replace = false;
  // A trip of that name in another case is the trip replaced or passed by.
  if (const utWString_C existing = ExistingSpelling(workspaceFolder, name); !existing.IsEmpty())
    name = existing;
  if (Exists(workspaceFolder, name)) {
    if (hooks.askReplace) {
      replace = hooks.askReplace(name);
    } else {
      for (int n = 2; Exists(workspaceFolder, name); ++n)
        name = Numbered(projectName.IsEmpty() ? title : projectName, u"%s_%d", n);
    }
  }

  // The trip that is not replaced is passed by under the archive's title and a number.
  const auto freeName = [&] {
    for (int n = 2; n <= 1001; ++n)
      if (const utWString_C candidate = Numbered(title, u"%s%d", n); !Exists(workspaceFolder, candidate))
        return candidate;
    return utWString_C();
  };
  if (!replace && Exists(workspaceFolder, name)) name = freeName();
  if (name.IsEmpty()) {
    error = kTripFolderFailed;
    return utWString_C();
  }

  FileTarHeader_S header;
  // Shorter than a packer header, or without its magic: a zip, or nothing readable.
  const bool packer = FileTarReadHeader(archivePath.GetStr(), &header) == 0 && header.magic == kFileTarMagic;
  NewFolder made(PathOf(CombinePath(workspaceFolder, name, false)));
  if (!made.Begin(replace)) {
    error = kTripFolderFailed;
    return utWString_C();
  }
  const fs::path& staging = made.Staging();
  const auto extract = [&] {
    if (packer) {
      error = header.count < 0 || header.count > kFileTarMaxEntries
                  ? kTripDamaged
                  : ExtractPacker(archivePath, staging, header.count, hooks);
    } else {
      error = ExtractZip(archivePath, staging, hooks);
    }
  };
  RunStore(hooks.unpack, [&extract](const LockWait_F&) { extract(); });
  if (error != kTripOk) return utWString_C();

  // Only now, with the new content complete and flushed, does the old project give way: moved aside,
  // the new one renamed into its place, and only then the old one deleted (NewFolder). A failure
  // between puts it back; a kill between leaves entries that the next start puts back or removes
  // (NewFolder::RecoverAll).
  bool replacing = false;
  if (replace) {
    if (hooks.status) hooks.status(utWString_C(u"Delete old project"));
    replacing = hooks.closeProject && hooks.closeProject(name);
    if (!replacing && hooks.deleteFailed) hooks.deleteFailed(name);
  }
  FileReplaceResult moved;
  if (replace && !replacing) {
    // The trip stays: the finished folder moves in under a free name, replacing nothing.
    name = freeName();
    moved = name.IsEmpty() ? FileReplaceResult{staging, std::make_error_code(std::errc::file_exists)}
                           : NewFolder::MoveIn(staging, PathOf(CombinePath(workspaceFolder, name, false)), {});
  } else {
    moved = made.Finish();
  }
  if (!moved) {
    error = kTripFolderFailed;
    return utWString_C();
  }
  return name;
}

void RemoveLeftOverImports(const utWString_C& workspaceFolder) {
  const fs::path workspace = PathOf(workspaceFolder);
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(workspace, error); !error && it != fs::directory_iterator(); it.increment(error))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    std::string number;
    std::string rest;
    if (!SplitImportName(entry.filename().string(), number, rest)) continue;
    // Only plain folders of an import and its plain lock file: a link is never followed, nor
    // anything else touched.
    const fs::file_status status = fs::symlink_status(entry, error);
    const bool folder = (rest.empty() || rest[0] == '-') && fs::is_directory(status);
    if (!folder && !(rest == ".lock" && fs::is_regular_file(status))) continue;
    const fs::path base = workspace / (std::string(kStagingPrefix) + number);
    const fs::path lockFile = LockOf(base);
    const fs::file_status lockStatus = fs::symlink_status(lockFile, error);
    if (fs::exists(lockStatus) && !fs::is_regular_file(lockStatus)) continue;
    platform::FileLock lock;
    if (!lock.tryLock(lockFile)) continue;  // an import is writing it
    // A trip moved aside by an import that did not end goes back when its name is free.
    const utWString_C trip = Wide(utFromUtf8(rest.empty() ? std::string() : rest.substr(1)));
    if (!folder) {
      // A lock whose import left no folder.
    } else if (!rest.empty() && IsPlainEntryName(trip) && !Exists(workspaceFolder, trip)) {
      fs::rename(entry, workspace / rest.substr(1), error);
    } else {
      fs::remove_all(entry, error);
    }
    lock.release();
    fs::remove(lockFile, error);
  }
}

int32_t ExportTripArchive(const utWString_C& sourceFolder, const utWString_C& archivePath, utWString_C* reason) {
  int status = kZipOk;
  PackFailure failed;
  const FileReplaceResult result = ReplaceFileWithZip(
      PathOf(archivePath),
      [&](ZipFile_S* zip) {
        return AddFolderToZip(zip, SetTrailingSlash(sourceFolder, true), utWString_C(), 1, failed);
      },
      &status);
  if (result) return kTripOk;
  if (reason) {
    const std::u16string entry = Text(failed.entry);
    if (failed.link)
      *reason = Wide(entry + u": is a link, which a trip archive never carries");
    else if (status != kZipOk && status != kZipWriteFailed)
      *reason = Wide(entry + u": a file of the trip could not be read");
    else
      *reason = Wide(utFromUtf8(result.error.message()));
  }
  return kTripWriteFailed;
}

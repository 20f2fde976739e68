/*
 * Imports a trip archive into the workspace as a project folder and exports a trip folder as a
 * zip. An import first settles the name, then unpacks a packer archive or a zip into a staging
 * folder, checking the entries and the free room before writing any. Only when that succeeds is an
 * old project deleted and the staging folder renamed to its final name, so a failed unpacking
 * leaves existing projects as they were. An export walks the folder recursively and lets
 * ReplaceFileWithZip put the result in place.
 */
#include "TripArchive.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CFileInfo.h"
#include "FileTar.h"
#include "FolderUtils.h"
#include "SecureRandom.h"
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

// The format must take the name first and the number second: u"%s_%d" with "Alps" and 2 gives
// "Alps_2".
utWString_C Numbered(const utWString_C& name, const char16_t* format, int n) {
  utWString_C result;
  Format(result, format, name.GetStr(), n);
  return result;
}

// Only a folder counts. A plain file of that name, or an error while looking, gives false.
bool Exists(const utWString_C& workspace, const utWString_C& name) {
  std::error_code error;
  return fs::is_directory(PathOf(CombinePath(workspace, name, false)), error);
}

// A folder of the workspace that no project listing mistakes for a trip: a dot and random digits.
bool MakeStagingFolder(const utWString_C& workspace, fs::path& out) {
  // create_directory also returns false when the folder already exists, so a number already in use
  // leads to another try, 16 in all. Without random bytes it gives up at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint32_t random = 0;
    if (!platform::secureRandom(&random, sizeof random)) return false;
    out = PathOf(workspace) / (".import-" + std::to_string(random));
    std::error_code error;
    if (fs::create_directory(out, error)) return true;
  }
  return false;
}

// Turns the room check into a trip error code. It measures the free space at the staging folder,
// so that folder must exist before the call.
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

// Brings a name to forward slashes without one at its end: "day1\\photos\\" becomes "day1/photos".
// A name of slashes alone becomes empty.
std::u16string EntryName(std::u16string name) {
  for (char16_t& c : name) {
    if (c == u'\\') c = u'/';
  }
  while (!name.empty() && name.back() == u'/') name.pop_back();
  return name;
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
    // A name the guard had to change is refused, not unpacked under the changed name, and so is
    // one with nothing left. The whole import stops at the first such entry.
    if (changed || name.empty()) return kTripRefused;
    total += entry.size;
    names.push_back(name);
  }
  if (const int32_t room = RoomFor(total, count, staging); room != kTripOk) return room;
  for (int32_t i = 1; i <= count; ++i) {
    // Packer entries count from 1, the names vector from 0. The names checked in the first pass
    // are used again here, so what is written is what was checked.
    const fs::path target = staging / utToUtf8(names[static_cast<size_t>(i - 1)]);
    std::error_code error;
    // An archive may list a file before its folder, or without it, so the parent folders are made
    // first.
    fs::create_directories(target.parent_path(), error);
    FileTarEntry_S entry;
    FileTarReadEntry(archive.GetStr(), &entry, i);
    // A folder listed twice, or made for an earlier file, is no failure.
    const bool ok = FileTarExtractEntry(archive.GetStr(), i, utFromUtf8(target.string()).c_str()) == 0 ||
                    (entry.folder && fs::is_directory(target, error));
    if (!ok) return kTripFolderFailed;
    if (hooks.progress) hooks.progress(100 * i / count);
    if (hooks.status) hooks.status(Wide(names[static_cast<size_t>(i - 1)]));
  }
  return kTripOk;
}

// A file that begins as a zip does (a local entry header) but cannot be opened as one is damaged.
bool StartsAsZip(const utWString_C& archive) {
  // Fewer than four readable bytes count as no zip. The answer only chooses between "damaged" and
  // "not an archive" once opening has failed.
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
  // Index -1 asks for the summary of the archive, whose index field holds the entry count; the
  // entries themselves run from 0 to count - 1.
  UnzipGetEntry(zip, -1, &summary);
  const int32_t count = summary.index;
  // A failure is kept in result and ends the loops through their conditions. Returning from inside
  // a loop would skip the UnzipCloseHandle at the end.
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
    }
    total += static_cast<uint64_t>(entry.uncompressedSize);
  }
  if (result == kTripOk) result = RoomFor(total, count, staging);
  for (int32_t i = 0; i < count && result == kTripOk; ++i) {
    UnzipEntry_S entry;
    UnzipGetEntry(zip, i, &entry);
    const std::u16string name = EntryName(entry.name);
    const uint32_t code = UnzipExtractToPath(zip, i, name.c_str());
    // These codes are put down to the archive, a password failure among them; any other failure is
    // reported as one of writing to the folder.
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
// full paths.
int AddFolderToZip(ZipFile_S* zip, const utWString_C& folder, const utWString_C& prefix, int32_t depth) {
  // The relative name grows with each level and becomes the name in the zip, while the full path
  // is used for reading. A folder gets its own entry before its content, so an empty one is kept
  // too. The first failing status ends the walk and is handed up through all levels.
  CFileInfoArray entries;
  ListFolder(folder, entries);
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CFileInfo& entry = entries[i];
    const utWString_C relative =
        prefix.IsEmpty() ? GetFileName(entry) : CombinePath(prefix, GetFileName(entry), false);
    int status = kZipOk;
    if (IsFolder(entry)) {
      // The "image" folder, in any letter case, is left out only directly under the trip folder;
      // one deeper down is packed like any other.
      if (depth == 1 && CompareTextNoCase(entry.GetFileTitle(), u"image") == 0) continue;
      status = ZipAddFolder(zip, relative.GetStr());
      if (status == kZipOk) status = AddFolderToZip(zip, entry.GetPath(), relative, depth + 1);
    } else {
      status = ZipAddFile(zip, relative.GetStr(), entry.GetPath().GetStr());
    }
    if (status != kZipOk) return status;
  }
  return kZipOk;
}

}  // namespace

bool IsProjectName(const utWString_C& name) { return IsPlainEntryName(name); }

// Returns the name of the folder the trip ended up in, which may differ from the one asked for, or
// an empty string with error set. Every hook may be empty.
utWString_C ImportTripArchive(const utWString_C& workspaceFolder, const utWString_C& archivePath,
                              const utWString_C& projectName, const TripImportHooks_S& hooks,
                              int32_t& error) {
  error = kTripOk;
  const utWString_C title = Wide(utFromUtf8(PathOf(archivePath).stem().string()));
  utWString_C name = projectName.IsEmpty() ? title : projectName;
  utWString_C inside;
  // Both names are checked, because the archive's title can still become the folder name further
  // down, even when the caller gave a project name.
  if (!EntryPathInFolder(workspaceFolder, name, inside) ||
      !EntryPathInFolder(workspaceFolder, title, inside)) {
    error = kTripBadName;
    return utWString_C();
  }
  bool replace = false;
  if (Exists(workspaceFolder, name)) {
    if (hooks.askReplace) {
      // The answer is only noted here; nothing is deleted until the archive has been unpacked.
      // After a "no" the name stays taken, and a free one is looked for after the unpacking.
      replace = hooks.askReplace(name);
    } else {
      // Without a question to ask, the import numbers the name itself. Each try starts from the
      // base name, so "Alps" leads to "Alps_2" and then "Alps_3", not "Alps_2_3".
      for (int n = 2; Exists(workspaceFolder, name); ++n)
        name = Numbered(projectName.IsEmpty() ? title : projectName, u"%s_%d", n);
    }
  }

  FileTarHeader_S header;
  // Shorter than a packer header, or without its magic: a zip, or nothing readable.
  const bool packer = FileTarReadHeader(archivePath.GetStr(), &header) == 0 && header.magic == kFileTarMagic;
  fs::path staging;
  // Staging lies inside the workspace, so the closing rename stays within one folder and need not
  // copy the content.
  if (!MakeStagingFolder(workspaceFolder, staging)) {
    error = kTripFolderFailed;
    return utWString_C();
  }
  if (packer) {
    error = header.count < 0 || header.count > kFileTarMaxEntries
                ? kTripDamaged
                : ExtractPacker(archivePath, staging, header.count, hooks);
  } else {
    error = ExtractZip(archivePath, staging, hooks);
  }
  std::error_code ignored;
  if (error != kTripOk) {
    fs::remove_all(staging, ignored);
    return utWString_C();
  }

  // Only now, with the new content complete, is the old project given up.
  if (replace) {
    if (hooks.status) hooks.status(utWString_C(u"Delete old project"));
    const bool deleted = hooks.deleteProject && hooks.deleteProject(name);
    if (!deleted && hooks.deleteFailed) hooks.deleteFailed(name);
  }
  // The name can still be taken: the user declined the replacement, the old project could not be
  // deleted, or a folder appeared meanwhile. The archive's title is then tried with 2 to 1001 and
  // no underscore, as in "Alps2".
  if (Exists(workspaceFolder, name)) {
    utWString_C free;
    for (int n = 2; n <= 1001 && free.IsEmpty(); ++n) {
      const utWString_C candidate = Numbered(title, u"%s%d", n);
      if (!Exists(workspaceFolder, candidate)) free = candidate;
    }
    if (free.IsEmpty()) {
      fs::remove_all(staging, ignored);
      error = kTripFolderFailed;
      return utWString_C();
    }
    name = free;
  }
  std::error_code moved;
  fs::rename(staging, PathOf(CombinePath(workspaceFolder, name, false)), moved);
  if (moved) {
    fs::remove_all(staging, ignored);
    error = kTripFolderFailed;
    return utWString_C();
  }
  return name;
}

// The reason is written only on failure and may be null. Statuses other than a failed write are
// told as an unreadable trip file; otherwise the system's message for the error is given.
int32_t ExportTripArchive(const utWString_C& sourceFolder, const utWString_C& archivePath, utWString_C* reason) {
  int status = kZipOk;
  const FileReplaceResult result = ReplaceFileWithZip(
      PathOf(archivePath),
      [&](ZipFile_S* zip) { return AddFolderToZip(zip, SetTrailingSlash(sourceFolder, true), utWString_C(), 1); },
      &status);
  if (result) return kTripOk;
  if (reason) {
    *reason = status != kZipOk && status != kZipWriteFailed
                  ? utWString_C(u"a file of the trip could not be read")
                  : Wide(utFromUtf8(result.error.message()));
  }
  return kTripWriteFailed;
}

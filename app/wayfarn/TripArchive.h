#pragma once

#include <cstdint>
#include <functional>

#include "StoreRun.h"
#include "utWString.h"

// Trip archives: a zip (".oxm") of a project folder, or the older packer format, recognised by its
// header. Archives come from other people and are untrusted: an archive holding a symbolic link, an
// entry name that is absolute or climbs out with "..", a packer table that does not fit the file, or
// entries that together unpack to more than the cap or the free space (UnpackRoom.h) is refused as
// a whole. What no project archive carries (ProjectArchiveNames.h) and the trip's lock file are
// neither packed nor unpacked: an archive holding them is imported without them. Extraction goes to a
// hidden staging folder of the workspace (NewFolder) that becomes the project folder only when every
// entry was written, so a bad archive leaves the workspace as it was. The process's current folder
// is never changed.

enum TripArchiveError : int32_t {
  kTripOk = 0,
  kTripFolderFailed = 2,  // no free project name, or a folder or file could not be written
  kTripBadName = 9,       // the project name cannot be a folder name of the workspace
  // Codes beside the workspace's own ones (TripMgr.h).
  kTripNotArchive = 26,   // the file is neither a zip nor a packer archive
  kTripDamaged = 27,      // an archive whose table or data cannot be read whole (damaged or cut short)
  kTripRefused = 28,      // an archive holding entries that are refused
  kTripWriteFailed = 29,  // the archive could not be written
  kTripTooLarge = 30,     // the archive unpacks to more than any trip may hold
  kTripNoRoom = 31,       // the archive unpacks to more than the workspace's disk has free
};

struct TripImportHooks_S {
  // Asked when a project of the name exists; true to replace it. Not set: a numbered name is used.
  std::function<bool(const utWString_C& name)> askReplace;
  // Closes the project that is replaced when it is open (it is moved aside, and deleted once the new
  // one took its place); false when it stays open or may not be replaced. Not set: never replaced.
  std::function<bool(const utWString_C& name)> closeProject;
  // Told when the replaced project stays; the import then takes a numbered name.
  std::function<void(const utWString_C& name)> deleteFailed;
  // Called from the thread the unpacking runs on.
  std::function<void(int32_t percent)> progress;
  std::function<void(const utWString_C& text)> status;
  // Runs the unpacking, which reads only the archive and writes only a staging folder of its own (for
  // example on a worker behind the progress window); it returns once the work ended. Not set: on the
  // calling thread.
  StoreRun_F unpack;
};

// Unpacks the archive into a new project folder of the workspace and returns its name (empty on
// failure, with error set). The name is the given one, else the archive's file name without
// extension.
utWString_C ImportTripArchive(const utWString_C& workspaceFolder, const utWString_C& archivePath,
                              const utWString_C& projectName, const TripImportHooks_S& hooks, int32_t& error);

// Puts back, or removes, what imports of earlier versions that did not end left in the workspace
// (".import-N" entries; an import now leaves what NewFolder::RecoverAll finishes): a trip moved
// aside returns to its name when that is free, else it and any staging folder go. Entries of an
// import still running (its lock is held) and anything that is not a plain folder or lock file of
// an import are left alone.
void RemoveLeftOverImports(const utWString_C& workspaceFolder);

// Writes the folder tree as a zip: entries relative to the folder, folders before their content,
// "/" between parts; a sub-folder "image" (any case, any extension), the trip's lock file at the
// top and what no project archive carries are left out.
// The archive replaces a file of the path whole (ReplaceFile): kTripOk, or kTripWriteFailed when it
// could not be written whole (a file that was there is kept; reason, when given, says why).
int32_t ExportTripArchive(const utWString_C& sourceFolder, const utWString_C& archivePath,
                          utWString_C* reason = nullptr);

// True when the name can be a project folder directly inside the workspace.
bool IsProjectName(const utWString_C& name);

#pragma once

#include <cstdint>
#include <filesystem>

#include "CTempFolder.h"
#include "StoreRun.h"
#include "utWString.h"

class vrkProject_C;

// Carvello's operations on the projects of the workspace manager's workspace: creating, deleting,
// saving under another name, export as one zip archive and import from a zip or packer archive.
// Paths are absolute throughout; the process's current folder is never changed. Project names
// become folder names and are refused (kBadName) when empty, "." or "..", holding a separator,
// or resolving outside the workspace.
namespace PlannerWorkspace {

enum Result_E : int32_t {
  kOk = 0,
  kFolderFailed = 2,      // a folder cannot be made, or the import finds no free project name
  kFileFailed = 3,        // the database or the export archive cannot be made
  kTempDeleteFailed = 5,  // a temporary or working folder cannot be removed
  kDeleteFailed = 7,      // a project folder cannot be deleted
  kBadName = 9,           // the name cannot be a project folder
  kNoActiveProject = 14,
  kOpenFailed = 15,
  kProjectExists = 16,
  kNoSuchProject = 17,
  kSaveFailed = 20,
};

// Creates and opens a new project, trying up to six times on failures other than a bad name. An
// existing project of the name (in any letter case) is replaced: it is set aside as
// "<name>-replaced" (SetProjectAside), and when it cannot be, the next free "<name>_1", "<name>_2"
// ... is used. The name finally used is written back.
vrkProject_C* CreateNewProject(utWString_C& name, int32_t& code);
// "Can not create new project %s (Error code:%d)".
utWString_C CreateFailureText(const utWString_C& name, int32_t code);
// Renames the project folder of the name (in any letter case) to the first free "<folder>-<label>",
// "<folder>-<label>-2" ... in the workspace; the new folder, or empty when there was none or it
// could not be renamed.
std::filesystem::path SetProjectAside(const utWString_C& name, const char16_t* label);
// The start's message of route plans in the workspace folder that could not be opened for the
// reason and were set aside into the folder.
utWString_C SetAsideText(const utWString_C& workspace, const utWString_C& reason,
                         const std::filesystem::path& folder);
// The start's message of such plans that could not be set aside either: they stay in the folder and
// the start ends, so that no new plans hide them.
utWString_C KeptInPlaceText(const utWString_C& workspace, const utWString_C& reason,
                            const std::filesystem::path& folder);
// The start's message of plans whose working copy could not be made (a full disk, a file size
// limit): they are not damaged, stay as they are, and the start ends.
utWString_C NoWorkingCopyText(const utWString_C& workspace, const std::u16string& reason);
int32_t DeleteProject(const utWString_C& name);
// The workspace manager's SaveProjectAs: the open project committed into its working copy (marked
// as unsaved work, so that a kill loses nothing), copied to the new project, which appears whole or
// not at all (NewFolder), and opened. Edits confirmed during the copy whose commit failed give
// kSaveFailed: they stay in the open project, which stays open.
vrkProject_C* SaveProjectAs(const utWString_C& name, int32_t& code);
// After a failed SaveProjectAs, ExportProject, ImportProject or ExtractPackageToTemp: the file and
// the reason; empty when the operation succeeded or knows no file.
const utWString_C& GetFailure();
// Writes the project (the open one in its current state, committed into its working copy as
// unsaved work, else the stored folder) as a zip archive; a top-level "image" folder is left out,
// and what no project archive carries (ProjectArchiveNames.h). kFileFailed when the archive cannot be made
// whole (nothing is left behind then). The open project is committed on the calling thread; the copy
// and the archive are made through run.
int32_t ExportProject(const utWString_C& name, const std::filesystem::path& archive, const StoreRun_F& run = {});
// Extracts the archive into a new project folder named after the archive ("name", then "name_2"
// ...), which appears whole or not at all (NewFolder), and returns that name. Entries with absolute
// names, ".." parts, links or paths leaving the folder are not extracted, nor those no project
// archive carries (ProjectArchiveNames.h). kOpenFailed, with no folder left, for an archive that
// cannot be read, holds an entry that cannot be read or extracted, or whose entries together
// declare more than UnpackRoom.h allows; kFolderFailed when the folder cannot be made.
utWString_C ImportProject(const std::filesystem::path& archive, int32_t& code);
// Extracts a plan package (a zip of one file) into a new temporary folder, which the returned
// object removes; file is the extracted file, empty when the package could not be extracted whole.
struct ExtractedPackage {
  CTempFolder folder;
  std::filesystem::path file;
};
ExtractedPackage ExtractPackageToTemp(const std::filesystem::path& archive);

}  // namespace PlannerWorkspace

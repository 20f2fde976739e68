#pragma once

#include <vector>

#include "FileReplace.h"
#include "utWString.h"

// The files of a trip project folder and how they move between a stored project and its working
// copy: the description "oxuser.oxx", the database "oxuser.poi", the logger logs "*.bin", and the
// folders imagegrid, icon and attachfile.

// The lock file of a stored trip, which the one program that has the trip open holds; it is no
// part of the trip and never leaves its folder.
inline constexpr const char16_t* kTripLockFile = u"trip.lock";

// Creates the folder and its three sub-folders; false when the path is empty, the folder exists
// already or any creation fails.
bool CreateProjectFolders(const utWString_C& folder);
// The description, the database and every log of the source folder that is there, each with its
// place in the target folder (ProjectFileList); CopyProjectFiles copies them (ProjectCopy.h).
std::vector<FileCopyPair> ProjectFileCopies(const utWString_C& sourceFolder, const utWString_C& targetFolder);
// Full paths, in path order, of the files of a stored project whose names hold ".bin" in any case
// from their second character on.
std::vector<utWString_C> ListProjectLogs(const utWString_C& projectFolder);
// Full paths, in path order, of the files of a working copy matching "*.bin" in any case.
std::vector<utWString_C> ListWorkLogFiles(const utWString_C& workingFolder);
// The path with the same folder and extension and a new title.
utWString_C ReplaceFileTitle(const utWString_C& path, const utWString_C& title);
// True when the folder holds a file of exactly that name.
bool FileInFolder(const utWString_C& folder, const utWString_C& name);

#pragma once

#include <filesystem>
#include <functional>

#include "FileReplace.h"

struct ZipFile_S;

// Writes a zip archive that replaces the file at target whole (ReplaceFile): a failed archive
// leaves a file that was there as it was. fill adds the entries to the open archive and returns
// kZipOk or the writer's first failure, which status (when given) receives, as it does a failed
// close (it stays kZipOk when the archive could not be created). A failure other than a write to
// the archive is told as an input/output error.
FileReplaceResult ReplaceFileWithZip(const std::filesystem::path& target, const std::function<int(ZipFile_S* zip)>& fill,
                                     int* status = nullptr);

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "CFileInfo.h"
#include "utWString.h"

struct ZipFile_S;

// Path and folder helpers of the sports model. Paths use "/" as separator.

std::u16string ToText(const utWString_C& text);
std::filesystem::path ToFsPath(const utWString_C& path);

// folder + separator (when it lacks one) + name; with trailing set the result ends with one
// separator, else with none.
utWString_C CombinePath(const utWString_C& folder, const utWString_C& name, bool trailing);
// The path ending with one separator (flag set) or without its final separator (flag clear).
utWString_C SetTrailingSlash(const utWString_C& path, bool trailing);
bool IsExistingFolder(const utWString_C& path);
bool IsExistingFile(const utWString_C& path);
// Creates the folder (one level) when it is not an existing folder.
void EnsureFolder(const utWString_C& folder);
void EnsureFolderExists(const utWString_C& folder);
// Creates the folder and every missing folder above it.
void EnsureFolderPath(const utWString_C& folder);
// The entry whose file name, or file name without extension, equals name exactly (the last in
// name order when several do), joined to the folder; empty when none.
utWString_C FindFileInFolder(const utWString_C& folder, const utWString_C& name);
bool FolderHasSubFolder(const utWString_C& folder, const utWString_C& name);
// Name and extension of a listing entry; whether it is a folder.
utWString_C GetFileName(const CFileInfo& entry);
bool IsFolder(const CFileInfo& entry);
// 0 when equal without regard to case.
int32_t CompareTextNoCase(const utWString_C& text, const char16_t* other);
// One level of the folder in name order, folders included ("." and ".." left out).
void ListFolder(const utWString_C& folder, CFileInfoArray& entries);

// True when the name can stand for one entry directly inside a folder: not empty, not "." or
// "..", without a separator ("/" or "\\"). Names that come from stored records or users pass this
// before they become paths.
bool IsPlainEntryName(const utWString_C& name);
// folder/name for a plain entry name whose path stays inside the folder (also through links
// that exist); false, out empty, otherwise.
bool EntryPathInFolder(const utWString_C& folder, const utWString_C& name, utWString_C& out);

// Adds the tree of folder to the package under parent (relative names, "/" between parts);
// files are read from their paths under folder, whatever the current folder. At depth 1 a
// sub-folder named "image" (any case) is left out with its tree. Returns the first failing zip
// status, or 0.
int ZipAddFolderTree(ZipFile_S* zip, const utWString_C& folder, const utWString_C& parent, int32_t depth);

#pragma once

#include <filesystem>

// Entries of a stored project as its saves and working copies judge them: by the entry itself,
// never through a link.

// A plain file itself, not a link to one.
bool IsPlainFile(const std::filesystem::path& path);
// A folder itself, not a link to one.
bool IsRealFolder(const std::filesystem::path& path);
// Something is there, a link to nothing included.
bool EntryExists(const std::filesystem::path& path);
// A name inside a folder: relative, and no part of it empty, "." or "..". The one check of plain
// names: the others below are built on it.
bool IsPlainRelative(const std::filesystem::path& path);
// One plain entry of a folder: a plain name of one part.
bool IsPlainName(const std::filesystem::path& name);
// A folder without a trailing separator, so that its parent is the folder that holds it.
std::filesystem::path FolderOf(const std::filesystem::path& folder);
// The path relative to root when it lies inside it (root itself is not), else empty.
std::filesystem::path Below(const std::filesystem::path& root, const std::filesystem::path& path);
// Some folder on the way from root to root / relative, or the entry itself, is a link.
bool PassesThroughLink(const std::filesystem::path& root, const std::filesystem::path& relative);

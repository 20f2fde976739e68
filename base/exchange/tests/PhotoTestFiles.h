#pragma once

// Test photos: copies of the real photos of tests/data/exif, and their tags read back by an
// independent reader (exiftool -n -j).

#include <QJsonObject>
#include <filesystem>
#include <string>

// Copies tests/data/exif/<name> to target (writable) and returns target.
std::filesystem::path CopyTestPhoto(const std::string& name, const std::filesystem::path& target);

// exiftool's JSON object of the file in numeric form; empty when the tool fails.
QJsonObject ReadBackTags(const std::filesystem::path& file);

// exiftool with the arguments and "--" before the file; true when it exits with 0.
bool EditWithExifTool(const std::vector<std::string>& arguments, const std::filesystem::path& file);

// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

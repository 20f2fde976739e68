#pragma once

#include <filesystem>

// True when both paths name regular files (links followed) of the same length and the same bytes;
// false when either is missing, is no regular file or cannot be read whole.
bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

#pragma once

#include <cstdint>
#include <filesystem>

// True when both paths name regular files (links followed) of the same length and the same bytes;
// false when either is missing, is no regular file or cannot be read whole.
bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// True when both paths name regular files (links followed) that hold at least count bytes and
// begin with the same count bytes; false when either is missing, is no regular file, is shorter or
// cannot be read that far.
bool SameFirstBytes(const std::filesystem::path& a, const std::filesystem::path& b, std::uintmax_t count);

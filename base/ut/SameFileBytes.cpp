/*
 * Compares two files by content, ruling out unequal lengths by size before anything is opened.
 */
#include "SameFileBytes.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

bool SameFileBytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const auto size = fs::file_size(a, error);
  if (error || fs::file_size(b, error) != size || error) return false;
  return SameFirstBytes(a, b, size);
}

bool SameFirstBytes(const fs::path& a, const fs::path& b, std::uintmax_t count) {
  std::error_code error;
  // With a count of 0, two regular files that open are equal without a byte being read.
  if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error)) return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  if (!left || !right) return false;
  std::vector<char> x(1 << 16);
  std::vector<char> y(1 << 16);
  while (count > 0) {
    // The last block is cut to what remains: a count of 70000 reads 65536 bytes, then 4464.
    const auto want = static_cast<std::streamsize>(std::min<std::uintmax_t>(count, x.size()));
    left.read(x.data(), want);
    right.read(y.data(), want);
    // A short read is a mismatch, so stale buffer bytes are never compared.
    if (left.gcount() != want || right.gcount() != want ||
        !std::equal(x.begin(), x.begin() + want, y.begin()))
      return false;
    count -= static_cast<std::uintmax_t>(want);
  }
  return true;
}

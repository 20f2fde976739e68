/*
 * Checks sizes before bytes: file i is compared only with longer files, or with earlier ones of
 * equal length, so two equal copies never point at each other.
 */
#include "wayfarn/RepeatedLogs.h"

#include <system_error>

#include "SameFileBytes.h"

std::vector<int32_t> FindRepeatedLogs(const std::vector<std::filesystem::path>& files) {
  std::vector<std::uintmax_t> sizes;
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    sizes.push_back(error ? 0 : size);
  }
  std::vector<int32_t> readInstead(files.size(), -1);
  for (size_t i = 0; i < files.size(); ++i) {
    if (sizes[i] == 0) continue;
    size_t best = files.size();
    for (size_t j = 0; j < files.size(); ++j) {
      // Of two equally long copies the first is read.
      const bool longer = sizes[j] > sizes[i] || (sizes[j] == sizes[i] && j < i);
      // With sizes 10, 30 and 30, once file 1 matches file 0, file 2 is not compared, being no
      // longer.
      if (!longer || (best < files.size() && sizes[j] <= sizes[best])) continue;
      if (SameFirstBytes(files[i], files[j], sizes[i])) best = j;
    }
    if (best < files.size()) readInstead[i] = static_cast<int32_t>(best);
  }
  return readInstead;
}

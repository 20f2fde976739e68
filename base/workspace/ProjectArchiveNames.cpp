/*
 * Judges an entry by its path text alone, without looking at the disk: the fixed names count only
 * as the first part, the suffixes on every part.
 */
#include "ProjectArchiveNames.h"

#include <algorithm>
#include <string>

namespace {

// The names SaveTransaction and WorkingCopy give their files at the top of a folder.
constexpr const char* kTopLevelNames[] = {"save.pending", "save.commit", "save.number",
                                          "save.lock",    "unsaved",     "working.lock"};
constexpr const char* kSuffixes[] = {".part", "-refused"};

}  // namespace

bool LeftOutOfProjectArchives(const std::filesystem::path& relative) {
  const std::filesystem::path normal = relative.lexically_normal();
  if (normal.empty()) return false;
  const std::string top = normal.begin()->string();
  if (std::any_of(std::begin(kTopLevelNames), std::end(kTopLevelNames),
                  [&](const char* name) { return top == name; }))
    return true;
  return std::any_of(normal.begin(), normal.end(), [](const std::filesystem::path& part) {
    const std::string name = part.string();
    return std::any_of(std::begin(kSuffixes), std::end(kSuffixes), [&](const char* suffix) {
      // The size test keeps a name that is nothing but the suffix: ".part" alone does not match,
      // while "a.part" does, and with it everything below a folder "a.part".
      return name.size() > std::string(suffix).size() && name.ends_with(suffix);
    });
  });
}

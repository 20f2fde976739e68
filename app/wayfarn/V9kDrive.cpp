/*
 * Finds a logger's drive and lists its session files. The path returned by FindLoggerRoot goes
 * into SessionRoot, that result into CategoryFolder, and the folder into ListSessionFiles; an
 * empty text means not found and leads to an empty result in the next step. Names are matched by
 * walking the folder, and errors of the walk arrive in error codes that end it early.
 */
#include "wayfarn/V9kDrive.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "RemovableDrives.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

// Indexed by Category, so the order has to match the enum values.
constexpr const char* kCategoryFolders[V9kDrive::kCategoryCount] = {"CIRCUIT", "DRAG", "GPSLOG"};

fs::path PathOf(const utWString_C& text) {
  return fs::path(utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength()))));
}

utWString_C TextOf(const fs::path& path) { return utWString_C(utFromUtf8(path.string()).c_str()); }

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// are needed since toupper is undefined for negative values, which bytes of UTF-8 names can be as
// plain char.
bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The entry of the folder whose name matches without case: a folder or a regular file as asked.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name, bool wantFolder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!SameLetters(it->path().filename().string(), name)) continue;
    std::error_code kindError;
    // A matching name of the wrong kind does not end the search; a regular file called CONFIG is
    // passed over when a folder is wanted.
    if (wantFolder ? it->is_directory(kindError) : it->is_regular_file(kindError)) return it->path();
  }
  return std::nullopt;
}

// Appending an empty path adds a closing separator: "/mnt/x" becomes "/mnt/x/", and a path that
// already ends in one stays as it is.
utWString_C FolderText(const fs::path& folder) { return TextOf(folder / ""); }

}  // namespace

utWString_C V9kDrive::FindLoggerRoot() {
  std::vector<platform::RemovableDrive> drives;
  platform::listRemovableDrives(drives);
  for (auto it = drives.rbegin(); it != drives.rend(); ++it) {
    const utWString_C root = FolderText(it->root);
    if (IsLoggerRoot(root)) return root;
  }
  return utWString_C();
}

bool V9kDrive::IsLoggerRoot(const utWString_C& root) {
  const std::optional<fs::path> config = FindEntry(PathOf(root), "CONFIG", true);
  return config && FindEntry(*config, "Device.sys", false);
}

utWString_C V9kDrive::SessionRoot(const utWString_C& root) {
  const std::optional<fs::path> session = FindEntry(PathOf(root), "SESSION", true);
  return session ? FolderText(*session) : utWString_C();
}

utWString_C V9kDrive::CategoryFolder(const utWString_C& sessionRoot, Category category) {
  if (category < 0 || category >= kCategoryCount || sessionRoot.IsEmpty()) return utWString_C();
  const std::optional<fs::path> folder = FindEntry(PathOf(sessionRoot), kCategoryFolders[category], true);
  return folder ? FolderText(*folder) : utWString_C();
}

void V9kDrive::ListSessionFiles(const utWString_C& folder, std::vector<utWString_C>& files) {
  files.clear();
  if (folder.IsEmpty()) return;
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kindError;
    // The length test leaves out a file named just ".BIN"; "10051201.bin" is accepted.
    if (name.size() > 4 && SameLetters(name.substr(name.size() - 4), ".BIN") &&
        it->is_regular_file(kindError))
      found.push_back(it->path());
  }
  // Directory iteration has no defined order. The sort compares case-sensitively, and names that
  // start with YYMMDD come out by date.
  std::sort(found.begin(), found.end());
  for (const fs::path& path : found) files.push_back(TextOf(path));
}

utWString_C V9kDrive::SessionDisplayName(const utWString_C& baseName) {
  if (baseName.GetLength() < 6) return baseName;
  const std::u16string name(baseName.GetStr(), static_cast<size_t>(baseName.GetLength()));
  // A base name of exactly six characters passes the test above and ends in "Run" with no number.
  const std::u16string text = u"20" + name.substr(0, 2) + u"-" + name.substr(2, 2) + u"-" +
                              name.substr(4, 2) + u" Run" + name.substr(6);
  return utWString_C(text.c_str());
}

utWString_C V9kDrive::ListedName(const utWString_C& path) {
  std::u16string text(path.GetStr(), static_cast<size_t>(path.GetLength()));
  const size_t slash = text.find_last_of(u"/\\");
  if (slash != std::u16string::npos) text.erase(0, slash + 1);
  // Cuts the last four characters whatever they are, so the path needs a three-letter extension; a
  // name of four characters or fewer becomes empty.
  text.resize(text.size() > 4 ? text.size() - 4 : 0);
  return SessionDisplayName(utWString_C(text.c_str()));
}

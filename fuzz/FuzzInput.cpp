/*
 * Hands the fuzz targets their input as a file in a per-process folder or as UTF-16 text.
 * InputFile takes its folder from RunFolder, so the settings variables are set before it writes
 * anything.
 */
#include "FuzzInput.h"

#include <cstdlib>
#include <fstream>

#include "Environment.h"
#include "TempFolder.h"

namespace fuzz {

const std::filesystem::path& RunFolder() {
  static const testsupport::TempFolder folder;
  static const bool settings = [] {
    ::setenv(platform::env::kSettingsFile, (folder / "settings.db").c_str(), 1);
    ::setenv(platform::env::kMachineSettingsFile, (folder / "machine-settings.db").c_str(), 1);
    ::setenv("KESTAV_NO_DESKTOP_OPEN", "1", 1);
    return true;
  }();
  (void)settings;
  return folder.path();
}

// Reusing a name replaces the previous input; the temporary stream closes before the path is
// returned.
std::filesystem::path InputFile(const uint8_t* data, size_t size, const std::string& name) {
  const std::filesystem::path file = RunFolder() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  return file;
}

std::u16string Wide(const std::filesystem::path& path) { return path.u16string(); }

std::u16string Units(const uint8_t* data, size_t size) {
  std::u16string units;
  // Low byte first: 41 00 42 gives the single unit 0x0041. Comparing i + 1 avoids size - 1
  // wrapping on empty input.
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  return units;
}

}  // namespace fuzz

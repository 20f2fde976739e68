#include "RemovableDrives.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Environment.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path fromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// Mount table fields escape blanks, tabs, newlines and backslashes as three octal digits.
std::string unescapeMountField(const std::string& field) {
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      out +=
          static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

bool isRemovableFlag(const fs::path& file) {
  std::ifstream in(file);
  std::string value;
  return in && std::getline(in, value) && value == "1";
}

// The disks under <sysfs>/block marked removable; a disk's partitions are folders inside it.
bool isRemovableDevice(const fs::path& blockRoot, const std::string& device) {
  const std::string prefix = "/dev/";
  if (device.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string name = device.substr(prefix.size());
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::error_code ec;
  for (fs::directory_iterator it(blockRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string disk = it->path().filename().string();
    if (name != disk && !fs::is_directory(it->path() / name, ec)) continue;
    return isRemovableFlag(it->path() / "removable");
  }
  return false;
}

}  // namespace

bool listRemovableDrives(std::vector<RemovableDrive>& drives) {
  drives.clear();
  std::ifstream mounts(fromEnv(env::kMountsFile, "/proc/self/mounts"));
  if (!mounts) return false;
  const fs::path blockRoot = fromEnv(env::kSysRoot, "/sys") / "block";
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    device = unescapeMountField(device);
    mountPoint = unescapeMountField(mountPoint);
    if (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.pop_back();
    drives.erase(std::remove_if(drives.begin(), drives.end(),
                                [&](const RemovableDrive& drive) { return drive.root == mountPoint; }),
                 drives.end());
    if (isRemovableDevice(blockRoot, device)) drives.push_back(RemovableDrive{mountPoint, device});
  }
  return true;
}

}  // namespace platform

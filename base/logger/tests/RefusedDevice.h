#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A device file whose open for reading and writing is refused for lack of rights, root included:
// a read-only attribute of sysfs. Empty when the system has none.
inline std::string RefusedDevicePath() {
  const std::filesystem::path file = "/sys/devices/system/cpu/online";
  std::error_code error;
  return std::filesystem::exists(file, error) ? file.string() : std::string();
}

}  // namespace testsupport

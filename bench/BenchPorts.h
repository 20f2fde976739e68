#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "ComPortTable.h"
#include "Environment.h"

// Settings store and port list of a benchmark's own, in a temporary folder named `folder` that
// goes again with the object; no system ports are seen.
class BenchPorts {
 public:
  explicit BenchPorts(const std::string& folder) : m_root(BenchFolder().path() / folder) {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    ::setenv(platform::env::kSettingsFile, (m_root / "settings.db").c_str(), 1);
    ::setenv(platform::env::kSysRoot, (m_root / "no-sys").c_str(), 1);
  }
  ~BenchPorts() { std::filesystem::remove_all(m_root); }
  BenchPorts(const BenchPorts&) = delete;
  BenchPorts& operator=(const BenchPorts&) = delete;

  // Offers the device path as the only port, with the adapter's description; its COM number, 0
  // when it is not listed.
  int32_t offer(const std::string& devicePath, const std::string& description) {
    ::setenv(platform::env::kVirtualPorts, (devicePath + "=" + description).c_str(), 1);
    std::vector<ComPort> ports;
    ComPortTable().List(ports);
    for (const ComPort& port : ports) {
      if (port.devicePath == devicePath) return static_cast<int32_t>(port.number);
    }
    return 0;
  }

 private:
  std::filesystem::path m_root;
};

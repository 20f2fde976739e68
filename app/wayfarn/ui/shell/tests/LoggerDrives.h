#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Environment.h"
#include "ScopedEnv.h"

// Removable drives offered through a mount table and a block device tree of the test's own, in
// the folder: none until one is added.
class LoggerDrives {
 public:
  explicit LoggerDrives(const std::filesystem::path& folder)
      : m_folder(folder),
        m_sysRoot(platform::env::kSysRoot, (folder / "sys").string()),
        m_mounts(platform::env::kMountsFile, (folder / "mounts").string()) {
    std::ofstream(folder / "mounts");
  }

  // A removable disk mounted at <folder>/<disk>, holding the files (a path on the drive and its
  // bytes); its root.
  std::filesystem::path Add(const std::string& disk, const std::vector<std::pair<std::string, std::string>>& files) {
    namespace fs = std::filesystem;
    fs::create_directories(m_folder / "sys" / "block" / disk / (disk + "1"));
    std::ofstream(m_folder / "sys" / "block" / disk / "removable") << "1\n";
    const fs::path root = m_folder / disk;
    for (const auto& [file, bytes] : files) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file, std::ios::binary) << bytes;
    }
    std::ofstream(m_folder / "mounts", std::ios::app) << "/dev/" << disk << "1 " << root.string() << " vfat rw 0 0\n";
    return root;
  }

 private:
  std::filesystem::path m_folder;
  testsupport::ScopedEnv m_sysRoot;
  testsupport::ScopedEnv m_mounts;
};

#pragma once

#include <filesystem>
#include <string>

#include "TempFolder.h"

// The folder of this benchmark run's files: one of its own, made on first use and removed at exit,
// so that runs side by side do not meet.
inline const testsupport::TempFolder& BenchFolder() {
  static const testsupport::TempFolder folder;
  return folder;
}

// A named sub-folder of the run's folder, made empty and removed with everything in it when the
// object goes.
class BenchSubFolder {
 public:
  explicit BenchSubFolder(const std::string& name) : m_root(BenchFolder().path() / name) {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }
  ~BenchSubFolder() { std::filesystem::remove_all(m_root); }
  BenchSubFolder(const BenchSubFolder&) = delete;
  BenchSubFolder& operator=(const BenchSubFolder&) = delete;

  std::filesystem::path Path(const std::string& name) const { return m_root / name; }

 private:
  std::filesystem::path m_root;
};

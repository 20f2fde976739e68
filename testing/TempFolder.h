#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder of its own in the system's temporary folder, removed with everything in it when
// the object goes. Needs neither GoogleTest nor Qt, so benchmarks use it too.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Path of a name inside the folder.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes bytes to a file inside the folder and returns its path.
  std::filesystem::path writeFile(const std::string& name, const std::string& bytes) const;
  // Reads a whole file as bytes; empty when it cannot be read.
  static std::string readFile(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport

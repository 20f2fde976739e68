#pragma once

#include <filesystem>

// A new empty folder of its own in the system's temporary folder (made with mkdtemp), removed with
// everything in it when the object goes. An empty path when it could not be made.
class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(CTempFolder&& other) noexcept;
  CTempFolder& operator=(CTempFolder&& other) noexcept;
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  bool IsValid() const { return !m_path.empty(); }

 private:
  void Remove();
  std::filesystem::path m_path;
};

#pragma once

#include <filesystem>

// A new empty folder of its own in the system's temporary folder (made with mkdtemp, named
// "HTM<process id>_XXXXXX"), removed with everything in it when the object goes. An empty path when
// it could not be made.
class CTempFolder {
 public:
  // base empty: the system's temporary folder.
  explicit CTempFolder(const std::filesystem::path& base = {});
  ~CTempFolder();
  CTempFolder(CTempFolder&& other) noexcept;
  CTempFolder& operator=(CTempFolder&& other) noexcept;
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  // Removes the folders in base (the system's temporary folder when empty) that a run of this user
  // which has ended left behind: one that ended without removing them (killed, or its window system
  // gone). Folders of runs still going stay.
  static void RemoveLeftBehind(const std::filesystem::path& base = {});

  const std::filesystem::path& path() const { return m_path; }
  bool IsValid() const { return !m_path.empty(); }

 private:
  void Remove();
  std::filesystem::path m_path;
};

#pragma once

#include <filesystem>

// A new empty folder of its own that only this user can enter, removed with everything in it when
// the object goes; an empty path when it could not be made. Every temporary folder of a run is
// named "<program>-<process id>-XXXXXX" (the program is the running program file's name), in the
// system's temporary folder unless a base is given, so that a later start of the same program can
// tell the folders a killed run left (RemoveLeftBehind).
class CTempFolder {
 public:
  // base empty: the system's temporary folder.
  explicit CTempFolder(const std::filesystem::path& base = {});
  ~CTempFolder();
  CTempFolder(CTempFolder&& other) noexcept;
  CTempFolder& operator=(CTempFolder&& other) noexcept;
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  // The name a folder of this run is made from, for a folder made by another class (QTemporaryDir):
  // "<base>/<program>-<process id>-XXXXXX"; empty when there is no temporary folder.
  static std::filesystem::path Pattern(const std::filesystem::path& base = {});
  // Removes the folders in base (the system's temporary folder when empty) that an ended run of
  // this program and user left behind: one that ended without removing them (killed, or its window
  // system gone). Folders of runs still going, of other programs and links stay.
  static void RemoveLeftBehind(const std::filesystem::path& base = {});

  const std::filesystem::path& path() const { return m_path; }
  bool IsValid() const { return !m_path.empty(); }
  // The path, which stays on disk after the object goes; a later start removes it once this run
  // has ended.
  std::filesystem::path Release();

 private:
  void Remove();
  std::filesystem::path m_path;
};

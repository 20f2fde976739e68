#pragma once

#include <optional>
#include <string>

// The process's system object: the program's build date and where the running program file lies.
// Made once, by the command manager's Start; a second live object is reported as a broken invariant
// and then built like the first.
class owSys_C {
 public:
  owSys_C();
  ~owSys_C();
  owSys_C(const owSys_C&) = delete;
  owSys_C& operator=(const owSys_C&) = delete;

  // "year/month/day".
  const char16_t* GetBuildDate() const { return m_buildDate.c_str(); }
  // Name of the running program file without folder; null when the path could not be read.
  const char16_t* GetProgramFileName() const;
  // Folder of the running program file with its trailing separator; null when unknown.
  const char16_t* GetProgramFolder() const;

  static int GetLiveCount();

 private:
  std::u16string m_buildDate;
  std::optional<std::u16string> m_programFileName;
  std::optional<std::u16string> m_programFolder;
};

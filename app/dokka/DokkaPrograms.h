#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The programs Dokka starts.
enum ProgramKind : int32_t {
  kProgramWayfarn = 1,
  kProgramVelorit = 2,
  kProgramSprinta = 3,  // the maker's racing program, installed on its own
};

enum class LaunchResult {
  kStarted,
  kNothingToStart,  // no such kind, nothing chosen, or the racing program is not installed
  kAlreadyRunning,  // one of the three programs runs (plug-in starts only)
  kMissing,         // the program file is not where it belongs
  kNotStarted,      // the program file is there but could not be started
};

// Names of the program files of this user's running processes (another login's programs do not
// count); false when they cannot be listed.
using ProcessSnapshot = std::function<bool(std::vector<std::string>& names)>;

// Finds out whether the suite's programs run, and starts them. Wayfarn and Velorit are taken only
// from the suite's own layout, beside Dokka's folder ("<Dokka's folder>/../Velorit/Velorit"), and
// the racing program only from its configured absolute path: nothing is looked up in the current
// folder or on the search path, and a program that is not there is reported in the log.
class DokkaPrograms {
 public:
  // dokkaFolder: the folder of Dokka's own program file.
  explicit DokkaPrograms(std::filesystem::path dokkaFolder, ProcessSnapshot snapshot);

  // The process name of a kind ("Wayfarn", "Velorit", "Sprinta"); empty for another kind.
  static std::string ProcessName(int32_t kind);

  // A fresh snapshot each time; names compared exactly, letter case included. False when the
  // snapshot cannot be taken.
  bool IsAnyProgramRunning() const;
  bool IsWayfarnRunning() const { return IsRunning(kProgramWayfarn); }
  bool IsVeloritRunning() const { return IsRunning(kProgramVelorit); }
  bool IsSprintaRunning() const { return IsRunning(kProgramSprinta); }

  // The program file of a kind; empty for another kind, or for the racing program when its path
  // is not set.
  std::filesystem::path ProgramPath(int32_t kind) const;
  // Starts the program of a kind, with "/readLog" when readLog is set, without waiting for it.
  LaunchResult LaunchProgram(bool readLog, int32_t kind) const;

 private:
  bool IsRunning(int32_t kind) const;
  // The names of the running programs, empty when they cannot be listed.
  std::vector<std::string> RunningNames() const;

  std::filesystem::path m_dokkaFolder;
  ProcessSnapshot m_snapshot;
};

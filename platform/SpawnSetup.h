#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>

namespace platform {

// What a program started with posix_spawn gets: only the standard input, output and error
// descriptors (as set here, else this process's) and default signal handling. After any failed
// step, Start fails.
class SpawnSetup {
 public:
  SpawnSetup();
  ~SpawnSetup();
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The program starts in this folder.
  void InFolder(const std::string& folder);
  // The program's standard input reads nothing and its standard error goes nowhere.
  void Quiet();
  // The program's standard output writes into the descriptor.
  void OutputTo(int fd);

  // Starts the program with the argument vector (null-ended), the file looked up on PATH when
  // searchPath; its process id, or -1 when a step failed or it could not be started. Once only.
  pid_t Start(const char* file, char* const argv[], bool searchPath);

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool ok_ = false;
};

}  // namespace platform

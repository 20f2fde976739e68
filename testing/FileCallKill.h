#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Kills a child process at the n-th call that changes a file inside a folder (a write, flush,
// truncation, rename or deletion), through the library FileCallKiller.cpp, which the process must
// have preloaded. Each call is described as "<kind> <path>[ -> <path>][ @<offset>]", paths relative
// to the folder.
namespace file_call_kill {

// True when this process has the library loaded.
bool Loaded();
// The value of LD_PRELOAD for a child of this program that must load the library: the sanitizer
// runtimes this process runs with (they must come first), then the library.
std::string Preload();
// Replaces this process by the same program with the library preloaded, when it is not loaded;
// returns only when it is (or with a message on stderr when the exec failed).
void ExecPreloaded(char** argv);

struct Run {
  // The calls the child made after it armed, in order; the last is the one it died at.
  std::vector<std::string> calls;
  bool killed = false;  // by the library's SIGKILL (else it ended by itself)
  int exitCode = -1;    // when it ended by itself
  std::string note;     // what body returned
};

// What happens at the armed call: the child dies, or the disk is full from it on (each call that
// needs room fails with ENOSPC), or, when it is a flush to the disk, it fails with EIO.
enum class Fault { kKill, kFullDisk, kFailedFlush };

// Runs body in a forked child. body calls arm() where counting starts (the save); the child dies
// at the killAt-th call after it (1-based), or runs to its end with 0. The caller must hold no
// SQLite connection while it calls: connections do not survive a fork.
Run RunArmed(const std::filesystem::path& folder, long killAt,
             const std::function<std::string(const std::function<void()>& arm)>& body,
             Fault fault = Fault::kKill);

}  // namespace file_call_kill

}  // namespace testsupport

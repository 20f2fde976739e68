#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace platform {

// Starts the program argv[0] (looked up on PATH) with the argument vector, no shell, in the given
// folder (the current one when empty), and waits for it. Its exit code, or -1 when it could not be
// started or did not exit normally.
int runProgram(const std::vector<std::string>& argv, const std::string& folder);

// How a program run for its output ended.
struct ProgramOutput {
  bool started = false;
  bool timedOut = false;  // it was killed at the time-out
  bool cancelled = false;  // it was killed, or not started, as the cancel flag was set
  int exitCode = -1;      // -1 unless it exited normally
  std::string output;     // what it wrote to its standard output
};

// As runProgram, with the standard input reading nothing and the standard error discarded, and
// collects the standard output; a program still running after timeoutMs, or once the cancel flag
// (when given) is set, is killed. None starts once the flag is set.
ProgramOutput runProgramForOutput(const std::vector<std::string>& argv, const std::string& folder,
                                  int timeoutMs, const std::atomic<bool>* cancel = nullptr);

}  // namespace platform

#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "SpawnSetup.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> ArgumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCode(status);
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads the descriptor to its end; false when the deadline came first.
bool ReadToEnd(int fd, Clock::time_point deadline, std::string& output) {
  char buffer[65536];
  for (;;) {
    pollfd wanted{fd, POLLIN, 0};
    const int ready = poll(&wanted, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    output.append(buffer, static_cast<size_t>(got));
  }
}

// True once the program ended (or cannot be waited for), with its exit code; false when the
// deadline came first.
bool WaitUntil(pid_t pid, Clock::time_point deadline, int& exitCode) {
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      exitCode = ExitCode(status);
      return true;
    }
    if (ended < 0 && errno != EINTR) return true;
    if (MillisecondsLeft(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty()) return -1;
  std::vector<char*> args = ArgumentVector(argv);
  SpawnSetup setup;
  if (!folder.empty()) setup.InFolder(folder);
  const pid_t pid = setup.Start(args[0], args.data(), true);
  return pid < 0 ? -1 : WaitForExit(pid);
}

ProgramOutput runProgramForOutput(const std::vector<std::string>& argv, const std::string& folder,
                                  int timeoutMs) {
  ProgramOutput result;
  if (argv.empty()) return result;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
  std::vector<char*> args = ArgumentVector(argv);
  SpawnSetup setup;
  if (!folder.empty()) setup.InFolder(folder);
  setup.Quiet();
  setup.OutputTo(pipeEnds[1]);
  const pid_t pid = setup.Start(args[0], args.data(), true);
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return result;
  }
  result.started = true;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const bool outputEnded = ReadToEnd(pipeEnds[0], deadline, result.output);
  close(pipeEnds[0]);
  if (!outputEnded || !WaitUntil(pid, deadline, result.exitCode)) {
    result.timedOut = true;
    kill(pid, SIGKILL);
    WaitForExit(pid);
  }
  return result;
}

}  // namespace platform

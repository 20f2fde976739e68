#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "SpawnSetup.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the program looks at the cancel flag.
constexpr int kCancelLookMs = 50;

// When a wait for the program ends: the time-out, or a set cancel flag.
struct WaitEnd {
  Clock::time_point deadline;
  const std::atomic<bool>* cancel;

  bool Cancelled() const { return cancel != nullptr && cancel->load(); }
};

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

// Reads the descriptor to its end; false when the deadline or the cancel came first.
bool ReadToEnd(int fd, const WaitEnd& end, std::string& output) {
  char buffer[65536];
  for (;;) {
    if (end.Cancelled()) return false;
    const int left = MillisecondsLeft(end.deadline);
    pollfd wanted{fd, POLLIN, 0};
    const int ready = poll(&wanted, 1, std::min(left, kCancelLookMs));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) {
      if (left <= kCancelLookMs) return false;
      continue;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    output.append(buffer, static_cast<size_t>(got));
  }
}

// True once the program ended (or cannot be waited for), with its exit code; false when the
// deadline or the cancel came first.
bool WaitUntil(pid_t pid, const WaitEnd& end, int& exitCode) {
  for (;;) {
    if (end.Cancelled()) return false;
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      exitCode = ExitCode(status);
      return true;
    }
    if (ended < 0 && errno != EINTR) return true;
    if (MillisecondsLeft(end.deadline) == 0) return false;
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
                                  int timeoutMs, const std::atomic<bool>* cancel) {
  ProgramOutput result;
  if (argv.empty()) return result;
  if (cancel != nullptr && cancel->load()) {
    result.cancelled = true;
    return result;
  }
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
  const WaitEnd end{Clock::now() + std::chrono::milliseconds(timeoutMs), cancel};
  const bool outputEnded = ReadToEnd(pipeEnds[0], end, result.output);
  close(pipeEnds[0]);
  if (!outputEnded || !WaitUntil(pid, end, result.exitCode)) {
    result.cancelled = end.Cancelled();
    result.timedOut = !result.cancelled;
    kill(pid, SIGKILL);
    WaitForExit(pid);
  }
  return result;
}

}  // namespace platform

#include "ProcessLauncher.h"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "SpawnSetup.h"

namespace platform {
namespace {

// Collects the exit status of a started program as soon as it ends, so that it never stays a
// zombie; the waiting thread ends with it.
void ReapWhenEnded(pid_t pid) {
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool startProgram(const std::string& path, const std::vector<std::string>& arguments) {
  if (path.empty() || path.front() != '/') return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  const pid_t pid = setup.Start(path.c_str(), argv.data(), false);
  if (pid < 0) return false;
  ReapWhenEnded(pid);
  return true;
}

}  // namespace platform

#include "ProcessInfo.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {

std::string programFilePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !std::filesystem::is_regular_file(path, error)) return {};
  return path.string();
}

int currentProcessId() { return static_cast<int>(::getpid()); }

bool processHasEnded(int id) { return id > 0 && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH; }

}  // namespace platform

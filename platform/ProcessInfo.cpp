#include "ProcessInfo.h"

#include <signal.h>
#include <sys/resource.h>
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

std::optional<std::uintmax_t> fileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uintmax_t>(limit.rlim_cur);
}

}  // namespace platform

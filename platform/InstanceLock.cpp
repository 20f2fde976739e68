#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// Without a runtime folder the locks live in a folder of the user's own in the temp folder, which
// no other user can plant files in or hold locks of; empty when such a folder cannot be had.
std::filesystem::path LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  const std::filesystem::path own = temp / ("kestav-locks-" + std::to_string(::geteuid()));
  ::mkdir(own.c_str(), 0700);
  struct stat info {};
  if (::lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0)
    return {};
  return own;
}

int LockRetryingSignals(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

InstanceLock::InstanceLock(std::string name) : name_(std::move(name)) {}

InstanceLock::~InstanceLock() { release(); }

int InstanceLock::openFile() const {
  if (name_.empty() || name_ == "." || name_ == ".." || name_.find('/') != std::string::npos) return -1;
  const std::filesystem::path folder = LockFolder();
  if (folder.empty()) return -1;
  const std::filesystem::path file = folder / (name_ + ".lock");
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

InstanceLock::State InstanceLock::tryAcquire() {
  if (fd_ >= 0) return State::kAcquired;
  const int fd = openFile();
  if (fd < 0) return State::kUnavailable;
  if (LockRetryingSignals(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return State::kAcquired;
  }
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? State::kHeldElsewhere : State::kUnavailable;
}

bool InstanceLock::waitForRelease() {
  if (fd_ >= 0) return false;
  const int fd = openFile();
  if (fd < 0) return false;
  const bool ok = LockRetryingSignals(fd, LOCK_EX) == 0;
  ::close(fd);
  return ok;
}

void InstanceLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform

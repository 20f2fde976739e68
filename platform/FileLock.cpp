#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileLock::~FileLock() { release(); }

bool FileLock::tryLock(const std::filesystem::path& file) {
  if (fd_ >= 0) return true;
  error_ = 0;
  // Never truncated and never a planted file: a link, a pipe, another user's file or a hard link to
  // a document would be written to or emptied.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid()) {
    ::close(fd);
    error_ = S_ISREG(status.st_mode) && status.st_nlink == 1 ? EACCES : EPERM;
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    error_ = errno;
    ::close(fd);
    return false;
  }
  // A holder that removes its lock file as it ends (NewFolder) may have removed this one between the
  // open and the lock: that file is no lock any more.
  if (::fstat(fd, &status) != 0 || status.st_nlink == 0) {
    ::close(fd);
    error_ = EWOULDBLOCK;
    return false;
  }
  fd_ = fd;
  return true;
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform

#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

int createFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int createNewFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

int openFileForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int duplicateFile(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

bool closeFile(int fd) { return fd >= 0 && ::close(fd) == 0; }

int64_t filePosition(int fd) {
  if (fd < 0) return -1;
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

bool seekFile(int fd, int64_t offset) { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset; }

bool truncateFile(int fd, int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }

int64_t readFile(int fd, void* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool writeFile(int fd, const void* bytes, size_t count) {
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t n = ::write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool makeUniqueFolder(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }

bool isOwnFolder(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

int syncToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

int startWriteBack(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : errno; }

static int64_t nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

static FileStatus statusOf(const struct stat& st) {
  FileStatus status;
  status.isFolder = S_ISDIR(st.st_mode);
  status.ownerWrite = (st.st_mode & S_IWUSR) != 0;
  status.ownerExecute = (st.st_mode & S_IXUSR) != 0;
  status.size = static_cast<uint64_t>(st.st_size);
  status.writeTime = nanoseconds(st.st_mtim);
  status.accessTime = nanoseconds(st.st_atim);
  status.creationTime = nanoseconds(st.st_ctim);
  status.changeTime = nanoseconds(st.st_ctim);
  status.device = static_cast<uint64_t>(st.st_dev);
  status.inode = static_cast<uint64_t>(st.st_ino);
  return status;
}

bool fileStatus(int fd, FileStatus& status) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  status = statusOf(st);
  return true;
}

std::string folderIdentity(const std::string& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0 ||
      !(info.stx_mask & STATX_BTIME) || !S_ISDIR(info.stx_mode))
    return {};
  return std::to_string(info.stx_dev_major) + ":" + std::to_string(info.stx_dev_minor) + " " +
         std::to_string(info.stx_ino) + " " + std::to_string(info.stx_btime.tv_sec) + "." +
         std::to_string(info.stx_btime.tv_nsec);
}

bool pathStatus(const std::string& path, FileStatus& status) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  status = statusOf(st);
  return true;
}

}  // namespace platform

#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    error_ = errno;
  else if (!S_ISREG(status.st_mode))
    error_ = EINVAL;
  else if (static_cast<uint64_t>(status.st_size) > SIZE_MAX)
    error_ = EFBIG;
  else
    error_ = 0;
  if (error_ != 0) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<size_t>(status.st_size);
  if (size > 0) {
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      error_ = errno;
      ::close(fd);
      return false;
    }
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    data_ = static_cast<const uint8_t*>(mapped);
  }
  // The mapping keeps the file's pages; the descriptor is not needed any more.
  ::close(fd);
  size_ = size;
  error_ = 0;
  return true;
}

void MappedFile::close() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform

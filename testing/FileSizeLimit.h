#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// Stands in for a full disk while it lives: writes past the limit fail with EFBIG instead of
// ending the process with SIGXFSZ; a handler given instead of SIG_IGN runs on the writing thread
// before its write fails. A forked child inherits it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes, void (*onExceeded)(int) = SIG_IGN) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, onExceeded);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace testsupport

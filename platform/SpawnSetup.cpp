#include "SpawnSetup.h"

#include <fcntl.h>
#include <signal.h>

extern char** environ;

namespace platform {

SpawnSetup::SpawnSetup() {
  ok_ = posix_spawn_file_actions_init(&actions_) == 0;
  ok_ = posix_spawnattr_init(&attributes_) == 0 && ok_;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ok_ = ok_ && posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
        posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

SpawnSetup::~SpawnSetup() {
  posix_spawn_file_actions_destroy(&actions_);
  posix_spawnattr_destroy(&attributes_);
}

void SpawnSetup::InFolder(const std::string& folder) {
  ok_ = ok_ && posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()) == 0;
}

void SpawnSetup::Quiet() {
  ok_ = ok_ && posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0;
}

void SpawnSetup::OutputTo(int fd) {
  ok_ = ok_ && posix_spawn_file_actions_adddup2(&actions_, fd, 1) == 0;
}

pid_t SpawnSetup::Start(const char* file, char* const argv[], bool searchPath) {
  // Last, so that the descriptors set above are in place before the others close.
  ok_ = ok_ && posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  if (!ok_) return -1;
  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, file, &actions_, &attributes_, argv, environ)
                            : posix_spawn(&pid, file, &actions_, &attributes_, argv, environ);
  return rc == 0 ? pid : -1;
}

}  // namespace platform

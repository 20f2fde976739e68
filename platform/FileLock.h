#pragma once

#include <cerrno>
#include <filesystem>

namespace platform {

// An exclusive lock on a file at a given path between processes (flock). The file is created when
// missing, never written to, and stays on disk; a lock file that is not a plain file of this user
// with one link is refused. The lock is held until release(),
// the object's end or the process's end, and is not inherited by programs started meanwhile. Two
// objects on one file exclude each other also inside one process.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock without waiting; false when another holder has it or the file cannot be opened.
  // True at once when this object already holds a lock.
  bool tryLock(const std::filesystem::path& file);
  void release();
  bool isHeld() const { return fd_ >= 0; }
  // True when the last tryLock failed because another holder has the lock.
  bool heldElsewhere() const { return error_ == EWOULDBLOCK; }
  // The system's error number of the last failed tryLock (the file could not be opened, EPERM for
  // something that is not a plain file with one link, EACCES for another user's file, or
  // EWOULDBLOCK for another holder); 0 after a success.
  int error() const { return error_; }
  // True when the last tryLock failed because something other than a plain file of this user with
  // one link lies at the path: a link, a pipe or device, a folder, a second name of another file,
  // or another user's file (ownerElsewhere).
  bool refusedFile() const {
    return error_ == EPERM || error_ == ELOOP || error_ == ENXIO || error_ == EISDIR || ownerElsewhere();
  }
  // True when the last tryLock failed on a plain file of another user's: it may be the lock their
  // program holds.
  bool ownerElsewhere() const { return error_ == EACCES; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform

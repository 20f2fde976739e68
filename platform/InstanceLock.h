#pragma once

#include <string>

namespace platform {

// A lock between processes known by a name, in place of a named mutex: flock on the file
// "<name>.lock" in $XDG_RUNTIME_DIR, or when that is not set in the user's own folder
// "kestav-locks-<uid>" of the temp folder (mode 0700, owned by the user). The lock belongs to
// this object: it is held until release(), the object's end or the process's end, and programs
// started meanwhile do not inherit it. Two objects of one name exclude each other also inside one
// process.
class InstanceLock {
 public:
  enum class State { kAcquired, kHeldElsewhere, kUnavailable };

  explicit InstanceLock(std::string name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock without waiting. kUnavailable when the name is not a plain file name or the
  // lock file cannot be opened (for example when another user owns it or its folder).
  State tryAcquire();
  // Waits, without a time limit, until no one else holds the lock, and does not keep it. False
  // when the lock file cannot be opened, or at once when this object holds the lock itself.
  bool waitForRelease();
  void release();
  bool isHeld() const { return fd_ >= 0; }

 private:
  int openFile() const;

  std::string name_;
  int fd_ = -1;
};

}  // namespace platform

#pragma once

#include <string>
#include <vector>

namespace platform {

// A mounted file system on a removable disk (a USB stick, a card, a logger that shows up as a
// drive).
struct RemovableDrive {
  // Mount point, e.g. /media/user/LOGGER; no trailing separator.
  std::string root;
  // The block device it was mounted from, e.g. /dev/sdb1.
  std::string device;
};

// Lists the removable drives in the order of the mount table (/proc/self/mounts) whose block
// device, or the disk the partition belongs to, has "1" in <sysfs root>/block/<disk>/removable.
// A mount point that is mounted again later counts once, at its last place. Returns false, with
// the list empty, when the mount table cannot be read.
bool listRemovableDrives(std::vector<RemovableDrive>& drives);

}  // namespace platform

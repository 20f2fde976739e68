#pragma once

#include <string>
#include <vector>

namespace platform {

// Program file names (without folder) of the running processes of one user (by user id), read
// from /proc: the target of each process's exe link, or its command name where the link cannot be
// read. False, with the list empty, when /proc cannot be read.
bool listProcessNamesOf(unsigned userId, std::vector<std::string>& names);
// The same for the processes of the user this process runs as: another login's programs are not
// this user's.
bool listProcessNames(std::vector<std::string>& names);

}  // namespace platform

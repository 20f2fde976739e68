#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Full path of the running program file (UTF-8), from /proc/self/exe; empty when it cannot be read
// or does not name an existing regular file (such as a program file deleted while running).
std::string programFilePath();
int currentProcessId();
// True only when no process of that id is there any more (one of another user still counts).
bool processHasEnded(int id);
// The file size limit this process runs under (ulimit -f), in bytes; none when it is unlimited.
std::optional<std::uintmax_t> fileSizeLimit();

}  // namespace platform

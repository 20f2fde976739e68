#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

// True when a logger of the maker answers the parameter-link handshake on the COM port. Opens the
// port and closes it again before returning; takes up to about six seconds on a silent port, unless
// the cancel flag is raised meanwhile. A port that cannot be opened for lack of rights is named in
// Dokka's log, with the group to join, and that text waits for TakeRefusedPortNotice.
bool IsLoggerOnPort(uint32_t port, const std::atomic<bool>* cancel = nullptr);

// The text of the last port refused for lack of rights since the last call, once; any thread.
std::optional<std::u16string> TakeRefusedPortNotice();

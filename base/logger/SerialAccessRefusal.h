#pragma once

#include <optional>
#include <string>

// A serial device this process could not open for lack of rights, and the group whose members may
// open it (empty when no group may).
struct SerialAccessRefusal {
  std::string device;
  std::string group;
};

// Keeps the refusal when an open of the device failed for lack of rights (EACCES, EPERM); other
// failures leave the kept one as it is. Called by every serial port open, from any thread.
void NoteSerialOpenFailure(const std::string& device, int code);
// The last refusal kept since the previous call, which forgets it.
std::optional<SerialAccessRefusal> TakeSerialAccessRefusal();
// The error text naming the device and the group to join.
std::u16string SerialAccessMessage(const SerialAccessRefusal& refusal);

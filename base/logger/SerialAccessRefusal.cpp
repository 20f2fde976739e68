#include "SerialAccessRefusal.h"

#include <cerrno>
#include <mutex>
#include <utility>

#include "SerialDevice.h"
#include "utUtf8Text.h"

namespace {

std::mutex g_lock;
std::optional<SerialAccessRefusal> g_refusal;

}  // namespace

void NoteSerialOpenFailure(const std::string& device, int code) {
  if (code != EACCES && code != EPERM) return;
  SerialAccessRefusal refusal{device, platform::SerialDevice::accessGroup(device)};
  const std::lock_guard hold(g_lock);
  g_refusal = std::move(refusal);
}

std::optional<SerialAccessRefusal> TakeSerialAccessRefusal() {
  const std::lock_guard hold(g_lock);
  return std::exchange(g_refusal, std::nullopt);
}

std::u16string SerialAccessMessage(const SerialAccessRefusal& refusal) {
  std::u16string text = u"No permission to open the serial port " + utFromUtf8(refusal.device) + u".";
  if (!refusal.group.empty()) {
    const std::u16string group = utFromUtf8(refusal.group);
    text += u" Members of the group \"" + group +
            u"\" may open it: add your user to that group (sudo usermod -aG " + group +
            u" $USER) and log in again.";
  }
  return text;
}
